#pragma once

#include "ui/SxComponent.h"
#include "foundation/ImageRegion.h"

class CropController;
class SxImageRgbaBytes;

// The crop panel's picture area: the photo fitted inside a margin, and over
// it the crop rectangle with four corner handles that the user drags (or
// drags inside to move). Fractions are of the picture's spans: 0 its near
// edge, 1 its far edge.
class CropInsideComponent : public SxComponent
{
public:
    explicit CropInsideComponent (CropController* owner);

    virtual void setCropFractions (const ImageRegion& fractions);
    virtual ImageRegion getCropFractions() const;
    virtual void setAspectMode (int mode);
    virtual int getAspectMode() const                  { return aspectMode; }
    virtual float getAspectRatio() const;
    virtual juce::Point<float> constrainSize (juce::Point<float> size) const;
    virtual juce::Point<float> constrainRect (juce::Point<float> size) const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;

    // Computes the picture rectangle and the preview, once.
    void fitPicture();

    // The picture rectangle of a W x H picture in a cw x ch editor.
    static ImageRegion fitPictureRect (int width, int height, float editorWidth, float editorHeight) noexcept;

    ImageRegion getPictureRect() const noexcept  { return picture; }
    ImageRegion getCropRect() const noexcept     { return crop; }
    int getDragMode() const noexcept             { return dragMode; }
    const juce::Image& getPreview() const noexcept { return preview; }

    static constexpr float handleReach = 20.0f;
    static constexpr float minimumSide = 20.0f;

private:
    int pictureWidth() const noexcept  { return (int) (picture.right - picture.left + 1); }
    int pictureHeight() const noexcept { return (int) (picture.bottom - picture.top + 1); }
    // The photo's pixels, which the fractions are applied to; the picture
    // rectangle's without a photo.
    juce::Point<float> photoSize() const noexcept;
    float photoAspect() const noexcept;
    void dragCorner (float px, float py);
    void moveBy (float px, float py);
    void repaintGrown (const ImageRegion& oldCrop);

    CropController* owner;
    juce::Image preview;
    ImageRegion picture = ImageRegion::of (0, 0, 0, 0), crop = ImageRegion::of (0, 0, 0, 0);
    int dragMode = 0;
    int aspectMode = 0;
    juce::Point<float> lastPointer;
};
