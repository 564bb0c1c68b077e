/*
 * Records freehand strokes on a pad and stamps them into a target mask that it does not own.
 * Pointer events add evenly spaced points in pad pixels, stamp them into the mask at the
 * pad-to-mask scale, then refresh the matching part of a display image, which is stretched over
 * the pad when painting. Each stroke carries the size its points were measured in, so the list can
 * be refitted to another pad or to the mask. Without a mask, strokes are still recorded but
 * nothing is stamped.
 */
#include "SxDrawOnCanvasComponent.h"
#include "foundation/BrushStamps.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/SxImageAlphaByte.h"
#include "layers/drawing/SxBrush.h"
#include <algorithm>
#include <cmath>

namespace
{
    void stretchStroke (DrawnStroke& stroke, juce::Point<float> target)
    {
        // The old size is the source for every point, so padSize is replaced only after the loop.
        for (auto& p : stroke.points)
            fitSizeByMode (p, target, stroke.padSize, 1);

        stroke.padSize = target;
    }
}

SxDrawOnCanvasComponent::SxDrawOnCanvasComponent (const juce::String& componentName,
                                                  SxDrawOnCanvasComponentCallback* newListener)
    : SxComponent (componentName),
      listener (newListener),
      brush (std::make_unique<SxBrush> (15.0f, 1.0f, 1.0f))
{
    brush->buildTip();
}

SxDrawOnCanvasComponent::~SxDrawOnCanvasComponent() = default;

//==============================================================================
void SxDrawOnCanvasComponent::setTargetMask (SxImageAlphaByte* mask)
{
    // Null detaches the pad: the strokes stay, but paint then shows only the red fill.
    targetMask = mask;

    if (targetMask != nullptr)
        rebuildDisplay();
}

void SxDrawOnCanvasComponent::setBrushSize (float size)
{
    brush = std::make_unique<SxBrush> ((float) (int) size, 1.0f, 1.0f);
}

void SxDrawOnCanvasComponent::setStrokes (const DrawnStrokes& newStrokes)
{
    strokes = newStrokes;

    // Only the pad's own copy is stretched, and the pad must already have its bounds.
    for (auto& stroke : strokes)
        stretchStroke (stroke, { (float) getWidth(), (float) getHeight() });

    if (targetMask != nullptr)
    {
        rebuildDisplay();
        repaint();
    }
}

void SxDrawOnCanvasComponent::clearDrawing()
{
    // 255 is the blank value, the same fill redrawStrokes starts from.
    if (targetMask != nullptr)
        std::fill (targetMask->pixels, targetMask->pixels + targetMask->getNumBytes(), (uint8_t) 255);

    strokes.clear();

    if (targetMask != nullptr)
    {
        rebuildDisplay();
        repaint();
    }
}

void SxDrawOnCanvasComponent::refreshFromMask()
{
    if (targetMask == nullptr)
        return;

    rebuildDisplay();
    repaint();
}

void SxDrawOnCanvasComponent::rebuildDisplay()
{
    display = targetMask != nullptr && targetMask->hasPixels() ? targetMask->createJuceImage() : juce::Image();
}

void SxDrawOnCanvasComponent::redrawStrokes()
{
    if (targetMask == nullptr || ! targetMask->hasPixels())
        return;

    std::fill (targetMask->pixels, targetMask->pixels + targetMask->getNumBytes(), (uint8_t) 255);
    const juce::Point<float> maskSize ((float) targetMask->width, (float) targetMask->height);

    for (auto& stroke : strokes)
    {
        // From here the stored points are in mask pixels, with padSize to match, so they are
        // stamped without the scale that stampAt applies.
        stretchStroke (stroke, maskSize);
        smoothPolyline (stroke.points, 1.0f);

        for (auto& p : stroke.points)
            eraseBrush (*targetMask, p, *brush, 1.0f);
    }

    rebuildDisplay();
    repaint();
}

//==============================================================================
int SxDrawOnCanvasComponent::getTipWidth()
{
    const auto* tip = brush->getScaledTip (1.0f);
    return tip != nullptr ? tip->width : 0;
}

