// The document view's zoom ladder, fitting, panning and zoom animation.
#include "GenericAppDocument.h"
#include "SxTool.h"
#include "foundation/SxImageRgbaBytes.h"
#include "ui/EaseValue.h"

float GenericAppDocument::nextZoomInStep (float s) noexcept
{
    for (float step : { 0.125f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 4.0f })
        if (s < step)
            return step;

    return 8.0f;
}

// Here below trails one step behind the loop. For 0.6 the 0.5 step fails and becomes below, then
// 0.75 matches and 0.5 is returned.
float GenericAppDocument::nextZoomOutStep (float s) noexcept
{
    if (s <= 0.25f)
        return 0.125f;

    float below = 0.25f;

    for (float step : { 0.5f, 0.75f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f })
    {
        if (s <= step)
            return below;

        below = step;
    }

    return 16.0f;
}

void GenericAppDocument::setTransform (float newScale, float x, float y) noexcept
{
    scale = newScale;
    offsetX = x;
    offsetY = y;
}

void GenericAppDocument::keepCentreAtScale (float newScale)
{
    keepsFit = false;
    // Must run before scale changes, since getCentredOffsetForScale divides by the current scale.
    const auto centred = getCentredOffsetForScale (newScale);
    scale = newScale;
    offsetX = centred.x;
    offsetY = centred.y;
}

void GenericAppDocument::zoomFinished()
{
    repaint();

    if (currentTool != nullptr)
        currentTool->updateCursor();
}

void GenericAppDocument::zoomOut()
{
    keepCentreAtScale (nextZoomOutStep (scale));
    zoomFinished();
}

void GenericAppDocument::zoomIn()
{
    keepCentreAtScale (nextZoomInStep (scale));
    zoomFinished();
}

// Keeps the document point at the view's centre in place. In a view 800 wide with offsetX 100 and
// scale 1, going to 2 gives 400 + (100 - 400) * 2 = -200, so document x 300 stays at 400.
juce::Point<float> GenericAppDocument::getCentredOffsetForScale (float s) const
{
    const float hw = (float) getWidth() / 2.0f, hh = (float) getHeight() / 2.0f;
    return { hw + (offsetX - hw) / scale * s, hh + (offsetY - hh) / scale * s };
}

void GenericAppDocument::zoomTo (bool animate, float x)
{
    if (mainImage == nullptr)
        return;

    const float target = nextZoomInStep (x);

    if (animate)
    {
        // The animated path centres the whole picture; the direct path below keeps the current
        // centre point and then clamps.
        startZoomAnimation (target, ((float) getWidth() - (float) mainImage->width * target) * 0.5f,
                            ((float) getHeight() - (float) mainImage->height * target) * 0.5f);
        return;
    }

    keepCentreAtScale (target);
    juce::Point<float> none;
    // Even with a zero delta, clampOffsets pulls back offsets that lie past a limit at the new
    // scale.
    clampOffsets (none);
    zoomFinished();
}

void GenericAppDocument::animateZoomAt (juce::Point<float> p, bool animate, float target)
{
    if (! animate)
    {
        zoomTo (false, target);
        return;
    }

    const auto c = getCentredOffsetForScale (target);
    // With r = target / scale, p ends at centre + (p - centre) * r / 2. Doubling therefore holds
    // it still: in a view 800 wide, x 600 ends at 400 + 200 = 600.
    const float k = target / scale * 0.5f;
    const float hw = (float) (getWidth() / 2), hh = (float) (getHeight() / 2);
    startZoomAnimation (target, c.x + (hw - p.x) * k, c.y + (hh - p.y) * k);
}

void GenericAppDocument::fitToView (bool animate)
{
    if (mainImage == nullptr)
        return;

    const auto fit = getFitTransform();

    if (animate)
    {
        startZoomAnimation (fit.scale, fit.x, fit.y);
        // Has to follow startZoomAnimation, which clears this flag.
        animatingToFit = true;
        return;
    }

    setTransform (fit.scale, fit.x, fit.y);
    keepsFit = true;
    zoomFinished();
}

