#include "SxProductFolders.h"
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    juce::File absoluteFolderFromEnvironment (const char* name)
    {
        if (const char* value = std::getenv (name))
        {
            const auto path = juce::String::fromUTF8 (value);

            // The XDG rules: a relative path is invalid and ignored.
            if (juce::File::isAbsolutePath (path))
                return juce::File (path);
        }

        return {};
    }
}

juce::File SxProductFolders::getUserConfigFolder()
{
    const auto fromEnvironment = absoluteFolderFromEnvironment ("XDG_CONFIG_HOME");

    if (fromEnvironment != juce::File())
        return fromEnvironment;

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File SxProductFolders::getUserCacheFolder()
{
    const auto fromEnvironment = absoluteFolderFromEnvironment ("XDG_CACHE_HOME");

    if (fromEnvironment != juce::File())
        return fromEnvironment;

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");
}

juce::File SxProductFolders::getProductFolder()
{
    return getUserConfigFolder().getChildFile ("Lumivale");
}

bool SxProductFolders::isPrivateFolder (const juce::File& folder)
{
    struct stat info {};

    if (lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    return S_ISDIR (info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

juce::File SxProductFolders::getRuntimeFolder()
{
    const auto runtime = absoluteFolderFromEnvironment ("XDG_RUNTIME_DIR");

    if (runtime != juce::File() && isPrivateFolder (runtime))
        return runtime;

    const auto fallback = juce::File ("/tmp").getChildFile ("lumivale-" + juce::String ((int) geteuid()));
    mkdir (fallback.getFullPathName().toRawUTF8(), 0700);

    // Someone else may have made it first, or made it a link: then it is not ours.
    return isPrivateFolder (fallback) ? fallback : juce::File();
}
