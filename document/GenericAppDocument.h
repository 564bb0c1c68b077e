#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "foundation/ImageRegion.h"

class SxImageRgbaBytes;
class SxTool;

// The one view of the working picture: shows it at a zoom scale and pan
// offset over a drop shadow, a checkerboard and the user's background colour,
// with an optional overlay picture, and hands pointer input to the current
// canvas tool. A document point p is drawn at p * scale + offset.
class GenericAppDocument : public juce::Component,
                           public juce::Button::Listener,
                           public juce::MultiTimer
{
public:
    GenericAppDocument();
    ~GenericAppDocument() override;

    // The image setters may be called from render threads.
    virtual void setRenderedImage (SxImageRgbaBytes* image);
    virtual void setOverlayImage (SxImageRgbaBytes* image, const ImageRegion* changed = nullptr);
    virtual ImageRegion getDocumentBounds() const;
    virtual ImageRegion getImageRectInView() const;
    virtual float getSizeFactor() const;
    virtual juce::Point<float> getDocumentSize() const;
    virtual void setDocumentImage (SxImageRgbaBytes* image);
    virtual void updateImageRegion (const ImageRegion& region);
    virtual void zoomOut();
    virtual void zoomIn();
    virtual void zoomTo (bool animate, float scale);
    virtual juce::Point<float> getCentredOffsetForScale (float newScale) const;
    virtual void animateZoomAt (juce::Point<float> viewPoint, bool animate, float targetScale);
    virtual void fitToView (bool animate);
    virtual void zoomToActualSize();
    virtual void panBy (juce::Point<float>& delta);

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    juce::Point<float> documentToView (juce::Point<float> p) const noexcept;
    juce::Point<float> viewToDocument (juce::Point<float> p) const noexcept;
    ImageRegion documentRectToView (const ImageRegion& r) const noexcept;
    juce::Array<juce::MouseEvent> getActivePointers() const     { return activePointers; }

    SxTool* getCurrentTool() const noexcept                 { return currentTool; }
    void setCurrentTool (SxTool* tool) noexcept             { currentTool = tool; }
    void setToolOverlaySuppressed (bool suppressed) noexcept { toolOverlaySuppressed = suppressed; }
    bool isToolOverlaySuppressed() const noexcept           { return toolOverlaySuppressed; }
    SxImageRgbaBytes* getMainImage() const noexcept         { return mainImage; }
    void replaceMainImage (SxImageRgbaBytes* image) noexcept { mainImage = image; }

    float getScale() const noexcept                         { return scale; }
    juce::Point<float> getOffset() const noexcept           { return { offsetX, offsetY }; }
    // Places the picture directly (no clamp, no repaint): tools and tests.
    void setTransform (float newScale, float x, float y) noexcept;
    bool isAnimating() const                                { return isTimerRunning (zoomTimerId); }

    // The arithmetic of the view, free of any component.
    static float nextZoomInStep (float s) noexcept;
    static float nextZoomOutStep (float s) noexcept;
    // The picture rectangle (inclusive right and bottom) of a W x H picture at
    // the scale, before the offsets are added.
    static ImageRegion pictureRectAtScale (int width, int height, float scale) noexcept;
    // The view rectangle to repaint for a changed document region.
    static juce::Rectangle<int> viewRectForRegion (const ImageRegion& r, float scale, float offsetX, float offsetY) noexcept;

    // The clock of the zoom animation (milliseconds); tests inject their own.
    std::function<juce::uint32()> clock;

    static constexpr int zoomTimerId = 100;
    static constexpr int zoomDurationMs = 400;

private:
    struct DisplayCopy;
    void refreshDisplay (juce::Image& display, const SxImageRgbaBytes& image, const ImageRegion* region);
    void forward (void (SxTool::*handler) (const juce::MouseEvent&), const juce::MouseEvent& e);
    void startZoomAnimation (float toScale, float toX, float toY);
    void keepCentreAtScale (float newScale);
    // Scale and offsets that show the whole picture at 95 % of the view, centred.
    struct FitTransform { float scale, x, y; };
    FitTransform getFitTransform() const;
    void zoomFinished();
    void paintShadow (juce::Graphics& g, int left, int top, int right, int bottom);
    void paintBackground (juce::Graphics& g, juce::Rectangle<int> area);
    void clampOffsets (juce::Point<float>& delta);

    SxTool* currentTool = nullptr;
    float scale = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
    SxImageRgbaBytes* mainImage = nullptr;
    juce::Image mainDisplay;
    SxImageRgbaBytes* renderedImage = nullptr;
    juce::Image renderedDisplay;
    SxImageRgbaBytes* overlayImage = nullptr;
    juce::Image overlayDisplay;
    juce::ImageComponent* placeholder = nullptr;
    bool toolOverlaySuppressed = false;
    juce::Array<juce::MouseEvent> activePointers;
    bool pressClosedMenu = false;

    float animFromScale = 0, animFromOffsetX = 0, animFromOffsetY = 0;
    float animDeltaScale = 0, animDeltaOffsetX = 0, animDeltaOffsetY = 0;
    juce::int32 animStartMs = 0, animElapsedMs = 0, animDurationMs = 0;
    bool animStarted = false;
    float previousWidth = 0, previousHeight = 0;
    // Set while the picture is shown as fitted and left alone since; the panels
    // that slide in at start-up resize the view after a photo was fitted.
    bool keepsFit = false, animatingToFit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericAppDocument)
};
