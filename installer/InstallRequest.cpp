/*
 * Parses install requests from a byte stream and carries them out against a fixed set of
 * destinations. read() collects the fields of one request, and perform() hands them to a
 * short-lived Request, which picks the operation by name and field count. Each operation first
 * turns its path into steps below the prefix, then lets payloadFor() decide from the folder which
 * payload belongs there, and refuses when none does. Only after these checks on the text are
 * folders opened, through PinnedFolder, and the work passed to PayloadCopy or PayloadRemoval. An
 * empty string means success throughout; other text is the reason for refusal or failure.
 */
#include "InstallRequest.h"
#include "PayloadCopy.h"
#include "PayloadRemoval.h"
#include "PinnedFolder.h"
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <istream>

namespace
{
    constexpr mode_t folderMode = 0755;
    // With the count below, an accepted request holds at most 8 x 8192 bytes, so a caller cannot
    // make the helper's memory grow without end.
    constexpr size_t maximumFieldLength = 8192;
    constexpr size_t maximumFieldCount = 8;

    // Drops the splitter's verdict, so it suits paths known to be plain, such as the constants and
    // the prefix. Text from a request goes through belowPrefix() or namesPayloadItem(), which do
    // check it.
    std::vector<std::string> stepsOf (const std::string& path)
    {
        std::vector<std::string> steps;
        PinnedFolder::splitPlainPath (path, steps);
        return steps;
    }

    bool startsWith (const std::vector<std::string>& steps, const std::vector<std::string>& start)
    {
        // The size is compared first, since std::equal would otherwise read past the end of a
        // shorter steps.
        return steps.size() >= start.size() && std::equal (start.begin(), start.end(), steps.begin());
    }

    struct Target
    {
        std::vector<std::string> steps;   // below the prefix
        std::string text;
    };

    // The steps of a plain absolute path below the prefix.
    bool belowPrefix (const InstallRoots& roots, const std::string& text, Target& target, std::string& problem)
    {
        std::vector<std::string> all;

        if (! PinnedFolder::splitPlainPath (text, all))
        {
            problem = "not a plain absolute path: " + text;
            return false;
        }

        // The root has no steps of its own, so below "/" the whole path is kept.
        const auto prefix = roots.prefix == "/" ? std::vector<std::string>() : stepsOf (roots.prefix);

        // The prefix itself is refused too, which leaves at least one step in target.steps; the
        // callers rely on that when they take back() and end() - 1. Whole steps are compared, so
        // "/tmp/boxes/a" is not below "/tmp/box".
        if (all.size() <= prefix.size() || ! startsWith (all, prefix))
        {
            problem = "not a place Lumivale is installed to: " + text;
            return false;
        }

        // With the prefix "/tmp/box", "/tmp/box/opt/Lumivale" leaves the steps "opt" and
        // "Lumivale".
        target.steps.assign (all.begin() + (std::ptrdiff_t) prefix.size(), all.end());
        target.text = text;
        return true;
    }

    // The payload folder whose items belong in this folder, or null when no
    // item of ours does.
    const char* payloadFor (const std::vector<std::string>& folder)
    {
        if (folder == stepsOf (InstallRoots::applicationFolder))
            return InstallRoots::applicationPayload;

        if (folder == stepsOf (InstallRoots::desktopEntryFolder))
            return InstallRoots::desktopPayload;

        // Two steps are needed so that a host folder stands above the plug-in folder; "/Korvane"
        // alone gets no payload.
        if (folder.size() >= 2 && folder.back() == InstallRoots::pluginFolderName)
            return InstallRoots::pluginPayload;

        return nullptr;
    }

    // Lives for one request. It keeps references to the roots and the note text, so both must
    // outlive it.
    class Request
    {
    public:
        Request (const InstallRoots& r, const std::string& payloadRootPath, std::string& noteText)
            : roots (r), payloadRoot (payloadRootPath), note (noteText)
        {
        }

        std::string perform (const std::vector<std::string>& fields)
        {
            if (fields.empty())
                return "empty request";

            const auto& operation = fields.front();

            // The field count is part of the match: "mkdir" with two paths ends up as an unknown
            // request.
            if (operation == "mkdir" && fields.size() == 2)
                return makeFolder (fields[1]);

            if (operation == "copy" && fields.size() == 3)
                return copy (fields[1], fields[2]);

            if (operation == "remove" && fields.size() == 2)
                return remove (fields[1]);

            return "unknown request: " + operation;
        }

