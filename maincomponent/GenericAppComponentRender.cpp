/*
 * Draws the layer stack for the view and renders it at full size for saving and printing.
 * requestRender starts a worker thread, and previewRenderCompleted then composes what is left and
 * shows it, while renderArea composes directly in its caller. renderFullSize puts the large photo
 * into the base layer for the length of its pass, with a modal window running the work.
 * renderThreadInstance and fullSizeRenderRunning keep these passes apart: a preview request that
 * meets either of them is dropped. Code that changes the stack or its images has to call
 * stopPreviewRender first.
 */
#include "GenericAppComponentLayers.h"
#include "RenderHiResActivityThread.h"
#include "RenderThread.h"
#include "document/GenericAppDocument.h"
#include "foundation/ScriptTrace.h"
#include "foundation/PlacementGeometry.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "ui/SxActivityContainer.h"
#include <cstdlib>
#include <iostream>

namespace
{
    // Regions include their last pixel: an image of 1920x1080 gives right 1919 and bottom 1079.
    ImageRegion wholeImage (const SxImageRgbaBytes& image)
    {
        return ImageRegion::of (0.0f, 0.0f, (float) image.width - 1.0f, (float) image.height - 1.0f);
    }

    // Null without a manager, and also when layer 0 is of another type, so callers test the
    // result.
    StaticImageLayer* getBaseLayer (LayerManager* manager)
    {
        return manager != nullptr ? dynamic_cast<StaticImageLayer*> (manager->getLayer (0)) : nullptr;
    }

    // Doubles as the key by which showRenderFailure finds an alert that is still open.
    constexpr const char* renderFailedAlertName = "RenderFailedAlert";

    bool hasChildNamed (const juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
            if (child->getName() == name)
                return true;

        return false;
    }

    void traceRenderShown (const SxImageRgbaBytes* image)
    {
        if (image != nullptr)
            traceForScripts ("render shown " + juce::String (image->width) + "x" + juce::String (image->height));
    }
}

// Measures the base image's longer side against 1024: 2048x1536 gives 2.0 and 512x300 gives 0.5.
// While the full-size pass has its image in the base layer, the result follows that larger image.
// Without a photo or a base image it is 1.
float GenericAppComponentLayers::getRenderScale()
{
    auto* base = getBaseLayer (layerManager);

    if (sourcePhoto == nullptr || base == nullptr || base->getImage() == nullptr)
        return 1.0f;

    return (float) juce::jmax (base->getImage()->width, base->getImage()->height) / 1024.0f;
}

void GenericAppComponentLayers::renderAll()
{
    requestRender (true, nullptr);
}

// Starts a threaded render of the area, or of the whole image when area is null, and returns
// before it is done. Requests made during another render are not queued.
void GenericAppComponentLayers::requestRender (bool showProgress, const ImageRegion* area)
{
    if (workingImage == nullptr || layerManager == nullptr)
        return;

    auto region = area != nullptr ? *area : wholeImage (*workingImage);
    clipRegionToBounds (region, wholeImage (*workingImage));

    // The layers that asked are dirty already; the completion pass renders them.
    if (renderingHeld || renderThreadInstance != nullptr || fullSizeRenderRunning)
        return;

    renderInProgress = true;
    repaintDocument();

    // showProgress is tested first on purpose: showsRenderProgress uses up its one-time
    // suppression, which a silent request must leave for the next visible one.
    showActivityOverlay ("Rendering...", true, showProgress && showsRenderProgress());

    // Modal for the whole render, shown or not: the stack must not change under it.
    if (activityOverlay != nullptr && ! activityOverlay->isCurrentlyModal (false))
        enterModalPanel (activityOverlay, true);

    layerManager->setReleaseBuffers (false);

    // The serial marks this render. If render 7 is cancelled and 8 started, a late completion
    // carrying 7 no longer matches and is ignored.
    renderThreadInstance = std::make_unique<RenderThread> (*this, region, ++renderSerial);
    renderThreadInstance->startThread();
    traceForScripts ("render started");
}

