/*
 * Takes installed payload items out of a folder by walking a sorted set of relative paths, not
 * whatever the disk holds. removeItem builds that set from the payload item and, for a folder,
 * from the record inside it; a Removal then unlinks those paths depth first, drops each folder
 * that ends up empty and hands leftovers to Kept. removeFolderOfItems runs removeItem for the
 * payload items of one folder and then tries the folder itself. A Removal writes failures into its
 * caller's problem string, while leftovers are no failure and show only in Kept.
 */
#include "PayloadRemoval.h"
#include "InstalledItems.h"
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    // Deeper trees than any install holds are refused rather than walked.
    constexpr int deepestRemoval = 64;
    // Kept::add stores this many paths and only counts the rest, so the answer stays short however
    // much is left.
    constexpr size_t keptNamed = 3;

    // Holds references to the caller's kept and problem, so both must outlive it. When a method
    // returns false, or a folder that is not open, the reason is in problem.
    class Removal
    {
    public:
        Removal (dev_t folderDevice, PayloadRemoval::Kept& keptItems, std::string& problemText)
            : device (folderDevice), kept (keptItems), problem (problemText)
        {
        }

        // Removes the folder `name` of `parent` (open as `folder`) when nothing
        // is left in it; else names what is left that is not ours.
        bool removeIfEmpty (const PinnedFolder& parent, const PinnedFolder& folder, const std::string& name,
                            const std::set<std::string>& ours, const std::string& prefix)
        {
            // The system refuses to remove a folder that holds anything, so the attempt is itself
            // the test for emptiness.
            if (::unlinkat (parent.descriptor(), name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT)
                return true;

            // POSIX allows either code for a folder that is not empty; any other is a real
            // failure.
            if (errno != ENOTEMPTY && errno != EEXIST)
                return fail ("cannot remove", folder.getPath());

            // What of ours stayed holds something else, named already.
            const auto left = folder.names (problem);

            // Paths in ours are relative to the item: with prefix "lib/" the entry "x" is looked
            // up as "lib/x".
            for (const auto& item : left)
                if (ours.count (prefix + item) == 0)
                    kept.add (PinnedFolder::join (folder.getPath(), item));

            // True even though the folder stays, so the walk goes on to its siblings; only a
            // failed listing stops it.
            return problem.empty();
        }

        PinnedFolder open (const PinnedFolder& parent, const std::string& name, const struct stat& info)
        {
            // The root of a mounted file system carries its own device number, so a difference
            // here means a mount point.
            if (info.st_dev != device)
            {
                problem = "refusing to remove another file system mounted at " + PinnedFolder::join (parent.getPath(), name);
                return {};
            }

            // descend follows no link, so a folder swapped for a link since info was read fails to
            // open.
            return parent.descend ({ name }, false, 0, problem);
        }

        // Removes from `folder` (at prefix within the item) every path of
        // ours directly inside it, folders of ours once emptied of ours.
        bool empty (const PinnedFolder& folder, const std::string& prefix, const std::set<std::string>& ours, int depth)
        {
            // The item's own folder is depth 0, so levels 0 to 63 are walked and level 64 is
            // refused.
            if (depth >= deepestRemoval)
            {
                problem = "folders nested too deeply in " + folder.getPath();
                return false;
            }

            // The set is sorted, so paths sharing a prefix stand together: start at the first and
            // stop at the first without it. An empty prefix takes in the whole set.
            for (auto at = ours.lower_bound (prefix); at != ours.end() && at->compare (0, prefix.size(), prefix) == 0; ++at)
            {
                const auto name = at->substr (prefix.size());

                // With "a" and "a/b" in ours, the top level handles "a" and skips "a/b"; the call
                // for "a" then meets it as "b". A path is thus reached only if the folders above
                // it are in the set too.
                if (name.find ('/') != std::string::npos)
                    continue;

                const auto path = PinnedFolder::join (folder.getPath(), name);
                struct stat info {};

                if (::fstatat (folder.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                {
                    if (errno == ENOENT)
                        continue;

                    return fail ("cannot look at", path);
                }

                if (! S_ISDIR (info.st_mode))
                {
                    if (::unlinkat (folder.descriptor(), name.c_str(), 0) != 0 && errno != ENOENT)
                        return fail ("cannot remove", path);

                    continue;
                }

                const auto child = open (folder, name, info);

                // The order matters: the contents go first, then the folder. The first failure
                // ends the whole walk.
                if (! child.isOpen() || ! empty (child, *at + "/", ours, depth + 1)
                     || ! removeIfEmpty (folder, child, name, ours, *at + "/"))
                    return false;
            }

            return true;
        }

    private:
        bool fail (const char* what, const std::string& path)
        {
            // Reads errno, so call it before anything else can change that.
            problem = PinnedFolder::failure (what, path, errno);
            return false;
        }

        const dev_t device;
        PayloadRemoval::Kept& kept;
        std::string& problem;
    };

    bool deviceOf (const PinnedFolder& folder, dev_t& device, std::string& problem)
    {
        struct stat info {};

        if (::fstat (folder.descriptor(), &info) == 0)
        {
            device = info.st_dev;
            return true;
        }

        problem = PinnedFolder::failure ("cannot look at", folder.getPath(), errno);
        return false;
    }
}

void PayloadRemoval::Kept::add (const std::string& path)
{
    if (paths.size() < keptNamed)
        paths.push_back (path);

    // Counts paths that were not stored too; describe() needs the difference.
    ++count;
}

std::string PayloadRemoval::Kept::describe() const
{
    if (count == 0)
        return note;

    auto text = (note.empty() ? std::string() : note + "; ") + "what Lumivale did not install is left in place: ";

    // Two found gives "A and B". Five found with three stored gives "A, B, C", leaving the " and "
    // to the tail, which adds "2 more".
    for (size_t i = 0; i < paths.size(); ++i)
        text += (i == 0 ? "" : i + 1 == paths.size() && count == paths.size() ? " and " : ", ") + paths[i];

    if (count > paths.size())
        text += " and " + std::to_string (count - paths.size()) + " more";

    return text;
}

std::string PayloadRemoval::removeItem (const PinnedFolder& from, const std::string& name, const PinnedFolder& into,
                                        const std::vector<uid_t>& owners, Kept& kept)
{
    std::set<std::string> ours;
    // Comes before any change, so a payload that cannot be listed leaves the installed item
    // untouched.
    auto problem = InstalledItems::listPayloadItem (from, name, owners, ours);
    dev_t device {};

    if (! problem.empty() || ! deviceOf (into, device, problem))
        return problem;

    const auto path = PinnedFolder::join (into.getPath(), name);
    struct stat info {};

    if (::fstatat (into.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::string() : PinnedFolder::failure ("cannot look at", path, errno);

    // A file, or a link as the link itself: the copy would put ours in its place.
    if (! S_ISDIR (info.st_mode))
        return ::unlinkat (into.descriptor(), name.c_str(), 0) == 0 || errno == ENOENT ? std::string()
                                                                                       : PinnedFolder::failure ("cannot remove", path, errno);

    // A folder: what an older version put there goes too, as its record says.
    Removal removal (device, kept, problem);
    const auto folder = removal.open (into, name, info);

    if (! folder.isOpen())
        return problem;

    // Goes into the same set, so one walk covers payload and record. A failure here lands in the
    // note and does not stop the removal.
    const auto recordProblem = InstalledItems::readRecord (folder, ours);

    if (! recordProblem.empty())
        kept.note += (kept.note.empty() ? "" : "; ") + recordProblem + ", so only what this installer holds was removed";

    // The record goes last: a removal that fails on the way can be tried again.
    if (removal.empty (folder, "", ours, 0))
    {
        // The record would itself keep the folder from being empty, so it has to go before
        // removeIfEmpty.
        if (::unlinkat (folder.descriptor(), InstalledItems::recordName, 0) != 0 && errno != ENOENT)
            return PinnedFolder::failure ("cannot remove", PinnedFolder::join (folder.getPath(), InstalledItems::recordName), errno);

        // The result can be dropped: a failure is already in problem, which the Removal shares.
        removal.removeIfEmpty (into, folder, name, ours, "");
    }

    return problem;
}

std::string PayloadRemoval::removeFolderOfItems (const PinnedFolder& from, const std::string& name, const PinnedFolder& into,
                                                 const std::vector<uid_t>& owners, Kept& kept)
{
    std::string problem;
    dev_t device {};
    const auto path = PinnedFolder::join (into.getPath(), name);
    struct stat info {};

    if (::fstatat (into.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::string() : PinnedFolder::failure ("cannot look at", path, errno);

    // Unlike removeItem, which unlinks a file or link of that name, this refuses it.
    if (! S_ISDIR (info.st_mode))
        return path + " is not a folder (symbolic links are not followed)";

    if (! deviceOf (into, device, problem))
        return problem;

    Removal removal (device, kept, problem);
    const auto folder = removal.open (into, name, info);
    // The names come from the payload, so an item found only in the installed folder is not
    // offered for removal.
    const auto items = folder.isOpen() ? from.names (problem) : std::vector<std::string>();

    if (! folder.isOpen() || ! problem.empty())
        return problem;

    for (const auto& item : items)
    {
        // Items removed before a failure stay removed; a later run finds them missing and passes
        // over them.
        problem = removeItem (from, item, folder, owners, kept);

        if (! problem.empty())
            return problem;
    }

    // An item that stayed has already named its leftovers, so the item names count as ours here
    // and are not listed again.
    removal.removeIfEmpty (into, folder, name, std::set<std::string> (items.begin(), items.end()), "");
    return problem;
}
