#pragma once

#include "InstallRoots.h"
#include <iosfwd>
#include <string>
#include <vector>

// One request to the install helper, as a list of fields with the operation
// first: "copy" SOURCE TARGET, "mkdir" FOLDER or "remove" PATH.
//
// The helper runs with administrator rights, so it does its job and nothing
// else, whatever the paths say:
// - "mkdir" makes the application folder or the desktop-entry folder (with
//   the folders above them), or a host's plug-in folder "Korvane" in a folder
//   that exists;
// - "copy" puts a top-level item of a payload folder, under its own name,
//   into that payload's destination (InstallRoots), replacing what is there;
// - "remove" removes such an installed item, or the application folder with
//   the items in it, as far as the payload holds them: a folder goes only
//   once empty, and what the payload does not hold stays (the answer's
//   note names it).
// Every path lies below the roots' prefix, is absolute and plain, and is
// walked from the prefix one folder at a time with no symbolic link followed.
// The payload is checked as InstallRoots says before anything is copied or
// removed. No shell is involved. Plain C++: the helper links nothing else.
namespace InstallRequest
{
    // Carries the request out: empty on success, else why it was refused or
    // failed. Removing an item that is not there succeeds, as "rm -rf" does.
    // note, when given, says on success what was left in place, if anything.
    std::string perform (const InstallRoots& roots, const std::string& payloadRoot,
                         const std::vector<std::string>& fields, std::string* note = nullptr);

    // Reads the next request: its fields, each ended by a NUL byte, then an
    // empty field. False at the end of the input (problem empty) or for a
    // malformed request (problem says why), after which the input is out of
    // step and nothing more of it is read.
    bool read (std::istream& in, std::vector<std::string>& fields, std::string& problem);
}
