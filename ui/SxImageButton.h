#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "SxUpdateComponent.h"

// JUCE's image button, named at construction. setImages keeps a copy of the
// drawing options (JUCE keeps its own private) so that subclasses can place
// the image their own way.
class SxImageButton : public juce::ImageButton,
                      public SxUpdateComponent
{
public:
    explicit SxImageButton (const juce::String& name);

    void setImages (bool resizeButtonNowToFitThisImage, bool rescaleImagesWhenButtonSizeChanges,
                    bool preserveImageProportions,
                    const juce::Image& normalImage, float imageOpacityWhenNormal, juce::Colour overlayColourWhenNormal,
                    const juce::Image& overImage, float imageOpacityWhenOver, juce::Colour overlayColourWhenOver,
                    const juce::Image& downImage, float imageOpacityWhenDown, juce::Colour overlayColourWhenDown,
                    float hitTestAlphaThreshold = 0.0f);

    void refreshFromModel() override {}

    // A button whose toggle state mirrors a model flag (and whose images
    // already show that flag) keeps its down image for presses only.
    void setToggleShowsDownImage (bool shouldShow) noexcept { toggleShowsDownImage = shouldShow; }

    void paintButton (juce::Graphics&, bool isOver, bool isDown) override;

    // JUCE's placement: the image as large as fits, centred.
    static juce::Rectangle<int> centredFitPlacement (int iw, int ih, int w, int h);

protected:
    // Where a proportion-keeping image of iw x ih goes in a w x h button.
    using ProportionalPlacement = juce::Rectangle<int> (*) (int iw, int ih, int w, int h);

    // Draws the current image as JUCE does, except that rescaled images that
    // keep their proportions are placed by the given rule.
    void paintImagePlacedBy (juce::Graphics&, bool isOver, bool isDown, ProportionalPlacement placement);
    bool hitTest (int x, int y) override;

private:
    bool rescaleImages = false, preserveProportions = true;
    float normalOpacity = 1.0f, overOpacity = 1.0f, downOpacity = 1.0f;
    juce::Colour normalOverlay, overOverlay, downOverlay;
    float alphaThreshold = 0.0f;
    bool toggleShowsDownImage = true;
    juce::Rectangle<int> drawnImageBounds;
};
