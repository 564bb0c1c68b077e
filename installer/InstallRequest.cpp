#include "InstallRequest.h"
#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
    constexpr size_t maximumPathLength = 4096;

    bool isPlainAbsolutePath (const std::string& text)
    {
        if (text.size() < 2 || text.size() > maximumPathLength || text.front() != '/' || text.back() == '/')
            return false;

        for (const char c : text)
            if ((unsigned char) c < 0x20 || c == 0x7f)
                return false;

        size_t start = 1;

        while (start <= text.size())
        {
            const auto end = std::min (text.find ('/', start), text.size());
            const auto step = text.substr (start, end - start);

            if (step.empty() || step == "." || step == "..")
                return false;

            start = end + 1;
        }

        return true;
    }

    bool isWithin (const fs::path& path, const fs::path& folder)
    {
        std::error_code error;
        const auto resolved = fs::weakly_canonical (path, error);

        if (error)
            return true; // cannot tell: treat as inside, so it is refused

        auto p = resolved.begin();

        for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
            if (p == resolved.end() || *p != *f)
                return false;

        return true;
    }

    fs::path canonicalOrEmpty (const fs::path& path)
    {
        std::error_code error;
        auto result = fs::canonical (path, error);
        return error ? fs::path() : result;
    }

    bool isPayloadItemName (const fs::path& root, const std::string& name)
    {
        for (const auto& folder : InstallRequest::payloadFolderNames())
        {
            std::error_code error;

            if (fs::symlink_status (root / folder / name, error).type() != fs::file_type::not_found && ! error)
                return true;
        }

        return false;
    }

    // True when the source lies directly in one of the payload folders.
    bool isTopLevelPayloadItem (const fs::path& root, const fs::path& source)
    {
        const auto parent = canonicalOrEmpty (source.parent_path());

        if (parent.empty())
            return false;

        for (const auto& folder : InstallRequest::payloadFolderNames())
            if (parent == canonicalOrEmpty (root / folder))
                return true;

        return false;
    }

    std::string checkTarget (const fs::path& root, const std::string& text)
    {
        if (! isPlainAbsolutePath (text))
            return "not a plain absolute path: " + text;

        if (isWithin (text, root))
            return "inside the installer's payload: " + text;

        return {};
    }
}

namespace InstallRequest
{
    const std::vector<std::string>& payloadFolderNames()
    {
        static const std::vector<std::string> names { "Korvane", "Korvane-App", "Korvane-Desktop", "Korvane-Lightroom" };
        return names;
    }

    std::string check (const fs::path& payloadRoot, const std::vector<std::string>& fields)
    {
        const auto root = canonicalOrEmpty (payloadRoot);

        if (root.empty())
            return "the installer's payload is missing";

        if (fields.empty())
            return "empty request";

        const auto& operation = fields.front();

        if (operation == "mkdir" && fields.size() == 2)
            return checkTarget (root, fields[1]);

        if (operation == "remove" && fields.size() == 2)
        {
            if (auto problem = checkTarget (root, fields[1]); ! problem.empty())
                return problem;

            const fs::path target (fields[1]);

            if (std::distance (target.begin(), target.end()) < 3)
                return "too close to the root folder: " + fields[1];

            if (! isPayloadItemName (root, target.filename().string()))
                return "not named like an installed item: " + fields[1];

            return {};
        }

        if (operation == "copy" && fields.size() == 3)
        {
            if (! isPlainAbsolutePath (fields[1]) || ! isTopLevelPayloadItem (root, fields[1]))
                return "not an item of the installer's payload: " + fields[1];

            if (auto problem = checkTarget (root, fields[2]); ! problem.empty())
                return problem;

            const fs::path source (fields[1]), target (fields[2]);

            if (source.filename() != target.filename())
                return "a copy must keep the item's name: " + fields[2];

            std::error_code error;

            if (! fs::is_directory (target.parent_path(), error))
                return "the destination folder does not exist: " + target.parent_path().string();

            return {};
        }

        return "unknown request: " + operation;
    }

    std::string perform (const fs::path& payloadRoot, const std::vector<std::string>& fields)
    {
        if (auto problem = check (payloadRoot, fields); ! problem.empty())
            return problem;

        std::error_code error;
        const auto& operation = fields.front();

        if (operation == "mkdir")
            fs::create_directories (fields[1], error);
        else if (operation == "remove")
            fs::remove_all (fields[1], error);
        else
            fs::copy (fields[1], fields[2],
                      fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
                      error);

        return error ? operation + " " + fields.back() + ": " + error.message() : std::string();
    }
}
