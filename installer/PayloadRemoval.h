#pragma once

#include "PinnedFolder.h"
#include <sys/types.h>

// Removes what the install helper put in place, and nothing else: the paths
// the payload item holds, and those the installed item's record names (what
// an older version put there, InstalledItems). Such a path goes (a file, or
// a link as the link itself); a folder goes once it is empty of them;
// whatever else sits among them stays, and is named in what is kept. Plain
// POSIX, no link followed, no other file system entered.
namespace PayloadRemoval
{
    // What a removal left in place because it was not installed.
    struct Kept
    {
        std::vector<std::string> paths;   // the first few, for the answer
        size_t count = 0;
        std::string note;                 // why less than the record could be taken

        void add (const std::string& path);
        bool isEmpty() const noexcept   { return count == 0 && note.empty(); }
        // "what Lumivale did not install is left in place: A, B and 3 more".
        std::string describe() const;
    };

    // Removes the item `name` of `into` as far as the payload item `name` of
    // `from` (checked as the copies check it) and the item's record say it
    // was installed. Empty on success (what was not installed is then in
    // kept), else the problem.
    std::string removeItem (const PinnedFolder& from, const std::string& name, const PinnedFolder& into,
                            const std::vector<uid_t>& owners, Kept& kept);

    // The folder `name` of `into` once the payload items in it are gone
    // (removeItem for each item of `from`): removed when empty, else kept.
    std::string removeFolderOfItems (const PinnedFolder& from, const std::string& name, const PinnedFolder& into,
                                     const std::vector<uid_t>& owners, Kept& kept);
}
