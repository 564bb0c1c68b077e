#pragma once

#include "PinnedFolder.h"
#include <sys/types.h>

// Copies items of the installer's payload into place for the install helper.
// Every file and folder read is opened without following links and checked
// through the descriptor it is then read from, so what is checked is what is
// copied. Plain POSIX.
namespace PayloadCopy
{
    // Empty when the payload may be read from the open descriptor fd, which
    // info describes: a regular file or a folder, owned by one of the owners
    // and writable by nobody else, through its mode bits or an entry of its
    // access list (a folder writable by all only with its sticky bit).
    std::string checkTrusted (int fd, const struct stat& info, const std::string& path, const std::vector<uid_t>& owners);

    // Copies the item `name` of `from` into `into` under the same name. A
    // file, or a folder where none is, is made under a temporary name beside
    // it and put in place by one rename (a file or link there is replaced,
    // never followed; an empty folder goes). Into a folder that is there the
    // folder's items go the same way, one by one, and whatever else it holds
    // stays. A folder item then holds the record of what it was given
    // (InstalledItems). On failure the temporary is removed and what was
    // there stays. Empty on success, else the problem.
    std::string copyItem (const PinnedFolder& from, const std::string& name, const PinnedFolder& into,
                          const std::vector<uid_t>& owners);
}