// Ends a threaded render. The last composition runs while the overlay is still modal, so the stack
// cannot change under it, and the thread is released before anything that might ask for a new
// render.
void GenericAppComponentLayers::previewRenderCompleted (int serial, const juce::String& failure)
{
    if (renderThreadInstance == nullptr || serial != renderSerial)
        return;

    // The completion pass draws what changed meanwhile, which may fail too.
    const auto why = failure.isNotEmpty() ? failure : finishPreviewRender();

    // The modal state has to end before removeActivityOverlay deletes the component.
    exitModalPanel (activityOverlay);
    removeActivityOverlay();
    renderInProgress = false;

    // The value -1 waits without a time limit. The thread object must not be destroyed while its
    // thread still runs.
    renderThreadInstance->stopThread (-1);
    renderThreadInstance.reset();

    if (why.isNotEmpty())
        showRenderFailure (why);

    // A render that failed has ended too: what waits for the first render
    // (a host's kept settings) must not come later, over the user's changes.
    afterPreviewRender();
}

// Shared by threaded renders, renderArea and the preview part of a full-size render. composedImage
// is cleared because it points into the layers' caches, which may be gone.
void GenericAppComponentLayers::showRenderFailure (const juce::String& failure)
{
    // The layers' caches may have gone with the failure: the view shows the
    // photo itself, which stays open; the next change draws it again.
    composedImage = nullptr;
    showComposedImage (workingImage.get());
    traceForScripts ("render failed: " + failure);

    // Each step of a stroke renders: one alert says it for all of them.
    if (hasChildNamed (*this, renderFailedAlertName))
        return;

    showFileAlert (renderFailedAlertName, "Cannot Draw the Picture",
                   "The picture could not be drawn: " + failure
                       + ". The photo stays open: change the style or a setting to draw it again.");
}

// Composes the whole picture once more and returns an empty text or the reason it failed. A null
// picture without a reason counts as success and leaves the view as it was.
juce::String GenericAppComponentLayers::finishPreviewRender()
{
    layerManager->setReleaseBuffers (false);
    juce::String why;
    composedImage = layerManager->composeLayers (nullptr, false, false, &why);

    if (why.isNotEmpty())
        return why;

    showHostSelection (nullptr);

    if (composedImage != nullptr)
    {
        showComposedImage (composedImage);
        traceRenderShown (composedImage);
    }

    return {};
}

// Cancels the threaded render and clears away its overlay. Without a running thread it leaves the
// overlay alone, since that may belong to something else.
void GenericAppComponentLayers::stopPreviewRender()
{
    if (! cancelPreviewRender())
        return;

    if (activityOverlay != nullptr)
        exitModalPanel (activityOverlay);

    removeActivityOverlay();
    renderInProgress = false;
}

// Returns true if there was a thread to stop. The overlay and renderInProgress are left to the
// caller, as stopPreviewRender does.
bool GenericAppComponentLayers::cancelPreviewRender()
{
    if (renderThreadInstance == nullptr)
        return false;

    renderThreadInstance->signalThreadShouldExit();

    // Holding the stack lock cancels the composition at its next layer and waits for it.
    if (layerManager != nullptr)
    {
        // The lock is dropped again at the end of this block. Held during the endless wait below,
        // it could block a thread that still needs it in order to finish.
        auto lock = layerManager->lockForStackChange();
    }

    renderThreadInstance->stopThread (-1);
    renderThreadInstance.reset();
    return true;
}

// Composes in the calling thread, so the new pixels are there on return. It gives way to a running
// render, whose completion pass composes again.
void GenericAppComponentLayers::renderArea (const ImageRegion& area, bool interactive)
{
    if (renderThreadInstance != nullptr || fullSizeRenderRunning || layerManager == nullptr || workingImage == nullptr)
        return;

    layerManager->setReleaseBuffers (false);
    // Has to be asked before composeLayers, because it speaks of the next composition.
    const bool whole = layerManager->composesWholeNext();
    juce::String why;
    composedImage = layerManager->composeLayers (&area, interactive, false, &why);

    if (why.isNotEmpty())
    {
        showRenderFailure (why);
        return;
    }

    // When the composition covered the whole picture, the mask must be applied to all of it as
    // well, not just to the requested area.
    showHostSelection (whole ? nullptr : &area);

    if (auto* view = getDocumentView())
    {
        // After a failure the view shows the photo: the picture comes back whole.
        if (view->getMainImage() != composedImage && composedImage != nullptr && ! showingOriginal)
            showComposedImage (composedImage);
        else if (whole && composedImage != nullptr)
            view->updateImageRegion (wholeImage (*composedImage));
        else
            view->updateImageRegion (area);
    }
}

