/*
 * Builds a row of image tiles and keeps one of them marked as selected. The owner calls addTile
 * for each tile and then buildTiles, which lays them out, labels them and selects the first. A
 * click arrives in buttonClicked, moves the selection through selectTile and goes on to the
 * listener. The selected tile's own images are kept aside in the saved fields until the selection
 * leaves it.
 */
#include "PresetSegmentController.h"
#include "ui/ColorComponent.h"

namespace
{
    const char* const labelID = "SxTiledButtonsLabel";
}

PresetSegmentController::PresetSegmentController (bool isCentred)
    : centred (isCentred)
{
}

PresetSegmentController::~PresetSegmentController()
{
    // The tile content deletes the tiles; a tile, a plain button, leaves its label.
    for (auto* tile : tiles)
        tile->deleteAllChildren();

    tiles.clear();
    delete tileContent;
}

void PresetSegmentController::setTileImages (juce::ImageButton& tile, const juce::Image& normal,
                                             const juce::Image& over, const juce::Image& down)
{
    // The images stretch to the tile's bounds instead of resizing it, and pixels less than about
    // half opaque do not take the mouse.
    tile.setImages (false, true, false, normal, 1.0f, {}, over, 1.0f, {}, down, 1.0f, {}, 0.5f);
}

void PresetSegmentController::addTile (const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                                       const juce::String& name)
{
    auto* tile = new juce::ImageButton ("newButton");
    setTileImages (*tile, normal, over, down);
    tiles.add (tile);
    tileNames.add (name);
    // The first tile's image sets the width of the whole row: 240 pixels give 120. The height is
    // the row's at this moment, so the row needs its size before tiles are added.
    tileWidth = tiles.getFirst()->getNormalImage().getWidth() / 2;
    tileHeight = getHeight();
}

void PresetSegmentController::buildTiles()
{
    tileContent = new ColorComponent();
    addAndMakeVisible (tileContent);
    sx::setBounds (*tileContent, "0, 0, left + " + juce::String (tileWidth * tiles.size()) + ", top + parent.height");

    for (int i = 0; i < tiles.size(); ++i)
    {
        auto* tile = tiles.getUnchecked (i);
        // The name carries the tile's index, which buttonClicked reads back; renaming a tile would
        // break the selection.
        tile->setName (juce::String (i));
        tile->setBounds (i * tileWidth, 0, tileWidth, tileHeight);
        tile->addListener (this);
        tileContent->addAndMakeVisible (tile);
        tile->toFront (false);

        auto* label = new juce::Label (labelID, tileNames[i]);
        label->setComponentID (labelID);
        label->setFont (juce::Font (13.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, otherTextColour);
        label->setJustificationType (juce::Justification::centred);
        // The label lies over the tile, so it must let clicks through to the button.
        label->setInterceptsMouseClicks (false, false);
        tile->addAndMakeVisible (label);
        label->setSize (190, 23);
        label->setCentreRelative (0.5f, 0.5f);
    }

    if (centred)
        sx::setBounds (*tileContent, "(parent.width / 2) - (width / 2), 0, left + " + juce::String (tiles.size() * tileWidth)
                                         + ", top + parent.height");

    selectTile (0);
}

juce::Label* PresetSegmentController::findLabel (juce::Component& tile)
{
    for (auto* child : tile.getChildren())
        if (child->getComponentID() == labelID)
            return dynamic_cast<juce::Label*> (child);

    return nullptr;
}

void PresetSegmentController::selectTile (int index)
{
    // The old tile gets its images and listener back before anything is saved. Otherwise selecting
    // the same tile twice would save its pressed image as the normal one. Since this also precedes
    // the range check, an index of -1 simply clears the selection.
    if (selectedTile != nullptr)
    {
        setTileImages (*selectedTile, savedNormal, savedOver, savedDown);
        selectedTile->addListener (this);

        if (auto* label = findLabel (*selectedTile))
            label->setColour (juce::Label::textColourId, otherTextColour);

        selectedTile = nullptr;
    }

    if (! juce::isPositiveAndBelow (index, tiles.size()))
        return;

    auto* tile = tiles.getUnchecked (index);
    savedNormal = tile->getNormalImage();
    // A missing over image falls back to the normal one, and a missing pressed image to the over
    // image.
    savedOver = tile->getOverImage().isValid() ? tile->getOverImage() : savedNormal;
    savedDown = tile->getDownImage().isValid() ? tile->getDownImage() : savedOver;
    setTileImages (*tile, savedDown, savedDown, savedDown);

    if (auto* label = findLabel (*tile))
        label->setColour (juce::Label::textColourId, selectedTextColour);

    // Clicks on the selected tile are not reported.
    tile->removeListener (this);
    selectedTile = tile;
}

int PresetSegmentController::getSelectedIndex() const
{
    // Gives -1 when no tile is selected.
    return tiles.indexOf (selectedTile);
}

void PresetSegmentController::buttonClicked (juce::Button* button)
{
    if (! clicksEnabled)
        return;

    const int index = button->getName().getIntValue();
    // The selection moves before the listener hears of it, so the listener already finds the new
    // tile selected and may select it again.
    selectTile (index);

    if (listener != nullptr)
        listener->categoryTileChosen (index, this, button);
}

void PresetSegmentController::setEnabled (bool shouldBeEnabled)
{
    juce::Component::setEnabled (shouldBeEnabled);
    clicksEnabled = shouldBeEnabled;
}