    private:
        std::string makeFolder (const std::string& text)
        {
            Target target;
            std::string problem;

            if (! belowPrefix (roots, text, target, problem))
                return problem;

            // Here the path is itself the destination folder, while copy() and remove() look up
            // the folder above their item.
            const auto* payload = payloadFor (target.steps);

            if (payload == nullptr)
                return "not a folder Lumivale is installed to: " + text;

            if (isInsidePayload (text))
                return "inside the installer's payload: " + text;

            const auto prefix = PinnedFolder::open (roots.prefix, problem);

            // Compares pointers, not text, which works because payloadFor() returns these very
            // constants.
            if (payload != InstallRoots::pluginPayload)
            {
                // The flag true lets missing folders on the way be made, so "/opt" may be created
                // along with "/opt/Lumivale".
                prefix.descend (target.steps, true, folderMode, problem);
                return problem;
            }

            // Only the plug-in folder itself is made, in a host folder that exists.
            const std::vector<std::string> host (target.steps.begin(), target.steps.end() - 1);
            const auto hostFolder = prefix.descend (host, false, folderMode, problem);

            // The plug-in folder is made in a second step, so that a mistyped host path fails
            // instead of being created.
            if (hostFolder.isOpen())
                hostFolder.descend ({ target.steps.back() }, true, folderMode, problem);

            return problem;
        }

        std::string copy (const std::string& sourceText, const std::string& targetText)
        {
            Target target;
            std::string problem;

            if (! belowPrefix (roots, targetText, target, problem))
                return problem;

            // For "/opt/Lumivale/bin" the name is "bin" and the folder "/opt/Lumivale", which
            // selects the application payload. "/opt/Lumivale/bin/tool" is refused, as its folder
            // is no destination.
            const auto& name = target.steps.back();
            const std::vector<std::string> folder (target.steps.begin(), target.steps.end() - 1);
            const auto* payload = payloadFor (folder);

            if (payload == nullptr)
                return "not a place Lumivale is installed to: " + targetText;

            if (! namesPayloadItem (sourceText, payload, name))
                return "not the payload's own item for " + targetText + ": " + sourceText;

            if (isInsidePayload (targetText))
                return "inside the installer's payload: " + targetText;

            const auto from = openPayload (payload, problem);

            if (! from.isOpen())
                return problem;

            // The destination is not created here: unless it exists already, a "mkdir" request has
            // to come before the copy.
            const auto into = PinnedFolder::open (roots.prefix, problem).descend (folder, false, folderMode, problem);

            if (! into.isOpen())
                return problem;

            // The same name is used on both sides, so an item cannot be installed under another
            // name.
            return PayloadCopy::copyItem (from, name, into, roots.payloadOwners);
        }

