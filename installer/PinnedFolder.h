#pragma once

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

// A folder held by its descriptor. Folders below it are reached one step at
// a time from the descriptor above, and no step may be a symbolic link, so
// what is changed is what was checked, whatever a path's text says and
// whatever is swapped in meanwhile. Plain POSIX: the install helper uses it.
class PinnedFolder
{
public:
    PinnedFolder() = default;
    ~PinnedFolder();
    PinnedFolder (PinnedFolder&&) noexcept;
    PinnedFolder& operator= (PinnedFolder&&) noexcept;
    PinnedFolder (const PinnedFolder&) = delete;
    PinnedFolder& operator= (const PinnedFolder&) = delete;

    // Empty when what was opened (the descriptor, described by info) may be
    // used, else why not; the path names it.
    using Check = std::function<std::string (int descriptor, const struct stat& info, const std::string& path)>;

    // The starting folder, opened as named: its path is trusted ("/", or a
    // test's temporary folder).
    static PinnedFolder open (const std::string& path, std::string& problem);

    // The folder reached through these steps (plain names). createMissing
    // makes missing steps with the given mode; check, when given, is asked
    // about every folder on the way, this one included. missing, when given,
    // tells whether it failed only because a step is not there.
    PinnedFolder descend (const std::vector<std::string>& steps, bool createMissing, mode_t mode,
                          std::string& problem, const Check& check = {}, bool* missing = nullptr) const;

    // Removes the item of this name (a file, a link itself, a folder with all
    // it holds) without following any link or leaving this file system.
    // Nothing there is success.
    bool removeItem (const std::string& name, std::string& problem) const;

    bool isOpen() const noexcept                { return fd >= 0; }
    int descriptor() const noexcept             { return fd; }
    const std::string& getPath() const noexcept { return path; }

    // The names in this folder, "." and ".." left out.
    std::vector<std::string> names (std::string& problem) const;

    // A path split into its steps; false unless it is absolute and plain
    // (no ".", "..", empty steps or control characters).
    static bool splitPlainPath (const std::string& text, std::vector<std::string>& steps);
    // A byte below 0x20, or 0x7f: a line break among them.
    static bool holdsControlCharacter (const std::string& text);

    // For messages: a name in a folder, and "what path: why".
    static std::string join (const std::string& folder, const std::string& name);
    static std::string failure (const std::string& what, const std::string& path, int error);

private:
    PinnedFolder (int descriptor, std::string folderPath);

    int fd = -1;
    std::string path;
};
