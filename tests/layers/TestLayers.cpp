/*
 * Implements the test layers and the recording hosts, so that a test can see when the layer stack
 * draws, restores or frees a layer. Layers with a setting let the base class save and load first
 * and then add one integer of their own, which falls back to 0 when its key is missing. Pixels
 * come from plain integer arithmetic on the input picture, and counters such as renders,
 * strokeDraws and secondPasses tell how often a stage ran. sharedValue and destroyedWhileRendering
 * belong to the whole process, so they carry over between tests unless a test resets them.
 */
#include "TestLayers.h"
#include "layers/stack/LayerRegistry.h"
#include <mutex>

int SharedSettingTestLayer::sharedValue = 0;
std::atomic<bool> SlowTestLayer::destroyedWhileRendering { false };

void registerTestLayers()
{
    // Fixtures may call this repeatedly, even from several threads; the flag lets the registration
    // run once per process.
    static std::once_flag once;
    std::call_once (once, []
    {
        registerLayerPrototype (new TintTestLayer());
        registerLayerPrototype (new StrokeTestLayer());
        registerLayerPrototype (new PaperTestLayer());
        registerLayerPrototype (new PassThroughTestLayer());
        registerLayerPrototype (new SharedSettingTestLayer());
        registerLayerPrototype (new SlowTestLayer());
    });
}

LayerStateOptions undoSnapshotOptions()
{
    LayerStateOptions options;
    options.snapshot = true;
    return options;
}

SxPropertySet writeUndoSnapshot (LayerManager& stack, int activeLayer)
{
    SxPropertySet undo;
    stack.writeLayerStack (undo, undoSnapshotOptions());
    undo.setInt ("ActiveUndoLayer", activeLayer);
    return undo;
}

SxImageRgbaBytes* makeTestPhoto (int width, int height)
{
    auto* photo = new SxImageRgbaBytes (width, height);

    // The casts keep the low eight bits, so red and green wrap from coordinate 26 on: x = 25 gives
    // 250, x = 26 gives 260 - 256 = 4.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo->setPixel (packed::make (255, (uint8_t) (10 * x), (uint8_t) (10 * y), 200), x, y);

    return photo;
}

//==============================================================================
void TintTestLayer::saveState (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    Layer::saveState (dictionary, options);
    dictionary.setInt ("tint", tint);
}

void TintTestLayer::loadState (const SxPropertySet& dictionary, const LayerStateOptions& options)
{
    Layer::loadState (dictionary, options);
    // Clamping keeps the average in render within a byte: at most (255 + 255) / 2 = 255.
    tint = juce::jlimit (0, 255, dictionary.getIntValue ("tint", 0));
}

void TintTestLayer::render (LayerRenderContext& context)
{
    Layer::render (context);
    ++renders;
    lastContext = context;

    if (outputImage == nullptr)
        return;

    for (int y = 0; y < outputImage->height; ++y)
    {
        for (int x = 0; x < outputImage->width; ++x)
        {
            const auto c = context.inputImage->getPixel (x, y);
            // Alpha passes through. The division rounds down: red 11 with tint 100 gives 111 / 2 =
            // 55.
            outputImage->setPixel (packed::make (packed::alpha (c),
                                                 (uint8_t) ((packed::red (c) + tint) / 2),
                                                 (uint8_t) ((packed::green (c) + tint) / 2),
                                                 (uint8_t) ((packed::blue (c) + tint) / 2)), x, y);
        }
    }
}

//==============================================================================
void StrokeTestLayer::saveState (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    Layer::saveState (dictionary, options);
    dictionary.setInt ("column", column);
}

void StrokeTestLayer::loadState (const SxPropertySet& dictionary, const LayerStateOptions& options)
{
    Layer::loadState (dictionary, options);
    column = dictionary.getIntValue ("column", 0);
}

