/*
 * Turns the text of a desktop entry into an argument list, and that list into the command for one
 * file. Reading checks size and encoding, then parsing collects the main group's keys, undoes the
 * string escapes, splits the Exec value and fills the entry only if every check passes. Field
 * codes stay in the stored arguments and are replaced for each file opened, after the splitting,
 * so a path with spaces or quotes remains one argument.
 */
#include "SxDesktopEntry.h"
#include "foundation/UntrustedFileInputStream.h"

namespace
{
    // Characters that must stand inside double quotes on an Exec line.
    bool isReservedOutsideQuotes (juce::juce_wchar c)
    {
        return juce::String ("\t\n'\\><~|&;$*?#()`").containsChar (c);
    }

    bool isTrue (const juce::String& value)
    {
        return value.trim() == "true";
    }

    juce::StringArray splitList (const juce::String& value)
    {
        juce::StringArray list;
        list.addTokens (value, ";", {});
        list.trim();
        list.removeEmptyStrings();
        return list;
    }

    // TryExec names a program that must be there for the entry to count.
    bool programExists (const juce::String& program)
    {
        // An entry without TryExec gets here with an empty string and passes.
        if (program.isEmpty())
            return true;

        if (juce::File::isAbsolutePath (program))
            return juce::File (program).existsAsFile();

        juce::StringArray folders;
        folders.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"), ":", {});

        // Relative folders in PATH are skipped, so the answer does not depend on the current
        // directory.
        for (const auto& folder : folders)
            if (juce::File::isAbsolutePath (folder) && juce::File (folder).getChildFile (program).existsAsFile())
                return true;

        return false;
    }

    // One pass from left to right: inserted text is not scanned again, so a percent sign in the
    // path stays as it is. A lone percent sign at the end is kept too.
    juce::String expandFieldCodes (const juce::String& argument, const juce::String& path, const juce::String& address)
    {
        juce::String result;

        for (int i = 0; i < argument.length(); ++i)
        {
            const auto c = argument[i];

            if (c != '%' || i + 1 >= argument.length())
            {
                result << juce::String::charToString (c);
                continue;
            }

            const auto code = argument[++i];

            if (code == '%')
                result << "%";
            else if (code == 'f' || code == 'F')
                result << path;
            else if (code == 'u' || code == 'U')
                result << address;
            // Every other code (icon, name, location, deprecated ones) is dropped.
        }

        return result;
    }

    // Must step over codes in pairs just as expandFieldCodes does. In "%%f" the first two
    // characters are one code and the f is plain text, so the answer is false.
    bool hasFileFieldCode (const juce::String& argument)
    {
        for (int i = 0; i + 1 < argument.length(); ++i)
        {
            if (argument[i] != '%')
                continue;

            if (juce::String ("fFuU").containsChar (argument[i + 1]))
                return true;

            ++i;    // "%%" is a percent sign, whatever follows it
        }

        return false;
    }
}

// An unknown escape keeps its backslash, because splitExec has its own escapes to undo afterwards.
// A quoted \\$5 in the file becomes \$5 here and $5 there. A single backslash at the end is kept.
juce::String SxDesktopEntry::unescapeValue (const juce::String& value)
{
    juce::String result;

    for (int i = 0; i < value.length(); ++i)
    {
        const auto c = value[i];

        if (c != '\\' || i + 1 >= value.length())
        {
            result << juce::String::charToString (c);
            continue;
        }

        switch (const auto next = value[++i])
        {
            case 's':   result << " ";  break;
            case 'n':   result << "\n"; break;
            case 't':   result << "\t"; break;
            case 'r':   result << "\r"; break;
            case '\\':  result << "\\"; break;
            default:    result << "\\" << juce::String::charToString (next); break;
        }
    }

    return result;
}

// Quoted and bare pieces that touch form one argument: a"b c"d gives "ab cd". An empty result
// stands for every kind of refusal, so callers need only test for that.
juce::StringArray SxDesktopEntry::splitExec (const juce::String& execValue)
{
    juce::StringArray arguments;
    juce::String current;
    // Kept apart from the text in current, so that a pair of quotes with nothing between them
    // still yields an empty argument.
    bool inArgument = false;

    for (int i = 0; i < execValue.length(); ++i)
    {
        const auto c = execValue[i];

        // Only the space separates arguments; a bare tab or newline falls through to the check
        // below and refuses the line.
        if (c == ' ')
        {
            if (inArgument)
                arguments.add (current);

            current.clear();
            inArgument = false;
            continue;
        }

        if (c == '"')
        {
            inArgument = true;

            for (++i;; ++i)
            {
                if (i >= execValue.length())
                    return {};      // an unclosed quote

                const auto q = execValue[i];

                if (q == '"')
                    break;

                // Inside quotes a backslash may only precede a quote, backtick, dollar sign or
                // backslash; before anything else the line is refused.
                if (q == '\\')
                {
                    if (i + 1 >= execValue.length() || ! juce::String ("\"`$\\").containsChar (execValue[i + 1]))
                        return {};

                    current << juce::String::charToString (execValue[++i]);
                    continue;
                }

                current << juce::String::charToString (q);
            }

            continue;
        }

        if (isReservedOutsideQuotes (c) || c < 0x20 || c == 0x7f)
            return {};

        current << juce::String::charToString (c);
        inArgument = true;
    }

    if (inArgument)
        arguments.add (current);

    // A program name that reads as an option is no program.
    if (arguments.isEmpty() || arguments[0].isEmpty() || arguments[0].startsWithChar ('-'))
        return {};

    return arguments;
}

