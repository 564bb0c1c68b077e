#pragma once

// A drawing medium for the tests: its "strokes" are a stroke image of one
// colour (and a smudge image of another), and it can overwrite its masks
// after the replay so that composition sees hand-picked mask bytes.
#include "TestLayers.h"
#include "layers/drawing/StudioBaseEffect.h"
#include "foundation/SxImageAlphaByte.h"
#include <mutex>

class TestMedium : public StudioBaseEffect
{
public:
    Layer* createInstance() override        { auto* m = new TestMedium(); m->withSmudge = withSmudge; return m; }
    juce::String getDisplayName() override  { return "TestMedium"; }
    bool hasSmudgeMask() override           { return withSmudge; }

    void render (LayerRenderContext& context) override
    {
        StudioBaseEffect::render (context);
        ++renders;

        if (context.inputImage == nullptr)
            return;

        const int w = context.inputImage->width, h = context.inputImage->height;
        auto* strokes = new SxImageRgbaBytes (w, h);
        strokes->fill (strokeColour);
        replaceStrokeImage (strokes);

        if (withSmudge)
        {
            auto* smudged = new SxImageRgbaBytes (w, h);
            smudged->fill (smudgeColour);
            replaceSmudgeImage (smudged);
        }

        const std::lock_guard<std::recursive_mutex> lock (maskLock);

        if (maskOverride >= 0 && mask != nullptr)
            std::memset (mask->pixels, maskOverride, mask->getNumBytes());

        if (smudgeMaskOverride >= 0 && smudgeMask != nullptr)
            std::memset (smudgeMask->pixels, smudgeMaskOverride, smudgeMask->getNumBytes());
    }

    // A smudge stroke that touches nothing, so the smudge blend applies.
    void addHarmlessSmudgeStroke()
    {
        MaskStroke stroke;
        stroke.points.add ({ -5000.0f, -5000.0f });
        stroke.brushSize = 10.0f;
        const std::lock_guard<std::recursive_mutex> lock (maskLock);
        smudgeStrokes.push_back (stroke);
    }

    void setInitialFill (bool fill)
    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);
        initialFill = fill;
    }

    bool withSmudge = false;
    PackedColor strokeColour = packed::make (255, 255, 0, 0);
    PackedColor smudgeColour = packed::make (255, 0, 0, 255);
    int maskOverride = -1;
    int smudgeMaskOverride = -1;
    int renders = 0;
};

// A host whose working image the drawing layers measure their strokes by.
class WorkingImageCallback : public LayerCallback
{
public:
    SxImageRgbaBytes* getWorkingImage() override { return workingImage; }
    void addUndoState() override                 { ++undoStates; }

    SxImageRgbaBytes* workingImage = nullptr;
    int undoStates = 0;
};

inline juce::Array<juce::Point<float>> pointsOf (std::initializer_list<juce::Point<float>> list)
{
    juce::Array<juce::Point<float>> points;

    for (auto p : list)
        points.add (p);

    return points;
}

// Puts the process-wide drawing-layer values back to their start values.
inline void resetSharedDrawingSettings()
{
    auto& shared = StudioBaseEffect::getSharedSettings();
    shared.colorEnhanceLinked = false;
    shared.colorEnhance = 0.3f;
    shared.finishLinked = false;
    shared.finishStrength = 0.3f;
    shared.brushSize = 120.0f;
    shared.paintOnOpacity = 0.75f;
    shared.paintOffOpacity = 1.0f;
    shared.restoreToolRemembered = false;
    shared.eraseToolRemembered = true;
    shared.smudgeToolRemembered = false;
    shared.smudgeRestoreToolRemembered = true;
    StudioBaseEffect::setSharedOverlayName ("Artistic_01");
}
