#include "SxBrushTool.h"
#include "GenericAppDocument.h"
#include "foundation/SxImageAlphaByte.h"
#include "layers/drawing/SxBrush.h"

SxBrushTool::SxBrushTool (const juce::String& componentName, bool shouldErase, const juce::Image& normal,
                          const juce::Image& over, const juce::Image& down)
    : SxTool (componentName, normal, over, down), eraseMode (shouldErase)
{
    rebuildBrush();
}

SxBrushTool::~SxBrushTool() = default;

void SxBrushTool::setBrushSize (float newSize)
{
    brushSize = newSize;
    rebuildBrush();
}

void SxBrushTool::setSoftness (float newSoftness)
{
    softness = newSoftness;
    rebuildBrush();
}

void SxBrushTool::setOpacity (float newStrength)
{
    strength = newStrength;
    rebuildBrush();
}

void SxBrushTool::rebuildBrush()
{
    brush = std::make_unique<SxBrush> ((float) (int) brushSize, softness, strength);
    brush->buildTip();

    // The cursor shows the brush diameter; it only exists while the tool is on.
    if (isActive() && documentView != nullptr)
        updateCursor();
}

int SxBrushTool::getTipWidth() const
{
    const auto* tip = brush != nullptr ? brush->getScaledTip (1.0f) : nullptr;
    return tip != nullptr ? tip->width : (int) brushSize;
}

ImageRegion SxBrushTool::dabSquare (juce::Point<float> p) const
{
    const float pad = (float) (getTipWidth() / 2 + 3);
    return ImageRegion::of (p.x - pad, p.y - pad, p.x + pad, p.y + pad);
}

int SxBrushTool::cursorDiameter (float size, float soft, float viewScale) noexcept
{
    const float reduction = 0.15f * soft;
    const float factor = reduction < 0.0f ? 1.0f : 1.0f - juce::jmin (reduction, 0.15f);
    return (int) ((float) (int) (size * viewScale * factor) * 2.0f);
}

void SxBrushTool::updateCursor()
{
    if (! isActive() || documentView == nullptr)
        return;

    const int d = cursorDiameter (brushSize, softness, documentView->getScale());

    // A tiny picture fitted into a large view has a huge scale: an outline
    // cursor thousands of pixels wide takes seconds to build and is bigger
    // than any screen, so the crosshair stands in for it.
    if (d <= 4 || d > maxCursorDiameter)
    {
        documentView->setMouseCursor (juce::MouseCursor::CrosshairCursor);
        return;
    }

    juce::Image image (juce::Image::ARGB, d, d, true);
    {
        juce::Graphics g (image);
        const juce::Rectangle<float> ring (2.0f, 2.0f, (float) d - 4.0f, (float) d - 4.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 100));
        g.drawEllipse (ring, 4.0f);
        g.setColour (juce::Colours::white);
        g.drawEllipse (ring, 2.0f);
    }

    const int hotSpot = (int) ((float) d * 0.25f + 2.0f);
    // Shown at half its pixel size, so the circle is the brush diameter on screen.
    documentView->setMouseCursor (juce::MouseCursor (image, hotSpot, hotSpot, 2.0f));
}

void SxBrushTool::setActive (bool shouldBeActive)
{
    SxTool::setActive (shouldBeActive);
    updateCursor();
}

ImageRegion unionOfRegions (const ImageRegion& a, const ImageRegion& b) noexcept
{
    if (a.isNoRegion())
        return b;

    if (b.isNoRegion())
        return a;

    return ImageRegion::of (juce::jmin (a.left, b.left), juce::jmin (a.top, b.top),
                            juce::jmax (a.right, b.right), juce::jmax (a.bottom, b.bottom));
}