// Combines the composed picture with the working image through the host's mask. It works on
// composedImage itself, so it must run after composing and before the picture is shown. A null
// area means the whole picture.
void GenericAppComponentLayers::showHostSelection (const ImageRegion* area)
{
    auto* workingMask = hostRun.getWorkingMask();

    if (! isHostMode (2) || composedImage == nullptr || workingImage == nullptr || workingMask == nullptr)
        return;

    std::optional<ImageRegion> region;

    // Keeps the area inside the image: with a width of 1000, a left of -5 becomes 0 and a right of
    // 1200 becomes 999.
    if (area != nullptr)
        region = ImageRegion::of (juce::jmax (0.0f, area->left), juce::jmax (0.0f, area->top),
                                  juce::jmin ((float) workingImage->width - 1.0f, area->right),
                                  juce::jmin ((float) workingImage->height - 1.0f, area->bottom));

    composedImage->compositeThroughMask (*workingImage, *workingMask, region);
}

// Hands the finished picture to the caller, or null when there is no photo, a full-size render is
// already running, or the render failed or was stopped. The caller tells the last two apart by
// fullSizeRenderFailure and fullSizeRenderStopped, which the next run resets.
SxOwned<SxImageRgbaBytes> GenericAppComponentLayers::renderFullSize()
{
    auto* base = getBaseLayer (layerManager);

    if (sourcePhoto == nullptr || workingImage == nullptr || base == nullptr || fullSizeRenderRunning)
        return nullptr;

    // The preview render reads what the full-size pass changes.
    stopPreviewRender();
    fullSizeRenderFailure = {};
    fullSizeRenderStopped = false;
    juce::String previewFailure;

    renderInProgress = true;
    // From here requestRender and renderArea turn back, and whenNoFullSizeRender queues its
    // actions, until the flag is cleared below.
    fullSizeRenderRunning = true;
    auto* view = getDocumentView();

    if (view != nullptr)
    {
        view->setToolOverlaySuppressed (true);
        view->repaint();
    }

    // The shown picture belongs to the layers' caches, which the full-size pass releases.
    SxOwned<SxImageRgbaBytes> shownCopy;

    if (view != nullptr && view->getMainImage() != nullptr)
    {
        // The view gets only a pointer; shownCopy owns the pixels and must live until the view has
        // been given something else.
        shownCopy.reset (view->getMainImage()->clone());
        view->replaceMainImage (shownCopy.get());
    }

    layerManager->setReleaseBuffers (true);

    auto* firstEffect = layerManager->getFirstEffectLayer();
    // The first effect may supply its own version of the photo. It is then a separate image that
    // has to be released after the render, unlike sourcePhoto.
    auto* fullBase = firstEffect != nullptr ? firstEffect->prepareSourceImage (sourcePhoto.get()) : sourcePhoto.get();

    {
        // The base image is exchanged under the stack lock so that no composition reads it
        // halfway.
        auto lock = layerManager->lockForStackChange();
        base->setImage (fullBase);
    }

    layerManager->rescaleAllStrokes (workingImage.get(), fullBase);

    // Decides who brings the preview back: with rerender the window delivers a new one, without it
    // the working image is put back into the base layer below.
    const bool rerender = rerendersPreviewAfterFullSize() || supportsLayers();
    SxOwned<SxImageRgbaBytes> result;
    SxImageRgbaBytes* preview = nullptr;

    {
        RenderHiResActivityThread window (*this, *layerManager, rerender);
        window.setStatusMessage (fullSizeRenderStatus);
        traceForScripts ("full-size render started");
        // Left before its end, the render was stopped where it stood: a
        // picture it may have finished meanwhile goes unused.
        fullSizeRenderStopped = ! window.launch (juce::Thread::Priority::normal);

        if (! fullSizeRenderStopped)
        {
            // The result changes owner here, but preview is a plain pointer used after the window
            // is destroyed, so the window must not own it.
            result = window.takeResult();
            preview = window.getPreview();
            fullSizeRenderFailure = window.getFullSizeFailure();
            previewFailure = window.getPreviewFailure();
        }
    }

    if (fullSizeRenderStopped)
        traceForScripts ("full-size render stopped");
    else if (fullSizeRenderFailure.isNotEmpty())
        traceForScripts ("full-size render failed: " + fullSizeRenderFailure);

    if (fullBase != sourcePhoto.get() && fullBase != nullptr)
        fullBase->release();

    if (view != nullptr)
        view->setToolOverlaySuppressed (false);

    if (rerender)
    {
        // The view lets go of the temporary copy first, since shownCopy is freed further down
        // whether or not a new preview follows.
        if (view != nullptr)
            view->replaceMainImage (nullptr);

        composedImage = preview;

        if (preview != nullptr)
            showComposedImage (preview);
        else if (fullSizeRenderStopped || fullSizeRenderFailure.isNotEmpty() || previewFailure.isNotEmpty())
            showComposedImage (workingImage.get());   // as after a failed preview render
    }
    else
    {
        layerManager->setReleaseBuffers (false);

        {
            auto lock = layerManager->lockForStackChange();
            base->setImage (workingImage.get());
        }

        if (view != nullptr)
            view->setRenderedImage (nullptr);
    }

    // Safe to free only now that both branches have detached the view from it.
    shownCopy.reset();
    renderInProgress = false;
    fullSizeRenderRunning = false;
    afterPreviewRender();

    // Opens that arrived meanwhile waited for the stack to be whole again.
    auto waiting = std::move (afterFullSizeRender);
    afterFullSizeRender.clear();

    for (auto& action : waiting)
        juce::MessageManager::callAsync (std::move (action));

    // Stopped otherwise than by a quit, the picture is drawn again.
    if (fullSizeRenderStopped && ! quitRequested)
        renderAll();

    // The picture may still be saved; the view lost its preview, which is
    // said here. When the full-size pass failed too, the caller's alert says it.
    if (previewFailure.isNotEmpty())
    {
        if (fullSizeRenderFailure.isEmpty())
            showRenderFailure (previewFailure);
        else
            traceForScripts ("render failed: " + previewFailure);
    }

    return result;
}

