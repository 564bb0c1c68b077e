/*
 * Turns brush input into mask coverage and keeps a replayable record of it. Dabs gather in the
 * live stroke buffer through paintMaskDab; finishMaskStroke then merges that buffer into the main
 * or the smudge mask and appends the stroke to the matching list. Edits to the stroke lists and
 * the initial fill happen under maskLock and raise maskGeneration, and the pixels are changed to
 * match what a replay of the strokes gives. Where both locks are held, maskLock is taken before
 * the live stroke's lock.
 */
#include "layers/drawing/StudioBaseEffect.h"
#include "layers/drawing/StudioMaskBuffers.h"
#include "layers/drawing/SxBrush.h"
#include "layers/stack/LayerControls.h"
#include "layers/stack/LayerManager.h"
#include "document/SxBrushLineTool.h"
#include "foundation/BrushStamps.h"
#include "foundation/FloatToInt.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/RegionSpan.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include <cmath>
#include <cstring>

// Editing the masks: the brush tools' strokes, fill, clear and invert, and
// the strokes' rescale when the working image changes size; and the settings
// changes of the layer's controls.
using namespace studiomask;

//==============================================================================
void StudioBaseEffect::invertMask()
{
    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    // Only the recorded state is inverted here; the pixels are left to the caller, as in
    // invertWholeMask. A shown fill with one erasing stroke becomes a hidden fill with one
    // restoring stroke, so a replay gives the opposite mask.
    initialFill = ! initialFill;

    for (auto& stroke : strokes)
        stroke.erase = ! stroke.erase;

    ++maskGeneration;
}

StudioBaseEffect::MaskTool StudioBaseEffect::classifyTool (const SxBrushLineTool* tool, bool eraseFlag) const noexcept
{
    // Left unset on purpose: findMaskTool writes it only when it returns true, and otherwise the
    // erase flag alone decides, which can never yield a smudge kind.
    MaskTool kind;

    if (auto* panel = dynamic_cast<const BrushToolPanel*> (findLayerControls()))
        if (tool != nullptr && panel->findMaskTool (tool, kind))
            return kind;

    return eraseFlag ? MaskTool::erase : MaskTool::restore;
}

bool StudioBaseEffect::isSmudging() const
{
    // During a stroke the kind stored by its first dab counts, whatever tool is current by then;
    // between strokes the panel's current tool decides.
    const auto kind = (MaskTool) paintingTool.load();

    if (painting && (kind == MaskTool::smudge || kind == MaskTool::smudgeRestore))
        return true;

    auto* panel = dynamic_cast<const BrushToolPanel*> (findLayerControls());
    return panel != nullptr && panel->isSmudgeToolCurrent();
}

// The second point and the passed brush are ignored: each dab is stamped on its own at the given
// point, with the tip that paintMaskDab builds.
void StudioBaseEffect::drawBrushSegment (SxBrushLineTool* tool, juce::Point<float> point, juce::Point<float>,
                                         SxBrush*, bool erase)
{
    paintMaskDab (classifyTool (tool, erase), point);
}

void StudioBaseEffect::brushLineFinished (SxBrushLineTool* tool, const juce::Array<juce::Point<float>>& points)
{
    // Without a tool, the stroke is of the kind its dabs were painted as.
    finishMaskStroke (tool != nullptr ? classifyTool (tool, tool->isEraseMode()) : (MaskTool) paintingTool.load(),
                      points);
}

void StudioBaseEffect::paintMaskDab (MaskTool kind, juce::Point<float> point)
{
    const int width = renderedWidth, height = renderedHeight;

    if (width <= 0 || height <= 0)
        return;
    const auto& shared = getSharedSettings();

    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);

        // The masks are made on first use, at the size last rendered; the smudge mask only for a
        // layer that has one.
        if (mask == nullptr)
            mask = newMask (width, height);

        if (hasSmudgeMask() && smudgeMask == nullptr)
            smudgeMask = newMask (width, height);
    }

    // The tip is built once and kept until finishMaskStroke drops it, so a new size takes effect
    // with the next stroke. A size of 40.7 gives a tip of 40.
    if (brush == nullptr)
    {
        brush = std::make_unique<SxBrush> ((float) truncToInt (shared.brushSize), 1.0f, 1.0f);
        brush->buildTip();
    }

    // The first dab fixes the kind for the whole stroke; later dabs read it back and ignore their
    // own argument.
    if (! painting)
        paintingTool = (int) kind;

    kind = (MaskTool) paintingTool.load();

    if (kind == MaskTool::smudge || kind == MaskTool::smudgeRestore)
        prepareSmudgeImage();

    {
        auto& live = liveStroke();
        const std::lock_guard<std::mutex> lock (live.lock);

        // A buffer left from another image size cannot take dabs in the present coordinates, so it
        // is replaced.
        if (live.buffer == nullptr || live.buffer->width != width || live.buffer->height != height)
        {
            releaseAndClear (live.buffer);
            live.buffer = newMask (width, height);
        }

        // Dabs go in at 255 whatever the opacity setting; finishMaskStroke applies the opacity
        // once to the whole stroke.
        if (live.buffer != nullptr)
            stampBrush (*live.buffer, point, 255, *brush);

        painting = true;
    }

    // Only the dab's surroundings are redrawn: size 40 at (100, 60) gives x 80 to 120 and y 40 to
    // 80, cut to the image. The locks are released by now.
    const float half = shared.brushSize / 2.0f;
    auto box = ImageRegion::of (point.x - half, point.y - half, point.x + half, point.y + half);
    clipRegionToBounds (box, boundsOf (width, height));
    renderRegionNow (box, true);
}

