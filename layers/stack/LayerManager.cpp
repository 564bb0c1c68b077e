#include "layers/stack/LayerManager.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManagerCallback.h"
#include "layers/stack/StaticImageLayer.h"
#include "foundation/FailureReason.h"
#include "foundation/PixelBlocks.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/WorkStop.h"
#include <optional>

namespace
{
    bool isRenderedInComposition (Layer* layer)
    {
        return layer->isVisible() || layer->rendersWhenHidden();
    }

    ImageRegion wholeImage (const SxImageRgbaBytes& image)
    {
        return ImageRegion::of (0.0f, 0.0f, (float) (image.width - 1), (float) (image.height - 1));
    }

    // A composition stops for a change of the stack, and on a thread of its
    // own when that thread is asked to end (a quit, an abandoned render).
    class CompositionStop final : public WorkStop
    {
    public:
        explicit CompositionStop (const std::atomic<int>& changes) noexcept
            : pendingStackChanges (changes), thread (juce::Thread::getCurrentThread()) {}

        bool stopRequested() const noexcept override
        {
            return pendingStackChanges.load() > 0 || (thread != nullptr && thread->threadShouldExit());
        }

    private:
        const std::atomic<int>& pendingStackChanges;
        juce::Thread* const thread;
    };
}

LayerManager::LayerManager() = default;

LayerManager::~LayerManager()
{
    auto lock = lockForStackChange();

    for (auto* layer : layers)
        delete layer;

    layers.clear();
}

std::unique_lock<std::recursive_mutex> LayerManager::lockForStackChange()
{
    ++pendingStackChanges;
    std::unique_lock<std::recursive_mutex> lock (compositionMutex);
    --pendingStackChanges;
    return lock;
}

//==============================================================================
void LayerManager::markAllLayersDirty()
{
    for (auto* layer : layers)
        layer->setDirty (true);
}

void LayerManager::invalidateFrom (Layer* layer, bool notify)
{
    int p = layers.indexOf (layer);
    if (p < 0)
        p = layers.size();

    for (int i = layers.size() - 1; i >= p; --i)
    {
        auto* stackLayer = layers.getUnchecked (i);

        if (stackLayer == layer || stackLayer->dependsOnInput)
            stackLayer->setDirty (true);
    }

    if (layer != nullptr)
        layer->setDirty (true);

    if (notify)
        requestRender (nullptr);
}

bool LayerManager::invalidateAbove (Layer* layer, bool notify)
{
    int p = layers.indexOf (layer);
    if (p < 0)
        p = layers.size();

    bool aboveIsDirty = false;

    for (int i = layers.size() - 1; i > p; --i)
    {
        auto* stackLayer = layers.getUnchecked (i);

        if (stackLayer->dependsOnInput)
        {
            stackLayer->setDirty (true);
            aboveIsDirty = true;
        }
        else if (stackLayer->isDirty())
        {
            aboveIsDirty = true;
        }
    }

    if (notify)
        requestRender (nullptr);

    return aboveIsDirty;
}

void LayerManager::requestRender (const ImageRegion* region)
{
    if (callback != nullptr)
        callback->renderRequested (true, region);
}

void LayerManager::setPendingRenderContext (const LayerRenderContext& context)
{
    const std::lock_guard<std::recursive_mutex> lock (compositionMutex);
    pendingContext = std::make_unique<LayerRenderContext> (context);
}

// The photo layer's image is read as it stands: a render of it here would
// clear its mask a second time in one composition (at full size, megabytes
// of fresh pages).
const SxImageRgbaBytes* LayerManager::getBaseImageForRegion (LayerRenderContext& context)
{
    auto* base = layers.getUnchecked (0);

    if (auto* photoLayer = dynamic_cast<StaticImageLayer*> (base))
        return photoLayer->getImage();

    return base->getRenderedImage (context);
}

void LayerManager::offerBaseImage (const LayerRenderContext& context)
{
    // Only a base nothing holds as its picture: the composition reads on from
    // the layers' outputs, and their release below compares them with it.
    if (callback == nullptr || context.baseImage == nullptr || context.inputImage == context.baseImage)
        return;

    for (int j = 1; j < layers.size(); ++j)
    {
        auto* layer = layers.getUnchecked (j);

        if (layer->getOutputImage() == context.baseImage || layer->getSecondImage() == context.baseImage)
            return;
    }

    callback->dropBaseImage();
}

SxImageRgbaBytes* LayerManager::composeLayers (const ImageRegion* region, bool interactive, bool copyResult,
                                               juce::String* whyFailed)
{
    if (whyFailed != nullptr)
        *whyFailed = {};

    const std::lock_guard<std::recursive_mutex> lock (compositionMutex);

    // One that did not complete left layers dirty that only an area of the
    // next would draw, beside the rest of their old pictures.
    const bool whole = lastCompositionIncomplete;
    lastCompositionIncomplete = true;

    try
    {
        auto* result = compose (whole ? nullptr : region, interactive, copyResult);
        lastCompositionIncomplete = false;
        return result;
    }
    catch (const abi::__forced_unwind&)
    {
        throw;
    }
    catch (const WorkStopped&)
    {
        return nullptr;
    }
    catch (...)
    {
        // Copying the reason allocates nothing: it is safe when memory ran out.
        if (whyFailed != nullptr)
            *whyFailed = describeCurrentException();

        return nullptr;
    }
}