bool SxDesktopEntry::parse (const juce::String& text, const juce::String& id)
{
    *this = {};

    juce::StringArray lines;
    lines.addLines (text);

    juce::StringPairArray values;
    bool inMainGroup = false, sawMainGroup = false;

    for (const auto& rawLine : lines)
    {
        const auto line = rawLine.trimStart();

        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;

        // Once the main group has ended, sawMainGroup stays set, so a second group of the same
        // name is not read.
        if (line.startsWithChar ('['))
        {
            // The main group comes first and once; a later group ends it.
            if (sawMainGroup && inMainGroup)
                inMainGroup = false;
            else if (! sawMainGroup && line.trimEnd() == "[Desktop Entry]")
                inMainGroup = sawMainGroup = true;

            continue;
        }

        if (! inMainGroup || ! line.containsChar ('='))
            continue;

        const auto key = line.upToFirstOccurrenceOf ("=", false, false).trim();

        // Localised keys ("Name[de]") are left to the unlocalised one; the first of a key counts.
        if (key.isEmpty() || key.containsChar ('[') || values.containsKey (key))
            continue;

        // Cut at the first equals sign only, so "Exec=env A=1 app" keeps the value "env A=1 app".
        values.set (key, line.fromFirstOccurrenceOf ("=", false, false).trim());
    }

    // Filled apart from this object, which was cleared at the start and so stays empty when a
    // check below fails.
    SxDesktopEntry entry;
    entry.desktopId = id;
    entry.name = unescapeValue (values["Name"]).trim();
    entry.icon = unescapeValue (values["Icon"]).trim();
    // The string escapes must be undone before splitting, as the quoting rules apply to the
    // unescaped text.
    entry.arguments = splitExec (unescapeValue (values["Exec"]));
    entry.categories = splitList (values["Categories"]);
    entry.mimeTypes = splitList (values["MimeType"]);

    // A missing key reads as an empty string, so an entry without Type is refused. The TryExec
    // lookup stands last, so the disk is searched only for an entry that passes all else.
    if (! sawMainGroup || values["Type"] != "Application" || isTrue (values["Hidden"]) || isTrue (values["NoDisplay"])
         || entry.name.isEmpty() || entry.name.containsAnyOf ("\r\n\t") || entry.arguments.isEmpty()
         || ! programExists (unescapeValue (values["TryExec"]).trim()))
        return false;

    *this = entry;
    return true;
}

bool SxDesktopEntry::read (const juce::File& source, const juce::String& id)
{
    juce::MemoryBlock block;

    // The bytes are checked as UTF-8 before they are turned into a string for parse.
    if (UntrustedFileInputStream::readWhole (source, maxFileBytes, block).isNotEmpty()
         || ! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (block.getData()), (int) block.getSize()))
    {
        *this = {};
        return false;
    }

    if (! parse (block.toString(), id))
        return false;

    // Set after parse, which clears the whole entry first.
    file = source;
    return true;
}

// With the arguments app, --open=%f and %i, the file /tmp/a.png gives app and --open=/tmp/a.png:
// the code is replaced within its argument, and %i expands to nothing and is dropped.
juce::StringArray SxDesktopEntry::getArgumentsToOpen (const juce::File& fileToOpen) const
{
    const auto path = fileToOpen.getFullPathName();
    const auto address = juce::URL (fileToOpen).toString (false);
    juce::StringArray result;
    bool fileGiven = false;

    for (const auto& argument : arguments)
    {
        if (hasFileFieldCode (argument))
        {
            // One file per command: a second code for files is dropped.
            if (fileGiven)
                continue;

            fileGiven = true;
        }

        const auto expanded = expandFieldCodes (argument, path, address);

        // A code standing alone for something the program is not given leaves no empty argument.
        if (expanded.isNotEmpty() || argument.isEmpty())
            result.add (expanded);
    }

    if (! fileGiven)
        result.add (path);

    return result;
}
