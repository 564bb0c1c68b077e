#pragma once

#include <juce_core/juce_core.h>

// The product's factory presets: eight style category folders, each with its
// presets in order. Every preset is a pair of files, "<name>.jpg" (thumbnail)
// and "<name>.pre", listed thumbnail first.
namespace FactoryPresets
{
    struct Folder
    {
        juce::String name;
        juce::StringArray presetNames;
    };

    const juce::Array<Folder>& getFolders();

    // Every factory file as "<folder>/<name>.jpg" and "<folder>/<name>.pre", in order.
    juce::StringArray getRelativeFilePaths();

    // The generated files: "FactoryPresets" beside the program (the build
    // tree) or in the installed tree's share/lumivale.
    juce::File getGeneratedFolder();

    struct InstallResult
    {
        int filesWritten = 0;
        juce::String error;     // empty on success
    };

    // Copies the factory files from source into presetsFolder when force is
    // set or presetsFolder does not exist; makes "User Presets". Each file is
    // written through a temporary file; other files are left alone.
    InstallResult install (const juce::File& source, const juce::File& presetsFolder, bool force);
}
