#pragma once

#include "SxTool.h"
#include <memory>

class SxBrush;

// A canvas tool that paints with a round brush: its size (diameter in
// document pixels), softness and strength, and whether it erases. Holds the
// brush built from them, the brush-outline cursor and the stroke geometry.
class SxBrushTool : public SxTool
{
public:
    SxBrushTool (const juce::String& componentName, bool eraseMode, const juce::Image& normal = {},
                 const juce::Image& over = {}, const juce::Image& down = {});
    ~SxBrushTool() override;

    virtual void setBrushSize (float newSize);
    virtual void setSoftness (float newSoftness);
    virtual void setOpacity (float newStrength);

    void updateCursor() override;
    void setActive (bool shouldBeActive) override;

    float getBrushSize() const noexcept  { return brushSize; }
    float getSoftness() const noexcept   { return softness; }
    float getOpacity() const noexcept    { return strength; }
    bool isEraseMode() const noexcept    { return eraseMode; }
    SxBrush* getBrush() const noexcept   { return brush.get(); }

    // The brush's tip width at factor 1, in document pixels.
    int getTipWidth() const;
    // The square a dab at p touches: p +- (tip width / 2 + 3).
    ImageRegion dabSquare (juce::Point<float> p) const;

    // The outline cursor's image side and hot spot for a brush size, softness
    // and view scale.
    static int cursorDiameter (float size, float softness, float viewScale) noexcept;
    // The largest outline cursor image; above it the crosshair is shown.
    static constexpr int maxCursorDiameter = 1024;

protected:
    juce::Point<float> lastPoint;
    ImageRegion strokeRegion;
    bool twoPointerGesture = false;

private:
    void rebuildBrush();

    float brushSize = 40.0f;
    float softness = 1.0f;
    float strength = 0.5f;
    const bool eraseMode;
    std::unique_ptr<SxBrush> brush;
};

// The union of two regions; the no-region value is the empty one.
ImageRegion unionOfRegions (const ImageRegion& a, const ImageRegion& b) noexcept;
