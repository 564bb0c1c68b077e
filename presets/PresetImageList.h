#pragma once

#include "PresetImageListCallback.h"
#include "ui/SxComponent.h"
#include <juce_gui_basics/juce_gui_basics.h>

class PresetImageListButton;
class SxImageComponent;
class SxImageRgbaBytes;
class SxScroller;
class WhiteTurquoiseThickBorderComponent;

// One rendered preview of a preset: the picture and the preset file's full path.
class PresetRenderedCacheImage
{
public:
    PresetRenderedCacheImage (const juce::Image& picture, const juce::String& presetPath)
        : image (picture), name (presetPath) {}
    virtual ~PresetRenderedCacheImage() = default;

    juce::Image image;
    juce::String name;
};

// The row of preset thumbnails in the style browser: one per preset file of
// the shown category (and of the layer-preset folder), favourites first. A
// click applies a preset; a long press or the strip's remove button enters
// delete mode, where each thumbnail has a delete button and a favourite star.
class PresetImageList : public SxComponent,
                        public juce::Button::Listener,
                        public juce::MultiTimer
{
public:
    enum TimerIds
    {
        longPressTimerId = 100,
        rebuildTimerId = 200
    };

    PresetImageList (const juce::String& folderName, bool gridLayout);
    ~PresetImageList() override;

    virtual juce::Array<juce::File> getEffectPresetFiles (const juce::String& sub);
    virtual juce::Array<juce::File> getEffectThumbnailFiles (const juce::String& sub);
    virtual juce::Array<juce::File> getLayerPresetFiles (const juce::String& sub);
    virtual juce::Array<juce::File> getLayerThumbnailFiles (const juce::String& sub);
    // Every preset file the list stands for, sorted; changes no member.
    virtual juce::Array<juce::File> collectPresetNames();
    virtual void setRenderedPreview (const juce::File& preset, const SxImageRgbaBytes* image);
    virtual void setDeleteMode();
    virtual void rebuildThumbnails();
    virtual void createThumbnail (int index, int x, int y);
    void buttonClicked (juce::Button*) override;
    // The folder shown, ending in "/"; empty when the folder name is not one folder's name.
    virtual juce::String getPresetFolder (const juce::String& sub);
    virtual juce::String getLayerPresetFolder (const juce::String& sub);
    void timerCallback (int timerId) override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void modalDismiss() override;
    // Escape leaves delete mode.
    bool keyPressed (const juce::KeyPress&) override;

    void saveFavourites();
    void leaveDeleteMode();
    bool isDeleteModeShowing() const;

    // Lists sorted by file name, case ignored byte by byte.
    static void sortByFileName (juce::Array<juce::File>& files);
    // The favourites stored as "a;b;" (a text after the last ";" is ignored).
    static juce::StringArray parseFavourites (const juce::String& stored);

    juce::String folderName;
    juce::StringArray favourites;
    juce::OwnedArray<PresetRenderedCacheImage> renderedPreviews;
    PresetImageListCallback* callback = nullptr;
    bool enteredByRemoveButton = false;

    // For the strip and tests: what the last rebuild made.
    SxScroller* getScroller() const noexcept                           { return scroller; }
    juce::Component* getContent() const noexcept                       { return content; }
    const juce::Array<PresetImageListButton*>& getThumbnails() const noexcept { return thumbnails; }
    const juce::Array<juce::ImageButton*>& getDeleteButtons() const noexcept  { return deleteButtons; }
    const juce::Array<juce::ImageButton*>& getStars() const noexcept          { return stars; }
    const juce::Array<SxImageComponent*>& getLayerMarkers() const noexcept    { return layerMarkers; }
    const juce::Array<juce::File>& getPresetFiles() const noexcept            { return presetFiles; }
    juce::Component* getSelectionFrame() const noexcept;
    float getThumbnailSize() const noexcept                            { return thumbnailSize; }
    int getLabelHeight() const noexcept                                { return labelHeight; }
    bool isPressConsumed() const noexcept                              { return pressConsumed; }
    juce::ComponentAnimator& getAnimator() noexcept                    { return animator; }

private:
    bool hasWorkingImage() const;
    bool hasDocumentImage() const;
    void deletePreset (int index);
    void toggleFavourite (juce::ImageButton& star, int index);
    juce::Image findPicture (const juce::File& preset) const;
    void setStarImage (juce::ImageButton& star, bool favourite);
    void fadeIn (juce::Component& component);
    void fadeOut (juce::Component& component);
    juce::String centredScrollerBounds() const;

    bool pressConsumed = false;
    bool pressArmed = false;
    SxScroller* scroller = nullptr;
    juce::ComponentAnimator animator;
    juce::Component::SafePointer<WhiteTurquoiseThickBorderComponent> selectionFrame;
    juce::Component* content = nullptr;
    bool rebuildInDeleteMode = false;
    bool rebuildPending = false;
    bool swallowNextRelease = false;
    juce::Array<PresetImageListButton*> thumbnails;
    juce::Array<juce::ImageButton*> deleteButtons;
    juce::Array<juce::ImageButton*> stars;
    juce::Array<SxImageComponent*> layerMarkers;
    juce::Array<juce::File> presetFiles;
    juce::Array<juce::File> thumbnailFiles;
    juce::Array<juce::File> layerPresetFiles;
    juce::Array<juce::File> layerThumbnailFiles;
    float thumbnailSize = 100.0f;
    int labelHeight = 10;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetImageList)
};
