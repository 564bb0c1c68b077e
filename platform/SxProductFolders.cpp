/*
 * Works out the user's folders from the environment and picks a private folder for the local
 * socket. The configuration and cache lookups read their XDG variable on each call and fall back
 * to a default when it is unusable. The socket folder is sought in three steps, each checked for
 * path length and privacy, and the reasons gathered on the way make up one message if all fail.
 * The only state kept is the base of the shared temporary folder, which tests may replace.
 */
#include "SxProductFolders.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
    // Unset, empty and relative values all give the empty File, which callers take as the sign to
    // use their default.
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

    // Returned by reference so that the setter for tests can replace the one static value.
    juce::File& temporaryFolder()
    {
        static juce::File folder ("/tmp");
        return folder;
    }

    // Makes the folder (only we may enter it) when it is missing; true when
    // it is then a private folder of ours, else why names what is wrong.
    bool makePrivateFolder (const juce::File& folder, juce::String& why)
    {
        const auto path = folder.getFullPathName();

        // An existing folder is no failure here: the check below decides whether it is ours and
        // private.
        if (mkdir (path.toRawUTF8(), 0700) != 0 && errno != EEXIST)
        {
            why = path + " cannot be made (" + juce::String (std::strerror (errno)) + ")";
            return false;
        }

        if (SxProductFolders::isPrivateFolder (folder))
            return true;

        // This second look only words the reason. lstat describes a link itself, not its target,
        // and the last branch is what remains of the privacy test: permission bits for group or
        // others.
        struct stat info {};

        if (lstat (path.toRawUTF8(), &info) != 0)
            why = path + " cannot be read (" + juce::String (std::strerror (errno)) + ")";
        else if (S_ISLNK (info.st_mode))
            why = path + " is a link";
        else if (! S_ISDIR (info.st_mode))
            why = path + " is not a folder";
        else if (info.st_uid != geteuid())
            why = path + " belongs to another user";
        else
            why = path + " may be entered by other users";

        return false;
    }

    // Whether a name of nameBytes in the folder still fits the path of a
    // local socket's address, with its closing zero byte.
    bool socketFits (const juce::File& folder, size_t nameBytes, juce::String& why)
    {
        const auto path = folder.getFullPathName();

        // One byte is for the slash, and the strict comparison leaves one for the closing zero.
        // With the 108 bytes Linux has, /tmp/lumivale-1000 (18 bytes) leaves room for a name of
        // 88, as 18 + 1 + 88 = 107.
        if ((size_t) path.getNumBytesAsUTF8() + 1 + nameBytes < sizeof (sockaddr_un::sun_path))
            return true;

        why = path + " is too long a path for a socket in it";
        return false;
    }

    // One name per machine: a home folder shared between machines keeps
    // their instances apart.
    juce::String machineName()
    {
        // Only ASCII letters, digits, dashes and dots are kept, so "my_pc.local" gives
        // "mypc.local"; the result may be empty.
        juce::String name;

        for (auto c : juce::SystemStats::getComputerName())
            if (c < 128 && (juce::CharacterFunctions::isLetterOrDigit (c) || c == '-' || c == '.'))
                name << c;

        return name.substring (0, 64).trimCharactersAtStart (".");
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

juce::File SxProductFolders::getProductCacheFolder()
{
    return getUserCacheFolder().getChildFile ("Lumivale");
}

bool SxProductFolders::isPrivateFolder (const juce::File& folder)
{
    struct stat info {};

    if (lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    // No bit for group or others may be set: 0700 & 077 is 0 and passes, 0750 & 077 is 050 and
    // fails.
    return S_ISDIR (info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

namespace
{
    juce::File sharedRuntimeFolder()
    {
        return temporaryFolder().getChildFile ("lumivale-" + juce::String ((int) geteuid()));
    }

    juce::File cacheRuntimeFolder()
    {
        return SxProductFolders::getProductCacheFolder().getChildFile ("runtime-" + machineName());
    }
}

bool SxProductFolders::isProductRuntimeFolder (const juce::File& folder)
{
    // Compares paths only, worked out from the environment as it is now; nothing on disk is looked
    // at.
    return folder == sharedRuntimeFolder() || folder == cacheRuntimeFolder();
}

juce::File SxProductFolders::getRuntimeFolder (juce::String* problem, size_t socketNameBytes)
{
    const auto runtime = absoluteFolderFromEnvironment ("XDG_RUNTIME_DIR");
    juce::String runtimeProblem, sharedProblem, cacheProblem;

    // The session's folder is used as found, never made or altered.
    if (runtime != juce::File() && socketFits (runtime, socketNameBytes, runtimeProblem) && isPrivateFolder (runtime))
        return runtime;

    // Someone else may have made the shared one first, or made it a link:
    // then the user's own cache folder holds ours.
    const auto shared = sharedRuntimeFolder();

    if (socketFits (shared, socketNameBytes, sharedProblem) && makePrivateFolder (shared, sharedProblem))
        return shared;

    const auto own = cacheRuntimeFolder();

    if (socketFits (own, socketNameBytes, cacheProblem))
    {
        // mkdir makes one level only, so the parents must exist first. If this fails, the mkdir
        // that follows fails too and supplies the reason.
        own.getParentDirectory().createDirectory();

        if (makePrivateFolder (own, cacheProblem))
            return own;
    }

    if (problem != nullptr)
        *problem = "no private folder for it: " + (runtimeProblem.isEmpty() ? juce::String() : runtimeProblem + ", ")
                    + sharedProblem + ", and " + cacheProblem;

    return {};
}

void SxProductFolders::setTemporaryFolderForTests (const juce::File& folder)
{
    temporaryFolder() = folder != juce::File() ? folder : juce::File ("/tmp");
}
