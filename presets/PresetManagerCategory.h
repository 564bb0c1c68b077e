#pragma once

#include "PresetManager.h"

// The style browser strip of the product: its tiles are the category folders
// under "EffectPresets" (sorted by name, case ignored), each named after its
// folder without the extension, and a tile shows that folder's presets.
class PresetManagerCategory : public PresetManager
{
public:
    PresetManagerCategory() = default;

    void selectPresetCategoryByName (const juce::String& name) override;
    juce::String getEffectPresetFolder() override;
    void categoryTileChosen (int index, PresetSegmentController* row, juce::Button* button) override;
    juce::StringArray getPresetCategoryNames() override;
    void buildPanel() override;
    void selectPresetCategory (int index) override;

    // The category folders' real names, in the tiles' order.
    static juce::StringArray getCategoryFolderNames();
    // A folder's name without its extension: up to its last "." after the first character.
    static juce::String getCategoryDisplayName (const juce::String& folderName);
    static juce::StringArray getCategoryDisplayNames (const juce::StringArray& folderNames);

    static constexpr const char* fallbackCategory = "User Presets";

protected:
    PresetImageList* createImageList() override;
};