// Runs the action at once, or keeps it until the running full-size render has put the stack back.
void GenericAppComponentLayers::whenNoFullSizeRender (std::function<void()> action)
{
    if (fullSizeRenderRunning)
        afterFullSizeRender.push_back (std::move (action));
    else
        action();
}

// The flag lets the timer start once, after the first render that ends in this mode; later renders
// leave it alone.
void GenericAppComponentLayers::afterPreviewRender()
{
    if (isHostMode (8) && ! photosSettingsTimerStarted)
    {
        photosSettingsTimerStarted = true;
        startTimer (304, 100);
    }
}

// Asking has a side effect: a set suppression is cleared by the call, so it hides the progress of
// exactly one render.
bool GenericAppComponentLayers::showsRenderProgress()
{
    if (suppressRenderProgressOnce)
    {
        suppressRenderProgressOnce = false;
        return false;
    }

    return true;
}

void GenericAppComponentLayers::repaintDocument()
{
    if (documentView != nullptr)
        documentView->repaint();
}

void GenericAppComponentLayers::showComposedImage (SxImageRgbaBytes* image)
{
    if (auto* view = getDocumentView())
        view->setDocumentImage (image);
}

// An invisible request still creates the component, without a parent, because requestRender needs
// it to hold the modal state.
void GenericAppComponentLayers::showActivityOverlay (const juce::String& title, bool animate, bool visible)
{
    if (activityOverlay == nullptr)
    {
        activityOverlay = new SxActivityContainer();

        if (! visible)
            return;

        juce::Component* parent = documentView != nullptr ? documentView : this;
        parent->addAndMakeVisible (activityOverlay);
    }
    else if (! visible)
    {
        return;
    }

    activityOverlay->setCentreRelative (0.5f, 0.5f);
    activityOverlay->setTitle (title);
    activityOverlay->setSpinnerAlternateImage (! animate);

    if (animate)
        activityOverlay->startSpinner();
    else
        activityOverlay->stopSpinner();
}

// Ends any remaining modal state before deleting. The pointer is cleared so that the next
// showActivityOverlay makes a new component.
void GenericAppComponentLayers::removeActivityOverlay()
{
    if (activityOverlay == nullptr)
        return;

    if (activityOverlay->isCurrentlyModal (false))
        activityOverlay->exitModalState (0);

    delete activityOverlay;
    activityOverlay = nullptr;
}

// Clears the way for another overlay and returns the component to put it on: the document view, or
// this component when there is none.
juce::Component* GenericAppComponentLayers::prepareActivityOverlay()
{
    removeActivityOverlay();

    if (juce::Component* view = getDocumentView())
        return view;

    return this;
}
