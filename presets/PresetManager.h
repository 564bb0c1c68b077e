#pragma once

#include "PresetImageListCallback.h"
#include "PresetManagerCallback.h"
#include "PresetSegmentControllerCallback.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"
#include "ui/SxScrollerCallback.h"

class PresetImageList;
class PresetSegmentController;
class SxColorComponent;
class SxImageRgbaBytes;
class SxScroller;

// The style browser strip along the bottom of the main window: a header with
// the hide, save-preset, delete-mode and randomize buttons, a scrolling row
// of preset category tiles between two arrows, and the thumbnail list of the
// chosen tile's presets. It slides down out of the window and back up; the
// user setting "PresetManagerOpened" remembers which. Here the tiles are the
// effects of the current style category; PresetManagerCategory takes them
// from the category folders on disk.
class PresetManager : public SxComponent,
                      public PresetImageListCallback,
                      public PresetSegmentControllerCallback,
                      public juce::Button::Listener,
                      public juce::MultiTimer,
                      public SxScrollerCallback,
                      private juce::ComponentListener
{
public:
    enum TimerIds
    {
        hideTimerId = 200,
        showTimerId = 201,
        tileTimerId = 350,
        styleTimerId = 351
    };

    PresetManager();
    ~PresetManager() override;

    virtual void selectStyleCategory (int index);
    virtual void selectPresetCategoryByName (const juce::String& name);
    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button*) override;
    void presetClicked (const juce::File& presetFile) override;
    void presetsChanged (const juce::File& presetFile) override;
    virtual juce::String getEffectPresetFolder();
    virtual juce::String getLayerPresetFolder();
    virtual void setRenderedPreview (const juce::File& presetFile, const SxImageRgbaBytes* picture);
    void categoryTileChosen (int index, PresetSegmentController* row, juce::Button* button) override;
    void visibleAreaChanged (SxScroller* scroller, const juce::Rectangle<int>& area) override;
    virtual juce::StringArray getPresetCategoryNames();
    virtual void buildCategoryController();
    virtual void buildPanel();
    virtual void selectPresetCategory (int index);

    void setEnabled (bool shouldBeEnabled) override;
    void resized() override;
    void modalDismiss() override;

    void setTitleText (const juce::String& text);
    void leaveDeleteMode();
    // With at least two style categories, outside the plug-in host's editor.
    bool hasCategoryHeader() const;

    // Where a view starting at viewX must start so that the whole tile shows,
    // moving as little as it can: a tile already in view keeps it where it is,
    // so the tile under the pointer stays there.
    static int revealPosition (int viewX, int viewWidth, int tileX, int tileWidth);
    // The widest row of whole tiles that fits the space: the row never ends in half a tile.
    static int wholeTilesWidth (int space, int tileWidth);

    PresetManagerCallback* callback = nullptr;

    PresetImageList* getImageList() const noexcept           { return imageList; }
    PresetSegmentController* getTileRow() const noexcept     { return tileRow; }
    SxScroller* getTileScroller() const noexcept             { return tileScroller; }
    juce::Component* getTileContent() const noexcept         { return tileContent; }
    juce::Button* getShowButton() const noexcept             { return showButton; }
    juce::Component* findStripChild (const juce::String& name) const;
    bool isStripEnabled() const noexcept                     { return enabled; }
    EaseComponentAnimator& getAnimator() noexcept            { return animator; }

protected:
    // The list the build makes; the category strip makes its own kind.
    virtual PresetImageList* createImageList();
    // The tile images of the current look.
    void addTilesFor (PresetSegmentController& row, const juce::StringArray& names) const;
    void createTileRow (const juce::StringArray& names);
    void placeTileScroller();
    void placeStyleScroller();
    // The list first shows firstFolderName when one is given.
    void buildStrip (const juce::StringArray& tileNames, bool categoryStrip, const juce::String& firstFolderName = {});
    bool liesBelowParent() const;
    void hideStrip();
    void showStrip();
    void finishMove (bool hidden);
    void centreScrollerOn (SxScroller& scroller, juce::Button& tile);
    // Scrolls only as far as the tile needs to show whole; false when it already does.
    bool revealInScroller (SxScroller& scroller, juce::Button& tile);

    SxColorComponent* background = nullptr;
    SxComponent* insidePanel = nullptr;
    SxComponent* scrollerParent = nullptr;
    SxScroller* tileScroller = nullptr;
    juce::Component* tileContent = nullptr;
    PresetSegmentController* tileRow = nullptr;
    juce::ImageButton* leftArrow = nullptr;
    juce::ImageButton* rightArrow = nullptr;
    PresetImageList* imageList = nullptr;
    juce::ImageButton* hideButton = nullptr;
    // A child of the main component, which owns it.
    juce::Component::SafePointer<juce::ImageButton> showButton;
    juce::ImageButton* saveButton = nullptr;
    juce::ImageButton* deleteModeButton = nullptr;
    juce::ImageButton* randomizeButton = nullptr;
    SxColorComponent* styleRowParent = nullptr;
    SxScroller* styleScroller = nullptr;
    PresetSegmentController* styleRow = nullptr;
    juce::Button* styleMenuButton = nullptr;
    EaseComponentAnimator animator;
    bool enabled = true;
    bool built = false;

    static constexpr int tileRowHeight = 28;

private:
    // The strip's resized comes before its children take their new sizes: the rows
    // are placed again once the frames they are measured against have followed.
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