SxImageRgbaBytes* StrokeTestLayer::getRenderedImage (LayerRenderContext& context)
{
    // Clearing the flag here is what keeps strokeDraws unchanged while compositions repeat without
    // a change to the strokes.
    if (isDirty())
    {
        ++strokeDraws;
        setDirty (false);
    }

    allocateOutputImage (context);

    if (outputImage == nullptr)
        return nullptr;

    // Copied at each call, dirty or not: the input may be a new picture, and the copy also wipes
    // the column painted last time.
    outputImage->copyPixelsFrom (*context.inputImage);

    for (int y = 0; y < outputImage->height; ++y)
        outputImage->setPixel (color, column, y);

    return outputImage;
}

//==============================================================================
void PaperTestLayer::publish()
{
    // A layer outside a stack has no manager and so no settings to publish into.
    if (layerManager != nullptr)
        layerManager->getSettingsDictionary().setInt ("canvasDepth", depth);
}

void PaperTestLayer::saveState (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    Layer::saveState (dictionary, options);
    dictionary.setInt ("depth", depth);
}

void PaperTestLayer::loadState (const SxPropertySet& dictionary, const LayerStateOptions& options)
{
    Layer::loadState (dictionary, options);
    depth = juce::jlimit (0, 255, dictionary.getIntValue ("depth", 0));
    // Publishing on load lets the manager's settings follow a restored depth without waiting for a
    // render.
    publish();
}

void PaperTestLayer::render (LayerRenderContext& context)
{
    publish();
    Layer::render (context);

    if (outputImage != nullptr)
        outputImage->copyPixelsFrom (*context.inputImage);
}

SxImageRgbaBytes* PaperTestLayer::postProcessComposition (LayerRenderContext& context)
{
    ++secondPasses;
    // The second pass draws into its own image, so the first-pass outputImage stays as it was.
    allocateSecondImage (context);

    if (secondImage == nullptr)
        return nullptr;

    for (int y = 0; y < secondImage->height; ++y)
    {
        for (int x = 0; x < secondImage->width; ++x)
        {
            const auto c = context.inputImage->getPixel (x, y);
            secondImage->setPixel (packed::make (packed::alpha (c), packed::red (c), packed::green (c), (uint8_t) depth), x, y);
        }
    }

    return secondImage;
}

//==============================================================================
SxImageRgbaBytes* PassThroughTestLayer::getRenderedImage (LayerRenderContext& context)
{
    // With no image of its own the layer has nothing to redraw, so it counts as clean.
    setDirty (false);
    return context.inputImage;
}

//==============================================================================
void SharedSettingTestLayer::saveState (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    Layer::saveState (dictionary, options);
    dictionary.setInt ("shared", sharedValue);
}

void SharedSettingTestLayer::loadState (const SxPropertySet& dictionary, const LayerStateOptions& options)
{
    Layer::loadState (dictionary, options);
    const int value = dictionary.getIntValue ("shared", 0);

    // Restoring the value already in force sends no notice, so only a real change reaches the
    // other layers.
    if (value != sharedValue)
    {
        sharedValue = value;
        LayerManager::noteSharedLayerSettingsChanged();
    }
}

//==============================================================================
SlowTestLayer::~SlowTestLayer()
{
    // Being destroyed while render still runs means the layer was freed under a composition. The
    // flag is static so that a test can read it after the object is gone.
    if (rendering)
        destroyedWhileRendering = true;
}

void SlowTestLayer::render (LayerRenderContext& context)
{
    // Set before the signal, so a test woken by started finds rendering already true.
    rendering = true;
    started.signal();
    juce::Thread::sleep (200);
    Layer::render (context);

    // Reads the input to the end, as a real layer would.
    if (outputImage != nullptr && context.inputImage != nullptr)
        outputImage->copyPixelsFrom (*context.inputImage);

    rendering = false;
}

//==============================================================================
void RecordingAppComponent::setCurrentTool (SxTool* tool)
{
    ++toolSwitches;

    if (currentTool != nullptr)
        currentTool->setActive (false);

    currentTool = tool;

    if (tool != nullptr)
        tool->setActive (true);
}

void RecordingManagerCallback::renderRequested (bool showProgress, const ImageRegion* region)
{
    // The region is copied because the pointer is the caller's; a null pointer is kept as an empty
    // optional.
    requests.push_back ({ showProgress, region != nullptr ? std::optional<ImageRegion> (*region) : std::nullopt });
}
