#pragma once

#include <juce_core/juce_core.h>

// One application as a ".desktop" file of the XDG data folders describes it:
// the stand-in for an application bundle. The file comes from outside, so a
// line that breaks the format's rules refuses the whole entry, and its Exec
// line becomes an argument list that is started directly, never by a shell.
class SxDesktopEntry
{
public:
    // Reads the "[Desktop Entry]" group of the text. False (and the entry
    // left empty) when it is no application that can be started: another
    // type, hidden, without name or with an Exec line that breaks the rules.
    bool parse (const juce::String& text, const juce::String& desktopId);

    // The file read whole (regular files up to maxFileBytes only), then parse.
    bool read (const juce::File& file, const juce::String& desktopId);

    // The Exec value split into arguments (quoting undone, field codes kept);
    // empty when the value breaks the quoting rules or uses a reserved
    // character outside quotes.
    static juce::StringArray splitExec (const juce::String& execValue);

    // The string escapes of the format (\s \n \t \r \\) undone.
    static juce::String unescapeValue (const juce::String& value);

    // The command that opens the file: %f and %F stand for its path, %u and
    // %U for its file address, %% for a percent sign; other field codes are
    // dropped. Without a field code for files the path goes last.
    juce::StringArray getArgumentsToOpen (const juce::File& fileToOpen) const;

    juce::String desktopId;         // "org.gnome.Shotwell" (the file name inside the folders, without ".desktop")
    juce::String name;              // the unlocalised Name
    juce::String icon;              // an icon name of the theme, or an absolute path
    juce::StringArray arguments;    // the Exec line split, field codes still in place
    juce::StringArray categories;
    juce::StringArray mimeTypes;
    juce::File file;

    static constexpr juce::int64 maxFileBytes = 64 * 1024;
};