        std::string remove (const std::string& text)
        {
            Target target;
            std::string problem;

            if (! belowPrefix (roots, text, target, problem))
                return problem;

            const auto& name = target.steps.back();
            const std::vector<std::string> folder (target.steps.begin(), target.steps.end() - 1);
            // The application folder needs its own case: the folder above it, "/opt", is no
            // destination, so payloadFor() would refuse it.
            const bool applicationFolder = target.steps == stepsOf (InstallRoots::applicationFolder);
            const auto* payload = applicationFolder ? InstallRoots::applicationPayload : payloadFor (folder);

            if (payload == nullptr)
                return "not an item Lumivale installs: " + text;

            if (isInsidePayload (text))
                return "inside the installer's payload: " + text;

            const auto from = openPayload (payload, problem);

            if (! from.isOpen())
                return problem;

            struct stat info {};

            // The payload serves as the list of what may be removed. Without this look, any file
            // in the shared desktop-entry folder could be named. The application folder is not an
            // item in its payload, so it skips the test.
            if (! applicationFolder && ::fstatat (from.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                return "not an item Lumivale installs: " + text;

            bool missing = false;
            const auto into = PinnedFolder::open (roots.prefix, problem).descend (folder, false, folderMode, problem,
                                                                                   {}, &missing);

            // When the folder that would hold the item is missing, there is nothing to remove, and
            // that counts as success.
            if (! into.isOpen())
                return missing ? std::string() : problem;

            // The application folder our own install made goes with the
            // items in it, once nothing else is left there.
            PayloadRemoval::Kept kept;
            problem = applicationFolder ? PayloadRemoval::removeFolderOfItems (from, name, into, roots.payloadOwners, kept)
                                        : PayloadRemoval::removeItem (from, name, into, roots.payloadOwners, kept);

            // The note is set on success alone; after a failure the problem is the whole answer.
            if (problem.empty() && ! kept.isEmpty())
                note = kept.describe();

            return problem;
        }

        // The payload folder, every folder on the way to it checked.
        PinnedFolder openPayload (const char* payload, std::string& problem) const
        {
            auto steps = stepsOf (payloadRoot);

            // Without this, an unusable payload root would leave just the payload's name, and a
            // folder of that name directly below "/" would be opened.
            if (steps.empty())
            {
                problem = "the installer's payload is missing";
                return {};
            }

            steps.push_back (payload);
            const auto& owners = roots.payloadOwners;
            // Starts at "/" and not at the prefix, because payloadRoot is a full path of the real
            // file system.
            return PinnedFolder::open ("/", problem).descend (steps, false, folderMode, problem,
                                                              [&owners] (int fd, const struct stat& info, const std::string& path)
                                                              {
                                                                  return PayloadCopy::checkTrusted (fd, info, path, owners);
                                                              });
        }

        // Whether the installer's source names our item: its folder may be
        // named through a link (the installer started by one), the item not.
        // Only compared: the copy is read from our own payload.
        bool namesPayloadItem (const std::string& sourceText, const char* payload, const std::string& name) const
        {
            std::vector<std::string> steps;

            if (! PinnedFolder::splitPlainPath (sourceText, steps) || steps.back() != name)
                return false;

            std::error_code error;
            // Resolves links in the folder part only; the last name was compared as written. A
            // folder that cannot be resolved counts as no match.
            const auto folder = std::filesystem::canonical (std::filesystem::path (sourceText).parent_path(), error);
            return ! error && folder.string() == payloadRoot + "/" + payload;
        }

        // Needed because the payload has a folder "Korvane" of its own, which payloadFor() would
        // take for a host's plug-in folder, and a request could then change the payload itself.
        // The slash in the comparison keeps a neighbour such as "Lumivale2" outside.
        bool isInsidePayload (const std::string& text) const
        {
            return text == payloadRoot || text.compare (0, payloadRoot.size() + 1, payloadRoot + "/") == 0;
        }

        const InstallRoots& roots;
        const std::string payloadRoot;
        std::string& note;
    };
}

std::string InstallRequest::perform (const InstallRoots& roots, const std::string& payloadRoot,
                                     const std::vector<std::string>& fields, std::string* note)
{
    // Collected in a local string, so Request always has somewhere to write, even when the caller
    // passes no note.
    std::string noted;
    auto problem = Request (roots, payloadRoot, noted).perform (fields);

    if (note != nullptr)
        *note = problem.empty() ? noted : std::string();

    return problem;
}

bool InstallRequest::read (std::istream& in, std::vector<std::string>& fields, std::string& problem)
{
    fields.clear();
    problem.clear();
    std::string field;
    bool started = false;

    for (int c; (c = in.get()) != std::char_traits<char>::eof();)
    {
        // Tells a clean end between requests from one that cuts a request short.
        started = true;

        if (c != 0)
        {
            // A field of exactly 8192 bytes passes; the next byte makes it malformed.
            if (field.size() >= maximumFieldLength)
            {
                problem = "malformed request: a field longer than " + std::to_string (maximumFieldLength) + " bytes";
                return false;
            }

            field.push_back ((char) c);
            continue;
        }

        // A NUL with nothing before it ends the request. If it is the very first byte, the result
        // is true with no fields, and perform() answers "empty request".
        if (field.empty())
            return true;

        if (fields.size() >= maximumFieldCount)
        {
            problem = "malformed request: more than " + std::to_string (maximumFieldCount) + " fields";
            return false;
        }

        fields.push_back (std::move (field));
        // A moved-from string has unspecified content, so it is emptied before the next field.
        field.clear();
    }

    if (started)
        problem = "malformed request: the input ends inside it";

    return false;
}