// The tighter axis decides. A 2000 x 1000 picture in a 1000 x 800 view gets min(0.475, 0.76) =
// 0.475 and offsets 25 and 162.5. Callers must rule out a null mainImage first.
GenericAppDocument::FitTransform GenericAppDocument::getFitTransform() const
{
    const float w = (float) mainImage->width, h = (float) mainImage->height;
    const float scale = juce::jmin (0.95f * (float) getWidth() / w, 0.95f * (float) getHeight() / h);
    return { scale, ((float) getWidth() - w * scale) * 0.5f, ((float) getHeight() - h * scale) * 0.5f };
}

void GenericAppDocument::zoomToActualSize()
{
    if (mainImage == nullptr)
        return;

    setTransform (1.0f, ((float) getWidth() - (float) mainImage->width) * 0.5f,
                  ((float) getHeight() - (float) mainImage->height) * 0.5f);
    keepsFit = false;
    zoomFinished();
}

// Keeps a 45-pixel strip of the picture within reach at each edge. Past a limit it writes the
// offset itself and zeroes that part of d, so panBy's later addition leaves the offset on the
// limit. In a view 800 wide, offsetX 700 plus 100 becomes 755.
void GenericAppDocument::clampOffsets (juce::Point<float>& d)
{
    const float limitX = (float) getWidth() - 45.0f, limitY = (float) getHeight() - 45.0f;
    const float w = (float) mainImage->width * scale, h = (float) mainImage->height * scale;

    if (offsetX + d.x >= limitX) { d.x = 0; offsetX = limitX; }
    if (offsetX + d.x + w <= 45.0f) { d.x = 0; offsetX = 45.0f - w; }
    if (offsetY + d.y >= limitY) { d.y = 0; offsetY = limitY; }
    if (offsetY + d.y + h <= 45.0f) { d.y = 0; offsetY = 45.0f - h; }
}

void GenericAppDocument::panBy (juce::Point<float>& d)
{
    if (mainImage == nullptr)
        return;

    clampOffsets (d);
    offsetX += d.x;
    offsetY += d.y;

    if (d.x != 0.0f || d.y != 0.0f)
        keepsFit = false;

    repaint();
}

void GenericAppDocument::startZoomAnimation (float toScale, float toX, float toY)
{
    animFromScale = scale;
    animFromOffsetX = offsetX;
    animFromOffsetY = offsetY;
    animDeltaScale = toScale - scale;
    animDeltaOffsetX = toX - offsetX;
    animDeltaOffsetY = toY - offsetY;
    animStartMs = animElapsedMs = 0;
    animStarted = false;
    animDurationMs = zoomDurationMs;
    keepsFit = animatingToFit = false;
    startTimer (zoomTimerId, 30);
}

void GenericAppDocument::timerCallback (int timerId)
{
    if (timerId != zoomTimerId)
        return;

    // Each tick is a one-shot that is re-armed below only while time remains, so the next interval
    // starts after this frame's work.
    stopTimer (zoomTimerId);
    const auto now = (juce::int32) clock();

    // The first tick is the start, so a slow first frame does not skip the animation.
    if (! animStarted)
    {
        animStartMs = now;
        animStarted = true;
    }

    animElapsedMs = juce::jmin (now - animStartMs, animDurationMs);
    const float t = (float) animElapsedMs, d = (float) animDurationMs;
    scale = easeValue (1, t, animFromScale, animDeltaScale, d);
    // The cast drops fractions towards zero, so animated offsets are whole pixels: 162.5 becomes
    // 162.
    offsetX = (float) (int) easeValue (1, t, animFromOffsetX, animDeltaOffsetX, d);
    offsetY = (float) (int) easeValue (1, t, animFromOffsetY, animDeltaOffsetY, d);
    zoomFinished();

    if (animElapsedMs < animDurationMs)
        startTimer (zoomTimerId, 30);
    else if (animatingToFit)
        keepsFit = true;
}
