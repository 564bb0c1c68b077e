#pragma once

#include "PinnedFolder.h"
#include <set>
#include <sys/types.h>

// What the install helper put into an installed folder item, as paths
// relative to the item ("FactoryPresets/Chalk/one.pre"), each of plain names.
// The helper keeps them in the item itself, in the record file recordName:
// one path a line, written by the helper alone, aside and renamed into
// place. A removal takes what the payload holds and what the record names,
// so the files of an older version go with the item, and nothing else does.
// Plain POSIX.
namespace InstalledItems
{
    constexpr const char* recordName = ".lumivale-installed";

    // Everything inside the payload folder item `name` of `payload` (nothing
    // for a file item), each folder on the way checked as the copies check
    // it. A name with a control character is refused: the record could not
    // keep it. Empty on success, else the problem.
    std::string listPayloadItem (const PinnedFolder& payload, const std::string& name, const std::vector<uid_t>& owners,
                                 std::set<std::string>& paths);

    // Adds the paths the record of the installed folder `item` names. No
    // record adds nothing. A record that is not a regular file the helper
    // wrote (its owner, writable by it alone), is too large, or holds a line
    // that is not a plain relative path adds nothing, and the answer says so.
    std::string readRecord (const PinnedFolder& item, std::set<std::string>& paths);

    // Makes `paths` the record of `item`. Empty on success, else the problem.
    std::string writeRecord (const PinnedFolder& item, const std::set<std::string>& paths);
}
