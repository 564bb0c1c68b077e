#pragma once

#include "FactoryPresets.h"
#include <juce_core/juce_core.h>

// The product's preset folders on disk and the operations on them.
namespace PresetFolders
{
    const juce::String productName = "Lumivale";

    // ~/.config/Lumivale
    juce::File getProductFolder();
    // ~/.config/Lumivale/EffectPresets
    juce::File getEffectPresetsFolder();
    // The folder of one style category; the empty File when the name is not one folder's name.
    juce::File getCategoryFolder (const juce::String& categoryFolderName);

    // The category folders (not hidden), sorted by name, case ignored.
    juce::Array<juce::File> findCategoryFolders();
    // The presets of one folder (".pre" and ".prel"), sorted by name, case ignored.
    juce::Array<juce::File> findPresetFiles (const juce::File& categoryFolder);

    // The setting "LastCategory": the index of the last chosen category.
    int getLastCategory();
    void setLastCategory (int index);

    // Installs the generated factory presets when the presets folder is
    // missing; with force, restores changed factory files. User presets stay.
    // Answers the number of files written and, when the factory files are
    // missing or cannot be written, why.
    FactoryPresets::InstallResult installFactoryPresets (bool force);
    FactoryPresets::InstallResult restoreFactoryPresets();

    // Deletes every file not hidden, at any depth, then every folder not
    // hidden, of the given folder, which must be the product's own presets
    // folder below HOME (a symbolic link is never followed out of it).
    // Answers false, deleting nothing, for any other folder.
    bool clearOldPresets (const juce::File& folder);
}
