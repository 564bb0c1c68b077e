/*
 * Fills the browser strip from the category folders: their names give the tiles, and the chosen
 * tile's index picks the folder the image list shows. A click enters categoryTileChosen, which
 * brings the tile into view, has selectPresetCategory switch the list and then reports to the
 * callback. Display names serve the tiles alone, while paths and the list use real folder names,
 * so both sets of names must keep the same order.
 */
#include "PresetManagerCategory.h"
#include "PresetFolders.h"
#include "PresetImageListCategory.h"
#include "PresetSegmentController.h"
#include "ui/SxScroller.h"

juce::StringArray PresetManagerCategory::getCategoryFolderNames()
{
    juce::StringArray names;

    for (const auto& folder : PresetFolders::findCategoryFolders())
        names.add (folder.getFileName());

    return names;
}

juce::String PresetManagerCategory::getCategoryDisplayName (const juce::String& folderName)
{
    // The last dot counts, but not a leading one: "Pop.Art.fx" gives "Pop.Art", while ".fx" (dot
    // 0) and "Pop" (dot -1) stay whole.
    const int dot = folderName.lastIndexOfChar ('.');
    return dot > 0 ? folderName.substring (0, dot) : folderName;
}

juce::StringArray PresetManagerCategory::getCategoryDisplayNames (const juce::StringArray& folderNames)
{
    juce::StringArray names;

    for (const auto& folderName : folderNames)
        names.add (getCategoryDisplayName (folderName));

    return names;
}

juce::StringArray PresetManagerCategory::getPresetCategoryNames()
{
    return getCategoryDisplayNames (getCategoryFolderNames());
}

PresetImageList* PresetManagerCategory::createImageList()
{
    return new PresetImageListCategory ("presetImageList", false);
}

juce::String PresetManagerCategory::getEffectPresetFolder()
{
    if (imageList == nullptr)
        return {};

    const auto folder = PresetFolders::getCategoryFolder (imageList->folderName);
    // The empty File has an empty path, so without this test the result would be "/", the root
    // folder.
    return folder == juce::File() ? juce::String() : folder.getFullPathName() + "/";
}

void PresetManagerCategory::buildPanel()
{
    // Once the strip is built, a further call just refreshes the thumbnails and leaves the tile
    // row alone.
    if (imageList != nullptr && tileRow != nullptr)
    {
        imageList->rebuildThumbnails();
        return;
    }

    // The list shows the first category's real folder, whatever its tile says.
    const auto folders = getCategoryFolderNames();
    const auto names = getCategoryDisplayNames (folders);
    buildStrip (names.isEmpty() ? juce::StringArray (fallbackCategory) : names, true,
                folders.isEmpty() ? juce::String (fallbackCategory) : folders[0]);
}

void PresetManagerCategory::selectPresetCategory (int index)
{
    const auto folders = getCategoryFolderNames();

    if (imageList == nullptr || tileRow == nullptr)
        buildPanel();

    tileRow->selectTile (index);

    // With no category folders the strip holds the fallback tile alone: index 0 is then out of
    // range and the list keeps its folder name.
    if (juce::isPositiveAndBelow (index, folders.size()))
        imageList->folderName = folders[index];

    imageList->rebuildThumbnails();
}

void PresetManagerCategory::selectPresetCategoryByName (const juce::String&)
{
}

void PresetManagerCategory::categoryTileChosen (int index, PresetSegmentController* row, juce::Button* button)
{
    if (! enabled || button == nullptr)
        return;

    if (row == tileRow)
    {
        // A tile in view is chosen where it is: a scroll would slide its neighbour under the pointer.
        if (tileScroller != nullptr)
            revealInScroller (*tileScroller, *button);

        selectPresetCategory (index);

        if (callback != nullptr)
            callback->previewsInvalidated();
    }
    else if (row == styleRow && row != nullptr)
    {
        if (callback != nullptr)
            callback->chooseCategory (index, 0, true);
    }
}
