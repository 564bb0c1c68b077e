/*
 * Turns desktop entry files into a list of applications. findApplications walks the folders in
 * order, derives an id from each file's place, parses the file with readEntry and asks programPath
 * for the program. Unreadable or unsuitable files drop out silently, because a missing key reads
 * as an empty string.
 */
#include "DesktopApplicationFinder.h"
#include "platform/SxProShareApplicationFinder.h"

namespace
{
    // Desktop entries are a few hundred bytes; anything far larger is not one.
    constexpr juce::int64 maximumEntrySize = 256 * 1024;

    // Undoes backslash escapes: "a\sb" becomes "a b" and a doubled backslash a single one. An
    // unknown escape yields its second character, and a lone backslash at the end stays.
    juce::String unescapeValue (const juce::String& value)
    {
        juce::String result;
        auto p = value.getCharPointer();

        while (! p.isEmpty())
        {
            auto c = p.getAndAdvance();

            if (c == '\\' && ! p.isEmpty())
            {
                const auto next = p.getAndAdvance();
                c = next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
            }

            result += juce::String::charToString (c);
        }

        return result;
    }

    // The keys of the "[Desktop Entry]" group, without localised variants.
    juce::StringPairArray readEntry (const juce::File& file)
    {
        juce::StringPairArray entry;

        // The empty result has no "Type", so findApplications skips such a file.
        if (! file.existsAsFile() || file.getSize() > maximumEntrySize)
            return entry;

        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        bool inEntryGroup = false;

        for (auto line : lines)
        {
            line = line.trim();

            if (line.startsWithChar ('['))
            {
                // Any other group header switches reading off, so the keys of additional groups
                // cannot replace those of the entry.
                inEntryGroup = line == "[Desktop Entry]";
                continue;
            }

            if (! inEntryGroup || line.startsWithChar ('#') || ! line.containsChar ('='))
                continue;

            const auto key = line.upToFirstOccurrenceOf ("=", false, false).trim();

            // "Name[de]" is skipped as a localised variant, and of repeated keys the first one
            // counts.
            if (! key.containsChar ('[') && ! entry.containsKey (key))
                entry.set (key, unescapeValue (line.fromFirstOccurrenceOf ("=", false, false).trim()));
        }

        return entry;
    }

    // The first word of an Exec line, with its quoting undone.
    juce::String firstWord (const juce::String& exec)
    {
        auto p = exec.trimStart().getCharPointer();
        juce::String word;

        if (*p != '"')
        {
            while (! p.isEmpty() && ! juce::CharacterFunctions::isWhitespace (*p))
                word += juce::String::charToString (p.getAndAdvance());

            return word;
        }

        ++p;

        while (! p.isEmpty() && *p != '"')
        {
            auto c = p.getAndAdvance();

            // Inside quotes a backslash makes the next character literal, so an escaped quote does
            // not end the word.
            if (c == '\\' && ! p.isEmpty())
                c = p.getAndAdvance();

            word += juce::String::charToString (c);
        }

        return word;
    }

    bool isTrue (const juce::String& value)
    {
        return value == "true";
    }
}

namespace DesktopApplicationFinder
{
    juce::Array<juce::File> applicationFolders()
    {
        return SxProShareApplicationFinder::getApplicationFolders();
    }

    juce::String programPath (const juce::StringPairArray& entry, const juce::File& entryFile)
    {
        // An absent TryExec is empty, hence not absolute, and Exec gets its turn. A bare command
        // such as "app %U" is not absolute either and leads to the entry file's own path.
        for (const auto& candidate : { entry["TryExec"], firstWord (entry["Exec"]) })
            if (juce::File::isAbsolutePath (candidate))
                return candidate;

        return entryFile.getFullPathName();
    }

    std::vector<FoundApplication> findApplications (const juce::Array<juce::File>& folders)
    {
        std::vector<FoundApplication> found;
        juce::StringArray seenIds;

        for (auto& folder : folders)
        {
            for (auto& file : folder.findChildFiles (juce::File::findFiles, true, "*.desktop", juce::File::FollowSymlinks::noCycles))
            {
                // Subfolders become part of the id: "tools/app.desktop" gives "tools-app".
                const auto id = file.getRelativePathFrom (folder).upToLastOccurrenceOf (".desktop", false, false)
                                    .replaceCharacter ('/', '-');

                if (seenIds.contains (id))
                    continue;

                // Recorded before the entry is examined, so that a hidden entry in an earlier
                // folder also suppresses its namesakes in later ones.
                seenIds.add (id);
                const auto entry = readEntry (file);

                if (entry["Type"] != "Application" || isTrue (entry["Hidden"]) || entry["Name"].isEmpty())
                    continue;

                found.push_back ({ entry["Name"], programPath (entry, file), id });
            }
        }

        // The inverted comparison sorts descending; the stable sort keeps equal names in the order
        // they were found.
        std::stable_sort (found.begin(), found.end(), [] (const FoundApplication& a, const FoundApplication& b)
                          { return a.name.compare (b.name) > 0; });
        return found;
    }
}
