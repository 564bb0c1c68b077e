// lumivale-packgen: draws every picture of the resource pack and writes the pack.
#include "ContactSheet.h"
#include "PackContents.h"
#include "ResourcePackWriter.h"
#include "foundation/PlatformHelpers.h"
#include "foundation/ProgramArguments.h"
#include "platform/SxResourcePack.h"

// Exit status 1 means that the pack or the contact sheet could not be written; a wrong command
// line returns the status that ProgramArguments hands back. All pictures are drawn before the
// output file is touched, so a run that breaks off while drawing leaves an earlier pack as it was.
int main (int argc, char** argv)
{
    ProgramArguments arguments ("lumivale-packgen", "PACK.bin [--threads N] [--dump FOLDER] [--contact-sheet FILE.png]",
                                "Draws every picture of the resource pack and writes the pack.",
                                { { "--threads", "N", "draws on N threads (default: one a core the process may run on)" },
                                  { "--dump", "FOLDER", "also writes every entry as a file of its own into FOLDER" },
                                  { "--contact-sheet", "FILE.png", "also writes a contact sheet of the pack's pictures" } });

    // A value here ends the run at once with that status; an empty one lets it go on.
    if (const auto status = arguments.parse (argc, argv))
        return *status;

    if (arguments.getPlainArguments().size() != 1)
        return arguments.reportWrongArgument ("expected the one pack file to write");

    // The build may run under taskset or in a container limited to a few cores.
    const auto cores = juce::String (getNumCpusCached());
    // The default passes through the same conversion as a typed value, so both must be whole
    // numbers from 1 to 1024.
    const auto threads = ProgramArguments::toWholeNumber (arguments.get ("--threads", cores), 1, 1024);

    if (! threads.has_value())
        return arguments.reportWrongArgument ("--threads needs a number of threads from 1 to 1024");

    const auto output = ProgramArguments::toFile (arguments.getPlainArguments()[0]);
    const auto dumpFolder = arguments.getFile ("--dump");
    const auto contactSheet = arguments.getFile ("--contact-sheet");

    // The time printed at the end covers drawing, dumping and writing, but not the contact sheet,
    // which starts after that.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto entries = gen::generatePackContents (*threads);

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

    // The writer puts its temporary file beside the target, so the folder has to exist before
    // writeTo.
    output.getParentDirectory().createDirectory();
    if (! writer.writeTo (output))
    {
        std::fprintf (stderr, "cannot write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }

    std::printf ("Wrote %s: %d entries, %.1f MB in %.2f s on %d threads\n", output.getFullPathName().toRawUTF8(),
                 (int) entries.size(), (double) output.getSize() / 1.0e6,
                 (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0, *threads);

    if (contactSheet != juce::File())
    {
        // writeContactSheet is handed only its target, so the pack just written is set as the pack
        // file first. A failure below still leaves that pack on disk.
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
