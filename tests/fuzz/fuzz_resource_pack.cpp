// The resource pack as it lies on disk: header, index and entry ranges.
#include "platform/SxResourcePack.h"
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Goes at exit, so runs leave no pack behind.
    static const struct PackFile
    {
        ~PackFile() { file.deleteFile(); }
        juce::File file;
    } pack { juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getChildFile ("lumivale-fuzz-pack-" + juce::String ((int) getpid()) + ".bin") };
    const auto& file = pack.file;
    file.replaceWithData (data, size);
    resourcepack::setPackFile (file);

    for (auto& category : resourcepack::getCategories())
    {
        const auto names = resourceEntryNames (category.name, true);

        if (names.size() != juce::jmax (0, category.entryCount) || resourceEntryCount (category.name) < 0)
            __builtin_trap();

        for (auto& name : names)
        {
            std::unique_ptr<uint8_t[]> bytes;
            int length = -1;

            if (readResourceBytes (category.name, name, bytes, length) && (length < 0 || (int64_t) length > (int64_t) size))
                __builtin_trap();
        }
    }

    return 0;
}
