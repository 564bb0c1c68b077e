#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Our stand-in for the system's user defaults: one properties file in the
// product's folder, shared by the whole process.
class SxUserDefaults
{
public:
    static juce::String getString (const juce::String& key, const juce::String& defaultValue = {});
    static void setString (const juce::String& key, const juce::String& value);
    static bool synchronize();

    // Where the file lives; tests point HOME or XDG_CONFIG_HOME elsewhere.
    static juce::File getFile();
    static void reloadForTests();
};
