// lumivale-packgen: draws every picture of the resource pack and writes the pack.
//   lumivale-packgen <pack.bin> [--threads N] [--dump <folder>] [--contact-sheet <file.png>]
#include "ContactSheet.h"
#include "PackContents.h"
#include "ResourcePackWriter.h"
#include "platform/SxResourcePack.h"
#include <thread>

int main (int argc, char** argv)
{
    juce::File output, dumpFolder, contactSheet;
    int threads = (int) std::max (1u, std::thread::hardware_concurrency());

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const bool hasValue = i + 1 < argc;
        const auto cwd = juce::File::getCurrentWorkingDirectory();

        if (arg == "--threads" && hasValue)            threads = std::max (1, juce::String (argv[++i]).getIntValue());
        else if (arg == "--dump" && hasValue)          dumpFolder = cwd.getChildFile (argv[++i]);
        else if (arg == "--contact-sheet" && hasValue) contactSheet = cwd.getChildFile (argv[++i]);
        else if (! arg.startsWith ("--") && output == juce::File()) output = cwd.getChildFile (arg);
        else
        {
            std::fprintf (stderr, "usage: lumivale-packgen <pack.bin> [--threads N] [--dump <folder>] [--contact-sheet <file.png>]\n");
            return 2;
        }
    }

    if (output == juce::File())
    {
        std::fprintf (stderr, "usage: lumivale-packgen <pack.bin> [--threads N] [--dump <folder>] [--contact-sheet <file.png>]\n");
        return 2;
    }

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto entries = gen::generatePackContents (threads);

    ResourcePackWriter writer;
    for (auto& entry : entries)
    {
        writer.addEntry (entry.category, entry.name, entry.data);

        if (dumpFolder != juce::File())
        {
            auto file = dumpFolder.getChildFile (entry.category).getChildFile (entry.name);
            file.getParentDirectory().createDirectory();
            file.replaceWithData (entry.data.getData(), entry.data.getSize());
        }
    }

    output.getParentDirectory().createDirectory();
    if (! writer.writeTo (output))
    {
        std::fprintf (stderr, "cannot write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }

    std::printf ("Wrote %s: %d entries, %.1f MB in %.2f s on %d threads\n", output.getFullPathName().toRawUTF8(),
                 (int) entries.size(), (double) output.getSize() / 1.0e6,
                 (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0, threads);

    if (contactSheet != juce::File())
    {
        resourcepack::setPackFile (output);
        if (! writeContactSheet (contactSheet))
        {
            std::fprintf (stderr, "cannot write %s\n", contactSheet.getFullPathName().toRawUTF8());
            return 1;
        }
        std::printf ("Wrote %s\n", contactSheet.getFullPathName().toRawUTF8());
    }

    return 0;
}
