#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One request to the install helper, as a list of fields with the operation
// first: "copy" SOURCE TARGET, "mkdir" FOLDER or "remove" PATH.
//
// The helper runs with administrator rights, so every request is checked
// before anything is done: paths are absolute and plain (no "." or "..",
// no empty steps), nothing inside the payload is changed, a copied source is a
// top-level item of one of the payload folders and keeps its name, and only
// paths named like a payload item are removed. No shell is involved.
// Plain C++ on purpose: the privileged helper links nothing else.
namespace InstallRequest
{
    // The folders of the payload ("Lumivale") whose items get installed.
    const std::vector<std::string>& payloadFolderNames();

    // Empty when the request may run, else why it may not.
    std::string check (const std::filesystem::path& payloadRoot, const std::vector<std::string>& fields);

    // Checks the request, then carries it out: empty on success, else the error.
    // Removing a path that does not exist succeeds, as "rm -rf" does.
    std::string perform (const std::filesystem::path& payloadRoot, const std::vector<std::string>& fields);
}