bool LayerManager::composesWholeNext()
{
    const std::lock_guard<std::recursive_mutex> lock (compositionMutex);
    return lastCompositionIncomplete;
}

SxImageRgbaBytes* LayerManager::compose (const ImageRegion* region, bool interactive, bool copyResult)
{
    const std::lock_guard<std::recursive_mutex> lock (compositionMutex);
    const CompositionStop stop (pendingStackChanges);
    const workstop::Scope answering (&stop);

    // A full-size render's steps hand their pictures' pages to each other;
    // once it is done they go back to the system.
    std::optional<pixelblocks::LargeWork> largeWork;

    if (releaseBuffers)
        largeWork.emplace();

    LayerRenderContext context;
    context.renderScale = callback != nullptr ? callback->getRenderScale() : 1.0f;
    context.releaseBuffers = releaseBuffers;
    context.interactive = interactive;

    if (pendingContext != nullptr)
    {
        context = *pendingContext;
        pendingContext.reset();
    }

    if (layers.isEmpty())
        return nullptr;

    if (region != nullptr)
    {
        context.region = *region;
    }
    else if (auto* base = getBaseImageForRegion (context); base != nullptr && base->hasPixels())
    {
        context.region = wholeImage (*base);
    }

    bool secondPass = false;

    for (int j = 1; j < layers.size(); ++j)
        secondPass = secondPass || layers.getUnchecked (j)->postProcessesComposition();

    int lastRendered = -1;

    for (int j = 0; j < layers.size(); ++j)
    {
        workstop::check();

        auto* layer = layers.getUnchecked (j);
        layer->setRenderContext (context);

        if (j == 0 || isRenderedInComposition (layer))
        {
            auto* image = layer->getRenderedImage (context);

            if (j == 0)
                context.baseImage = image;

            context.inputImage = image;
            context.inputIsClear = j > 0 && layer->leavesOutputClear();
            context.paperTone = context.inputIsClear ? layer->getPaperTone() : std::nullopt;
            lastRendered = j;
        }

        if (releaseBuffers && j >= 2)
        {
            auto* below = layers.getUnchecked (j - 1);
            auto* belowOutput = below->getOutputImage();

            // Never free what the composition still reads: a layer may hand on its input.
            if (belowOutput != nullptr && isRenderedInComposition (layer) && layer->getOutputImage() != nullptr
                 && ! below->postProcessesComposition()
                 && belowOutput != context.inputImage && belowOutput != context.baseImage)
                below->releaseOutputImage();
        }
    }

    if (secondPass)
    {
        if (releaseBuffers)
            offerBaseImage (context);

        for (int j = 1; j < layers.size(); ++j)
        {
            workstop::check();

            auto* layer = layers.getUnchecked (j);

            if (isRenderedInComposition (layer) && layer->postProcessesComposition())
                if (auto* result = layer->postProcessComposition (context))
                    context.inputImage = result;

            if (releaseBuffers && j >= 2)
            {
                auto* below = layers.getUnchecked (j - 1);
                auto* belowSecond = below->getSecondImage();

                if (belowSecond != nullptr && isRenderedInComposition (layer) && layer->getSecondImage() != nullptr
                     && belowSecond != context.inputImage)
                    below->releaseSecondImage();
            }
        }

        if (! copyResult || context.inputImage == nullptr)
            return context.inputImage;

        if (! releaseBuffers)
            return context.inputImage->clone();

        // A full-size render: the picture a layer post-processed into passes
        // to the caller instead of a copy of it, and the layers' outputs are
        // not kept beside it (the next render, at another size, makes them anew).
        SxImageRgbaBytes* result = nullptr;

        for (int j = layers.size(); --j >= 1 && result == nullptr;)
            if (layers.getUnchecked (j)->getSecondImage() == context.inputImage)
                result = layers.getUnchecked (j)->takeSecondImage();

        if (result == nullptr)
            result = context.inputImage->clone();

        for (int j = 1; j < layers.size(); ++j)
            if (layers.getUnchecked (j)->getOutputImage() != context.baseImage)
                layers.getUnchecked (j)->releaseOutputImage();

        return result;
    }

    if (! copyResult || context.inputImage == nullptr)
        return context.inputImage;

    // The top layer's output passes to the caller; anything else it does not own is copied.
    if (lastRendered > 0 && context.inputImage != context.baseImage
         && context.inputImage == layers.getUnchecked (lastRendered)->getOutputImage())
        return layers.getUnchecked (lastRendered)->takeOutputImage();

    return context.inputImage->clone();
}