juce::Point<int> SxDrawOnCanvasComponent::getPadToMaskScale() const noexcept
{
    if (targetMask == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return { 1, 1 };

    // Whole-number division: a 2100 x 750 mask on a 700 x 250 pad gives 3 and 3, so pad point
    // (100, 50) lands on mask pixel (300, 150). This relies on the mask's sides being multiples of
    // the pad's.
    return { targetMask->width / getWidth(), targetMask->height / getHeight() };
}

void SxDrawOnCanvasComponent::stampAt (juce::Point<float> padPoint)
{
    if (targetMask == nullptr || ! targetMask->hasPixels())
        return;

    const auto s = getPadToMaskScale();
    eraseBrush (*targetMask, { padPoint.x * (float) s.x, padPoint.y * (float) s.y }, *brush, 1.0f);
}

void SxDrawOnCanvasComponent::updateDisplayRegion (const ImageRegion& region)
{
    if (targetMask == nullptr || ! targetMask->hasPixels() || ! display.isValid())
        return;

    const auto s = getPadToMaskScale();
    auto r = ImageRegion::of ((float) (int) (region.left * (float) s.x), (float) (int) (region.top * (float) s.y),
                              (float) (int) (region.right * (float) s.x), (float) (int) (region.bottom * (float) s.y));
    // The loops below include right and bottom, so the region is clipped to the last column and
    // row, not to the width and height.
    clipRegionToBounds (r, ImageRegion::of (0.0f, 0.0f, (float) targetMask->width - 1.0f, (float) targetMask->height - 1.0f));

    const juce::Image::BitmapData pixels (display, juce::Image::BitmapData::writeOnly);

    for (int y = (int) r.top; y <= (int) r.bottom; ++y)
    {
        const auto* row = targetMask->getRow (y);

        for (int x = (int) r.left; x <= (int) r.right; ++x)
            pixels.setPixelColour (x, y, juce::Colour (row[x], row[x], row[x]));
    }
}

void SxDrawOnCanvasComponent::refreshAndRepaint (const ImageRegion& region)
{
    updateDisplayRegion (region);
    const int x = (int) region.left, y = (int) region.top;
    // Both edges count: a region from 10 to 20 repaints 11 pixels.
    repaint (x, y, (int) (region.right - region.left + 1.0f), (int) (region.bottom - region.top + 1.0f));
}

//==============================================================================
void SxDrawOnCanvasComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! drawingEnabled)
        return;

    DrawnStroke stroke;
    stroke.padSize = { (float) getWidth(), (float) getHeight() };
    const juce::Point<float> p ((float) e.x, (float) e.y);
    stroke.points.add (p);
    strokes.push_back (std::move (stroke));
    // Stamped at once, so a click without a drag leaves a dot; mouseDrag adds nothing until the
    // pointer is a full spacing away.
    stampAt (p);

    const float half = (float) (getTipWidth() / 2 + 1);
    refreshAndRepaint (ImageRegion::of (p.x - half, p.y - half, p.x + half, p.y + half));
}

void SxDrawOnCanvasComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! drawingEnabled || strokes.empty() || strokes.back().points.isEmpty())
        return;

    auto& stroke = strokes.back();
    // This is the last dab, not the last pointer position, so short moves add up. With a tip 14
    // wide the spacing is 2: from (0, 0) to (5, 0) dabs fall at 2 and 4, and the remaining 1
    // counts towards the next drag.
    const auto last = stroke.points.getLast();
    const juce::Point<float> p ((float) e.x, (float) e.y);
    const int w = getTipWidth();
    const float spacing = (float) w / 7.0f;
    const float half = (float) (w / 2 + 1);
    auto dirty = ImageRegion::of (p.x - half, p.y - half, p.x + half, p.y + half);
    const float d = last.getDistanceFrom (p);

    // Fails when there is no tip, as the width is then 0. It also keeps d above 0 for the division
    // below.
    if (spacing > 0.0f && d >= spacing)
    {
        const int n = (int) juce::jmin (d / spacing, 100000.0f);
        const auto step = (p - last) / d * spacing;

        for (int i = 1; i <= n; ++i)
        {
            const auto q = last + step * (float) i;
            dirty.left = juce::jmin (dirty.left, q.x - half);
            dirty.top = juce::jmin (dirty.top, q.y - half);
            dirty.right = juce::jmax (dirty.right, q.x + half);
            dirty.bottom = juce::jmax (dirty.bottom, q.y + half);
            stroke.points.add (q);
            stampAt (q);
        }
    }

    refreshAndRepaint (dirty);
}

void SxDrawOnCanvasComponent::mouseUp (const juce::MouseEvent&)
{
    if (! drawingEnabled)
        return;

    repaint();

    if (listener != nullptr)
    {
        // The listener gets all strokes so far as a copy, so it can call back into the pad, for
        // instance to clear it, without changing the list it is reading.
        const auto copy = strokes;
        listener->drawingStrokeFinished (this, copy);
    }
}

void SxDrawOnCanvasComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    // The ground colour, seen when there is no mask image to cover it.
    g.fillAll (juce::Colours::red);

    if (targetMask != nullptr && display.isValid())
        g.drawImage (display, getLocalBounds().toFloat());
}
