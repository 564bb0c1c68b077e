/*
 * Opens, lists and removes folders relative to an open descriptor, so a path's text serves mostly
 * for messages once the first folder is open. open() gives the starting folder, and descend()
 * walks down from it one plain name at a time, returning a new object that owns its own
 * descriptor. removeItem() deletes a whole tree through the recursive removeAt, which stays on the
 * starting folder's device. Failures come back as text in problem, next to an object that is not
 * open, a false or an empty list.
 */
#include "PinnedFolder.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    constexpr size_t maximumPathLength = 4096;
    // Deeper trees than any install holds are refused rather than walked.
    constexpr int maximumDepth = 64;

    // O_NOFOLLOW guards only the last part of a path, which is enough as long as name is a single
    // step. O_CLOEXEC keeps the descriptor from programs started later.
    int openFolderAt (int parent, const char* name)
    {
        return ::openat (parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }

    // The device of the starting folder is handed down unchanged, so each level is compared with
    // the same one. parentPath is used only to build messages.
    bool removeAt (int parent, const std::string& parentPath, const std::string& name, dev_t device,
                   int depth, std::string& problem)
    {
        const auto itemPath = PinnedFolder::join (parentPath, name);
        struct stat info {};

        if (::fstatat (parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno == ENOENT)
                return true;

            problem = PinnedFolder::failure ("cannot look at", itemPath, errno);
            return false;
        }

        if (! S_ISDIR (info.st_mode))
        {
            // Without AT_REMOVEDIR a link goes as itself, not its target. An item that vanished
            // since the look above counts as removed.
            if (::unlinkat (parent, name.c_str(), 0) == 0 || errno == ENOENT)
                return true;

            problem = PinnedFolder::failure ("cannot remove", itemPath, errno);
            return false;
        }

        if (info.st_dev != device)
        {
            problem = "refusing to remove another file system mounted at " + itemPath;
            return false;
        }

        // The item first asked for is depth 0, so a folder at depth 64 is refused before it is
        // opened.
        if (depth >= maximumDepth)
        {
            problem = "folders nested too deeply in " + itemPath;
            return false;
        }

        const int folder = openFolderAt (parent, name.c_str());

        if (folder < 0)
        {
            problem = PinnedFolder::failure ("cannot open", itemPath, errno);
            return false;
        }

        // closedir also closes the descriptor the listing was made from, so it gets a duplicate
        // and folder stays usable for the calls on the children.
        DIR* listing = ::fdopendir (::dup (folder));
        bool ok = listing != nullptr;

        if (! ok)
            problem = PinnedFolder::failure ("cannot list", itemPath, errno);

        while (ok)
        {
            // readdir returns null both at the end and on an error; only errno tells them apart,
            // so it is cleared before each call.
            errno = 0;
            const auto* entry = ::readdir (listing);

            if (entry == nullptr)
            {
                if (errno != 0)
                {
                    problem = PinnedFolder::failure ("cannot list", itemPath, errno);
                    ok = false;
                }

                break;
            }

            const std::string child (entry->d_name);

            // The first child that fails ends the loop, and its message is the one reported.
            if (child != "." && child != "..")
                ok = removeAt (folder, itemPath, child, device, depth + 1, problem);
        }

        if (listing != nullptr)
            ::closedir (listing);

        ::close (folder);

        if (! ok)
            return false;

        // Works only once the folder is empty, hence after the loop over its children.
        if (::unlinkat (parent, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT)
            return true;

        problem = PinnedFolder::failure ("cannot remove", itemPath, errno);
        return false;
    }
}

PinnedFolder::PinnedFolder (int descriptor, std::string folderPath)
    : fd (descriptor), path (std::move (folderPath))
{
}

PinnedFolder::~PinnedFolder()
{
    if (fd >= 0)
        ::close (fd);
}

PinnedFolder::PinnedFolder (PinnedFolder&& other) noexcept
    : fd (other.fd), path (std::move (other.path))
{
    // Leaves the source closed, so its destructor does not close the descriptor that now belongs
    // here.
    other.fd = -1;
}

PinnedFolder& PinnedFolder::operator= (PinnedFolder&& other) noexcept
{
    if (this != &other)
    {
        // The folder held so far is closed first, or its descriptor would leak.
        if (fd >= 0)
            ::close (fd);

        fd = other.fd;
        path = std::move (other.path);
        other.fd = -1;
    }

    return *this;
}

PinnedFolder PinnedFolder::open (const std::string& folderPath, std::string& problem)
{
    // Has no O_NOFOLLOW, unlike openFolderAt, so links in this path are followed; the strict steps
    // begin with descend.
    const int descriptor = ::open (folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (descriptor < 0)
    {
        problem = PinnedFolder::failure ("cannot open", folderPath, errno);
        return {};
    }

    return PinnedFolder (descriptor, folderPath);
}

PinnedFolder PinnedFolder::descend (const std::vector<std::string>& steps, bool createMissing, mode_t mode,
                                    std::string& problem, const Check& check, bool* missing) const
{
    if (missing != nullptr)
        *missing = false;

    if (fd < 0)
    {
        // Keeps an earlier message, so the result of a failed open can be passed straight on and
        // the first cause is still reported.
        if (problem.empty())
            problem = "no folder to start from";

        return {};
    }

    // Looks at the open descriptor, not the path, so the check sees the very folder the next step
    // starts from.
    const auto checkFolder = [&] (int descriptor, const std::string& folderPath)
    {
        if (! check)
            return true;

        struct stat info {};

        if (::fstat (descriptor, &info) != 0)
        {
            problem = PinnedFolder::failure ("cannot look at", folderPath, errno);
            return false;
        }

        problem = check (descriptor, info, folderPath);
        return problem.empty();
    };

    if (! checkFolder (fd, path))
        return {};

    // The loop closes current at each step, so it works on a duplicate and this object keeps its
    // own. With no steps the result is a second handle on this folder.
    int current = ::dup (fd);
    std::string currentPath = path;

    if (current < 0)
    {
        problem = PinnedFolder::failure ("cannot open", path, errno);
        return {};
    }

    for (const auto& step : steps)
    {
        const auto stepPath = PinnedFolder::join (currentPath, step);
        int next = openFolderAt (current, step.c_str());

        if (next < 0 && errno == ENOENT && createMissing)
        {
            // Another process may make the folder between the failed open and this call, so EEXIST
            // is no failure. The mode is narrowed by the process's umask.
            if (::mkdirat (current, step.c_str(), mode) != 0 && errno != EEXIST)
            {
                problem = PinnedFolder::failure ("cannot make", stepPath, errno);
                ::close (current);
                return {};
            }

            // Opened with the same flags as before, so a link that appeared meanwhile is still
            // refused.
            next = openFolderAt (current, step.c_str());
        }

        if (next < 0)
        {
            // errno is read before close, which could change it. A link or a file in the way
            // leaves missing false.
            if (missing != nullptr)
                *missing = errno == ENOENT;

            problem = errno == ELOOP || errno == ENOTDIR ? stepPath + " is not a folder (symbolic links are not followed)"
                                                         : PinnedFolder::failure ("cannot open", stepPath, errno);
            ::close (current);
            return {};
        }

        ::close (current);
        current = next;
        currentPath = stepPath;

        // Folders just made are checked like those found, and the walk goes no deeper when one is
        // refused.
        if (! checkFolder (current, currentPath))
        {
            ::close (current);
            return {};
        }
    }

    return PinnedFolder (current, currentPath);
}

bool PinnedFolder::removeItem (const std::string& name, std::string& problem) const
{
    struct stat info {};

    // The device number read here is the boundary that removeAt does not cross.
    if (fd < 0 || ::fstat (fd, &info) != 0)
    {
        problem = "no folder to remove from";
        return false;
    }

    return removeAt (fd, path, name, info.st_dev, 0, problem);
}

std::vector<std::string> PinnedFolder::names (std::string& problem) const
{
    std::vector<std::string> result;
    // A duplicate shares its read position with fd, so without the rewind below a second listing
    // would start where the last one ended. Names come in the order the system gives them.
    DIR* listing = fd >= 0 ? ::fdopendir (::dup (fd)) : nullptr;

    if (listing == nullptr)
    {
        problem = PinnedFolder::failure ("cannot list", path, errno);
        return result;
    }

    ::rewinddir (listing);

    for (const dirent* entry; (entry = ::readdir (listing)) != nullptr;)
    {
        const std::string name (entry->d_name);

        if (name != "." && name != "..")
            result.push_back (name);
    }

    ::closedir (listing);
    return result;
}

bool PinnedFolder::holdsControlCharacter (const std::string& text)
{
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and count
    // as below 0x20.
    for (const char c : text)
        if ((unsigned char) c < 0x20 || c == 0x7f)
            return true;

    return false;
}

std::string PinnedFolder::join (const std::string& folder, const std::string& name)
{
    // The root is the one folder whose path ends in a slash: "/" and "usr" give "/usr", not
    // "//usr".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string PinnedFolder::failure (const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror (error);
}

bool PinnedFolder::splitPlainPath (const std::string& text, std::vector<std::string>& steps)
{
    steps.clear();

    // A lone "/" has no steps and is refused by the size test.
    if (text.size() < 2 || text.size() > maximumPathLength || text.front() != '/' || text.back() == '/'
         || holdsControlCharacter (text))
        return false;

    size_t start = 1;

    while (start <= text.size())
    {
        // For "/usr/lib", start 1 and end 4 give "usr"; then start 5 finds no slash, so end is the
        // size, 8, and gives "lib". Start becomes 9 and the loop ends.
        const auto end = std::min (text.find ('/', start), text.size());
        auto step = text.substr (start, end - start);

        // "/a//b" fails on its empty step. Steps found before a failure stay in the list, so use
        // it only when the result is true.
        if (step.empty() || step == "." || step == "..")
            return false;

        steps.push_back (std::move (step));
        start = end + 1;
    }

    return true;
}
