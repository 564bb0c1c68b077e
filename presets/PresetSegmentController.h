#pragma once

#include "PresetSegmentControllerCallback.h"
#include "ui/SxComponentAdditions.h"
#include <juce_gui_basics/juce_gui_basics.h>

class ColorComponent;

// A row of equal image tiles with centred labels, one of them selected: the
// selected tile shows its pressed image in every state and a light label and
// ignores clicks; a click on another tile is reported to the listener.
class PresetSegmentController : public juce::Component,
                                public juce::Button::Listener,
                                public SxEnableOverride
{
public:
    explicit PresetSegmentController (bool centred);
    ~PresetSegmentController() override;

    // Tiles are drawn at half the size of their images.
    void addTile (const juce::Image& normal, const juce::Image& over, const juce::Image& down, const juce::String& name);
    void buildTiles();
    // Out of range: no tile is selected.
    void selectTile (int index);

    void buttonClicked (juce::Button*) override;
    void setEnabled (bool shouldBeEnabled) override;
    void paint (juce::Graphics&) override {}

    int getTileWidth() const noexcept                  { return tileWidth; }
    int getNumTiles() const noexcept                   { return tiles.size(); }
    juce::ImageButton* getTile (int index) const       { return tiles[index]; }
    const juce::StringArray& getTileNames() const      { return tileNames; }
    juce::ImageButton* getSelectedTile() const noexcept { return selectedTile; }
    int getSelectedIndex() const;
    static juce::Label* findLabel (juce::Component& tile);

    juce::Colour selectedTextColour { juce::Colours::white };
    juce::Colour otherTextColour { juce::Colour (72, 72, 72) };
    PresetSegmentControllerCallback* listener = nullptr;

private:
    static void setTileImages (juce::ImageButton& tile, const juce::Image& normal, const juce::Image& over, const juce::Image& down);

    bool centred;
    int tileWidth = 0;
    int tileHeight = 0;
    juce::Array<juce::ImageButton*> tiles;
    juce::StringArray tileNames;
    juce::ImageButton* selectedTile = nullptr;
    juce::Image savedNormal, savedOver, savedDown;
    ColorComponent* tileContent = nullptr;
    bool clicksEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSegmentController)
};
