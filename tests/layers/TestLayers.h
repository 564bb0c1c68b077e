#pragma once

// Small layer kinds for the tests, registered by class name, and hosts that
// record what the layers ask of them. The real drawing layers come later.
#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerManagerCallback.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "maincomponent/GenericAppComponent.h"
#include "document/SxTool.h"
#include <atomic>
#include <optional>
#include <vector>

// Registers every test layer class once.
void registerTestLayers();

// Output = input with each colour channel averaged with "tint"; depends on its input.
class TintTestLayer : public Layer
{
public:
    Layer* createInstance() override        { return new TintTestLayer(); }
    juce::String getDisplayName() override  { return "Tint"; }
    bool rendersWhenHidden() override       { return renderWhenHidden; }
    void saveState (SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void loadState (const SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void render (LayerRenderContext& context) override;

    int tint = 0;
    bool renderWhenHidden = false;
    int renders = 0;
    LayerRenderContext lastContext;
};

// Like a drawing layer: draws its strokes (one opaque column) only when dirty
// and lays them over whatever input it gets at every composition.
class StrokeTestLayer : public Layer
{
public:
    StrokeTestLayer() { dependsOnInput = false; }

    Layer* createInstance() override        { return new StrokeTestLayer(); }
    juce::String getDisplayName() override  { return "Stroke"; }
    void saveState (SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void loadState (const SxPropertySet& dictionary, const LayerStateOptions& options) override;
    SxImageRgbaBytes* getRenderedImage (LayerRenderContext& context) override;

    int column = 0;
    PackedColor color = packed::make (255, 255, 0, 0);
    int strokeDraws = 0;
};

// Like the Paper layer: a canvas layer that publishes "canvasDepth" into the
// manager's settings and, in the second pass, writes its depth into the blue
// channel of the composed picture.
class PaperTestLayer : public Layer
{
public:
    Layer* createInstance() override               { return new PaperTestLayer(); }
    juce::String getDisplayName() override         { return "Paper"; }
    bool isCanvasLayer() override                  { return true; }
    bool postProcessesComposition() override       { return true; }
    void saveState (SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void loadState (const SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void render (LayerRenderContext& context) override;
    SxImageRgbaBytes* postProcessComposition (LayerRenderContext& context) override;

    int depth = 0;
    int secondPasses = 0;

private:
    void publish();
};

// Hands on its input instead of an image of its own.
class PassThroughTestLayer : public Layer
{
public:
    Layer* createInstance() override { return new PassThroughTestLayer(); }
    SxImageRgbaBytes* getRenderedImage (LayerRenderContext& context) override;
};

// Restores a process-wide value shared by every layer of its kind, as linked
// colour enhance does.
class SharedSettingTestLayer : public Layer
{
public:
    Layer* createInstance() override { return new SharedSettingTestLayer(); }
    void saveState (SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void loadState (const SxPropertySet& dictionary, const LayerStateOptions& options) override;

    static int sharedValue;
};

// Renders slowly, so a test can change the stack while a composition runs.
class SlowTestLayer : public Layer
{
public:
    ~SlowTestLayer() override;
    Layer* createInstance() override { return new SlowTestLayer(); }
    void render (LayerRenderContext& context) override;

    juce::WaitableEvent started;
    std::atomic<bool> rendering { false };
    static std::atomic<bool> destroyedWhileRendering;
};

//==============================================================================
// The product's configuration, recording the services the layers ask for.
class RecordingAppComponent : public HeadlessAppComponent
{
public:
    int getMaximumLayerCount() const override     { return maximumLayerCount; }
    void setCurrentTool (SxTool* tool) override;
    SxTool* getCurrentTool() const override       { return currentTool; }
    SxTool* getPanTool() const override           { return panTool; }
    void clearCurrentToolPointers() override      { currentTool = nullptr; ++pointerClears; }
    void renderArea (const ImageRegion& region, bool interactive) override { renderedAreas.push_back (region); }

    int maximumLayerCount = 10;
    SxTool* currentTool = nullptr;
    SxTool* panTool = nullptr;
    int toolSwitches = 0;
    int pointerClears = 0;
    std::vector<ImageRegion> renderedAreas;
};

class RecordingManagerCallback : public LayerManagerCallback
{
public:
    struct Request
    {
        bool showProgress;
        std::optional<ImageRegion> region;
    };

    void renderRequested (bool showProgress, const ImageRegion* region) override;
    float getRenderScale() override  { return renderScale; }
    void selectionChanged() override { ++selectionChanges; }
    void dropBaseImage() override    { ++baseImageDrops; }

    std::vector<Request> requests;
    float renderScale = 1.5f;
    int selectionChanges = 0;
    int baseImageDrops = 0;
};

class RecordingLayerCallback : public LayerCallback
{
public:
    void addUndoState() override { ++undoStates; }
    int undoStates = 0;
};

using OwnedImage = SxOwned<SxImageRgbaBytes>;

// The options of an undo snapshot.
LayerStateOptions undoSnapshotOptions();

// The stack as an undo step records it, with the index of the layer the step
// belongs to as "ActiveUndoLayer".
SxPropertySet writeUndoSnapshot (LayerManager& stack, int activeLayer);

// A small photo whose pixels are easy to work out by hand: pixel (x, y) is
// opaque with red 10 * x, green 10 * y and blue 200.
SxImageRgbaBytes* makeTestPhoto (int width, int height);
