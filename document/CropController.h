#pragma once

#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SegmentControllerCallback.h"
#include "foundation/ImageRegion.h"
#include <functional>

class CropInsideComponent;
class SxImageRgbaBytes;
class SxScrollingSegmentController;

// The crop panel: the photo as opened with the crop rectangle editor on it,
// an aspect row ("Custom", "Square") and Apply. Apply and Escape reach the
// listener (the main component) as its Apply button; Escape renames the
// button "cropCancel" first, so a listener tests that name before Apply.
class CropController : public SxComponent,
                       public juce::Button::Listener,
                       public SxControlChangedCallback,
                       public SegmentControllerCallback
{
public:
    CropController();
    ~CropController() override;

    virtual void setCropState (const ImageRegion& fractions, int mode);
    virtual ImageRegion getCropState (int& mode) const;
    void buttonClicked (juce::Button* button) override;
    void segmentSelected (int index, SegmentController* row) override;
    bool keyPressed (const juce::KeyPress& key) override;

    void buildPanel();

    void setListener (SxControlChangedCallback* newListener) noexcept { listener = newListener; }
    SxControlChangedCallback* getListener() const noexcept            { return listener; }
    void setPicture (SxImageRgbaBytes* newPicture) noexcept           { picture = newPicture; }
    SxImageRgbaBytes* getPicture() const noexcept                     { return picture; }
    CropInsideComponent* getEditor() const noexcept                  { return editor; }
    juce::Button* getApplyButton() const noexcept                    { return applyButton; }
    SxScrollingSegmentController* getAspectRow() const noexcept       { return aspectRow; }

    // Asks whether to crop when cropping resets the layers; true to go on.
    // Tests answer for the user.
    std::function<bool()> confirmCrop;

    // The panel opens only on a photo with pixels: the swap copy may be
    // missing or empty.
    static bool canCrop (const SxImageRgbaBytes* photoAsOpened) noexcept;
    // The side of the square panel in a main window of that size.
    static int panelSide (int windowWidth, int windowHeight) noexcept;
    // The photo as opened cut to the fractions (clamped to the photo, stored
    // back clamped), square in square mode (1) with the smaller side winning;
    // null when nothing of it remains.
    static SxImageRgbaBytes* cropPhoto (const SxImageRgbaBytes& photoAsOpened, ImageRegion& fractions, int mode);
    // Whether a report from the panel is its cancellation.
    static bool isCancellation (const juce::Component* sender) noexcept;

private:
    SxControlChangedCallback* listener = nullptr;
    SxImageRgbaBytes* picture = nullptr;
    CropInsideComponent* editor = nullptr;
    juce::ImageButton* applyButton = nullptr;
    SxScrollingSegmentController* aspectRow = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CropController)
};
