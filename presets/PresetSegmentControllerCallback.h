#pragma once

namespace juce { class Button; }
class PresetSegmentController;

// Told by a row of category tiles when the user chose another tile.
class PresetSegmentControllerCallback
{
public:
    virtual ~PresetSegmentControllerCallback() = default;

    virtual void categoryTileChosen (int index, PresetSegmentController* row, juce::Button* button) {}
};