void StudioBaseEffect::finishMaskStroke (MaskTool kind, const juce::Array<juce::Point<float>>& points)
{
    painting = false;
    const int width = renderedWidth, height = renderedHeight;

    if (width <= 0 || height <= 0)
        return;

    const auto& shared = getSharedSettings();
    // Restore and smudge add coverage with the paint-on opacity; erase and smudge-restore take it
    // away with the paint-off opacity and are recorded as erasing.
    const bool addsCoverage = kind == MaskTool::restore || kind == MaskTool::smudge;
    const bool toSmudge = kind == MaskTool::smudge || kind == MaskTool::smudgeRestore;

    MaskStroke stroke;
    stroke.imageSize = { (float) width, (float) height };
    stroke.brushSize = shared.brushSize;
    stroke.opacity = addsCoverage ? shared.paintOnOpacity : shared.paintOffOpacity;
    stroke.erase = ! addsCoverage;

    for (const auto& p : points)
        if (std::isfinite (p.x) && std::isfinite (p.y))
            stroke.points.add (p);

    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);
        auto& live = liveStroke();
        const std::lock_guard<std::mutex> liveLock (live.lock);

        if (! stroke.points.isEmpty())
        {
            // The scaled buffer is merged only if both sizes agree. The stroke is listed either
            // way, so a replay still includes it.
            auto* target = toSmudge ? smudgeMask : mask;
            auto* buffer = live.buffer;

            if (target != nullptr && buffer != nullptr && target->width == buffer->width && target->height == buffer->height)
            {
                const RegionSpan whole { 0, 0, buffer->width - 1, buffer->height - 1 };
                scaleCoverage (*buffer, whole, stroke.opacity);
                mergeCoverage (*target, *buffer, whole, stroke.erase);
            }

            (toSmudge ? smudgeStrokes : strokes).push_back (std::move (stroke));
            ++maskGeneration;
        }

        // Emptied even when no usable point was left, or the next stroke would start with this
        // one's dabs.
        if (live.buffer != nullptr)
            std::memset (live.buffer->pixels, 0, live.buffer->getNumBytes());
    }

    brush.reset();
    addUndoState();
}

//==============================================================================
void StudioBaseEffect::fillMask (bool shown)
{
    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);

        if (mask != nullptr)
            std::memset (mask->pixels, shown ? 255 : 0, mask->getNumBytes());

        // With the list emptied, the fill alone describes the mask, so a replay gives the same
        // even result as the pixels set above. Smudge strokes are kept.
        initialFill = shown;
        strokes.clear();
        ++maskGeneration;
    }

    renderAllNow (true);
    addUndoState();
}

void StudioBaseEffect::invertWholeMask()
{
    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);

        if (mask != nullptr)
            mask->invert();

        // Takes maskLock a second time, which the recursive mutex allows; pixels and strokes thus
        // flip under one hold.
        invertMask();
    }

    renderAllNow (true);
    addUndoState();
}

void StudioBaseEffect::clearSmudgeMask()
{
    if (! hasSmudgeMask())
        return;

    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);

        if (smudgeMask != nullptr)
            std::memset (smudgeMask->pixels, 0, smudgeMask->getNumBytes());

        // The next replay must agree with the cleared mask.
        initialFill2 = false;
        smudgeStrokes.clear();
        ++maskGeneration;
    }

    renderAllNow (true);
}

//==============================================================================
void StudioBaseEffect::rescaleAllStrokes (juce::Point<float> source, juce::Point<float> target)
{
    // Written as a negated comparison so that a NaN source size is refused along with zero and
    // negative ones, before the division below.
    if (! (source.x > 0.0f) || ! (source.y > 0.0f) || ! std::isfinite (target.x) || ! std::isfinite (target.y))
        return;

    brush.reset();

    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    // The brush size follows the width ratio alone: from 1000 to 2000 wide, a brush of 40 becomes
    // 80.
    const float factor = target.x / source.x;

    for (auto* list : { &strokes, &smudgeStrokes })
    {
        for (auto& stroke : *list)
        {
            stroke.brushSize *= factor;

            for (auto& p : stroke.points)
                fitSizeByMode (p, target, source, 1);

            stroke.imageSize = target;
        }
    }

    ++maskGeneration;
}

void StudioBaseEffect::rescaleStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to)
{
    Layer::rescaleStrokes (from, to);

    if (from != nullptr && to != nullptr)
        rescaleAllStrokes ({ (float) from->width, (float) from->height }, { (float) to->width, (float) to->height });
}

void StudioBaseEffect::rescaleStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleStrokesInverse (a, b);

    // The sizes are passed in swapped order, so strokes go from b's size back to a's.
    if (a != nullptr && b != nullptr)
        rescaleAllStrokes ({ (float) b->width, (float) b->height }, { (float) a->width, (float) a->height });
}

//==============================================================================
void StudioBaseEffect::finishControlChange()
{
    refreshControls();
    addUndoState();
    requestRender (nullptr);
}

void StudioBaseEffect::setLinkState (bool colourEnhanceLink, bool linked)
{
    auto& shared = getSharedSettings();

    if (colourEnhanceLink)
    {
        shared.colorEnhanceLinked = linked;

        // Linking copies this layer's value into the shared setting, so its own look carries over
        // to the others; unlinking leaves the shared value as it was.
        if (linked)
            shared.colorEnhance = colorEnhance;
    }
    else
    {
        shared.finishLinked = linked;

        if (linked)
        {
            shared.finishStrength = overlayStrength;
            setSharedOverlayName (getOverlayTextureFileName());
        }
    }

    if (layerManager != nullptr)
        layerManager->markAllLayersDirty();
}
