/*
 * Answers the component's buttons, alerts, call-outs and keys. controlChanged settles two special
 * cases and passes other senders to handleControl, which recognises open panels by pointer and
 * most other controls by name. A crop runs from openCropPanel through applyCrop to a rebuilt
 * workspace, sharing the panel, its call-out and a copy of the opened photo until closeCropPanel
 * gives them up. Keys go to the selected layer before the current tool, and holding the space bar
 * borrows the pan tool through setCurrentTool until it is released.
 */
#include "GenericAppComponentLayers.h"
#include "document/CropController.h"
#include "document/GenericAppDocument.h"
#include "document/SxPanTool.h"
#include "foundation/SxImageStoredForms.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layerpanel/LayerController.h"
#include "presets/PresetManager.h"
#include "presets/PresetSegmentController.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxCallOutBox.h"

void GenericAppComponentLayers::controlChanged (juce::Component* sender)
{
    if (sender == nullptr)
        return;

    const auto name = sender->getName();

    // Under a host, or without project support, the same button falls through to handleControl,
    // which saves directly instead of showing the share menu.
    if (name == "savePhotoButton" && supportsProjects() && hostMode == 0)
        showShareMenu (sender);
    else if (name == "infoButton" && offersStartupTips())
        showStartupTipsOnRequest();
    else
        handleControl (sender);
}

// Expects a sender that is not null, which controlChanged has checked. The crop and share branches
// return early; most others run on to the host block at the end, which answers the alerts of a
// host run.
void GenericAppComponentLayers::handleControl (juce::Component* sender)
{
    const auto name = sender->getName();

    // The crop road first; the panel's Escape arrives as its renamed Apply button.
    if (name == "cropButton")
    {
        openCropPanel (sender);
        return;
    }

    // Must stay ahead of the Apply test: Escape sends the Apply button itself under another name,
    // so the pointer comparison below would match it and crop the photo.
    if (cropPanel != nullptr && CropController::isCancellation (sender))
    {
        closeCropPanel();
        return;
    }

    if (cropPanel != nullptr && sender == cropPanel->getApplyButton())
    {
        applyCrop();
        return;
    }

    // The call-out reports itself when it is dismissed, for example by a click outside it; that
    // counts as cancelling.
    if (cropCallOut != nullptr && sender == cropCallOut)
    {
        closeCropPanel();
        return;
    }

    if (shareCallOut != nullptr && sender == shareCallOut)
    {
        closeSharePanel();
        return;
    }

    // The strip keeps the chosen style and draws new settings for it; the top bar's
    // randomise button below is the one that picks a new style.
    if (name == "randomizeEffectButton")
        pressStyleBrowserButton ("randomizeEffectButton");
    else if (name == "getPhotoButton")
        getPhoto();
    else if (name == "arrowRightButton" || name == "leftArrowButton")
    {
        if (! slideEffectColumn (name == "arrowRightButton"))
            return;
    }
    else if (name == "cancelPreferenceButton" || name == "savePreferenceDoneButton")
    {
        // The panel pointer stays set until timer 601 fires, so a second click during the slide
        // has to be turned away here. Otherwise it would start another slide from wherever the
        // panel had got to.
        if (preferencesPanel == nullptr || linkedAnimator->isAnimating (preferencesPanel))
            return;

        closePreferences();
    }
    else if (name == "savePhotoButton")
        savePhoto();
    else if (name == "originalButton")
    {
        if (sourcePhoto != nullptr && (sourcePhoto->width != 0 || sourcePhoto->height != 0))
        {
            // A sender that is not a button counts as released. A press gives down = true against
            // false and shows the original; the release gives false against true and restores the
            // layers; the click that follows gives false against false and changes nothing.
            const bool down = dynamic_cast<juce::Button*> (sender) != nullptr && static_cast<juce::Button*> (sender)->isDown();

            // The button reports its press, its release and its click: one change each way.
            if (down != showingOriginal)
                showOriginal (down);
        }
    }
    else if (name == "randomizeButton")
        randomizeEffect();
    else if (name == "undoButton")
        undo();
    else if (name == "redoButton")
        redo();
    else if (name == "infoButton")
    {
        if (offersStartupTips())
            showStartupTipsOnRequest();
        else
            showProductInfoPage();
    }
    else if (name == "newsButton")
        showNews (sender);
    else if (name == "productsButton")
        showProductsPage();

    if (isHostMode (1))
    {
        // The user has read why the host's picture cannot be edited; nothing is left to do.
        if ((name == "HostFileAlert" || name == "OpenPhotoAlert") && hostFailure.isNotEmpty() && workingImage == nullptr)
            failHostRun (hostFailure);

        // The answered alert stays out of sight; a later quit asks again.
        if (name == "pluginQuitAlertApplyButton" || name == "pluginQuitAlertQuitButton")
            quitAlert = nullptr;

        if (name == "pluginQuitAlertApplyButton")
            savePhoto();
        else if (name == "pluginQuitAlertQuitButton")
            finishHostRun();
    }
}

void GenericAppComponentLayers::closePreferences()
{
    // The caller must have checked that the panel exists. It slides up by its own height plus 47,
    // so a panel 400 high moves by 447, and is left alive for finishClosingPreferences to delete
    // when the timer fires.
    preferencesPanel->setPositioner (nullptr);
    linkedAnimator->animateComponent (preferencesPanel,
                                      preferencesPanel->getBounds().translated (0, -(preferencesPanel->getHeight() + 47)),
                                      1.0f, 300, false, 9, 0.5, 0.5);
    startTimer (601, 300);
}

//==============================================================================
void GenericAppComponentLayers::openCropPanel (juce::Component* cropButton)
{
    // One panel at a time: a second press would otherwise overwrite the pointers to the open one.
    if (cropPanel != nullptr)
        return;

    // The panel works on the photo as opened, kept in the swap file.
    cropOriginal.reset (new SxImageRgbaBytes());
    cropOriginal->readSwapFile (swapFileName, false);

    // On failure the unusable copy is dropped and cropPanel stays null, so the button can be tried
    // again after another photo is opened.
    if (! CropController::canCrop (cropOriginal.get()))
    {
        cropOriginal.reset();
        showCropError ("The photo as it was opened could not be read back, so it cannot be cropped. Open the photo again to crop it.");
        return;
    }

    auto* window = getTopLevelComponent();
    const int side = CropController::panelSide (window->getWidth(), window->getHeight());

    // The panel is held by a plain pointer and belongs to this component until discardCallOut
    // deletes it. It reads cropOriginal, which is therefore kept as a field.
    cropPanel = new CropController();
    cropPanel->setPicture (cropOriginal.get());
    cropPanel->setListener (this);
    cropPanel->setSize (side, side);
    cropPanel->buildPanel();

    // These two rectangles stand for no earlier crop, the all-zero one being what clearCropState
    // stores. With either of them the panel keeps its own starting state.
    if (lastCropRectangle != ImageRegion::of (50000, 50000, -50000, -50000) && lastCropRectangle != ImageRegion::of (0, 0, 0, 0))
        cropPanel->setCropState (lastCropRectangle, lastCropMode);

    cropCallOut = showModalCallOut (*cropPanel, cropButton);
}

// Needs an open panel, which handleControl has checked. A missing original and an empty crop both
// end in a null picture, and so in the same message with the panel left open.
void GenericAppComponentLayers::applyCrop()
{
    int mode = 0;
    auto fractions = cropPanel->getCropState (mode);
    SxOwned<SxImageRgbaBytes> cropped (cropOriginal != nullptr ? CropController::cropPhoto (*cropOriginal, fractions, mode) : nullptr);

    // A rectangle with nothing inside leaves the photo as it is.
    if (cropped == nullptr)
    {
        showCropError ("The crop rectangle is empty. Drag its corners apart to choose the part of the photo to keep.");
        return;
    }

    // The thread is stopped before sourcePhoto is replaced below, so it does not run across the
    // exchange.
    stopThumbnailThread();
    // Kept for the next openCropPanel. The fractions refer to the photo as opened, which the swap
    // file still holds, so a second crop starts from the whole photo and not from the result of
    // the first.
    lastCropRectangle = fractions;
    lastCropMode = mode;

    // The working image stays until the new workspace has stopped the render that reads it.
    sourcePhoto = std::move (cropped);

    // Closing frees the original and gives up the panel, so the cropped picture and the rectangle
    // had to be taken out of them first.
    closeCropPanel();
    createWorkspace (true);

    // The crop put the layers back to the base style: the strip shows that style's tile chosen.
    if (auto* strip = getPresetManager(); strip != nullptr && strip->getTileRow() != nullptr)
    {
        // The base style's layer is the one the reset selected.
        auto* base = layerManager != nullptr ? layerManager->getSelectedLayer() : nullptr;
        // Names are compared without regard to case. With no base layer or no matching tile the
        // index is -1, which jmax turns into 0, the first category.
        const int index = base != nullptr ? strip->getTileRow()->getTileNames().indexOf (base->getDisplayName(), true) : -1;
        strip->selectPresetCategory (juce::jmax (0, index));
    }
}

// Used when another photo arrives, as in readExchangeImage, so that it does not inherit the
// rectangle chosen for the previous one.
void GenericAppComponentLayers::clearCropState()
{
    closeCropPanel();
    lastCropRectangle = ImageRegion::of (0, 0, 0, 0);
    lastCropMode = 0;
}

void GenericAppComponentLayers::closeCropPanel()
{
    cropOriginal.reset();

    // The fields are emptied before the call-out is dismissed, so handleControl no longer matches
    // the old box or panel. With nothing open both pointers are null and the call does nothing.
    auto* box = cropCallOut;
    auto* panel = cropPanel;
    cropCallOut = nullptr;
    cropPanel = nullptr;

    discardCallOut (box, panel);
}

SxCallOutBox* GenericAppComponentLayers::showModalCallOut (juce::Component& content, juce::Component* pointedAt)
{
    // The box points at an area in this component's coordinates, so the button's bounds are
    // converted from those of its parent. Without a button it points at a strip one pixel high
    // along the top edge.
    const auto target = pointedAt != nullptr ? getLocalArea (pointedAt->getParentComponent(), pointedAt->getBounds())
                                             : getLocalBounds().withHeight (1);
    auto* box = new SxCallOutBox (content, target, this);
    box->listener = this;
    enterModalPanel (box, false);
    return box;
}

// Takes over both objects: the caller must drop its own pointers and not delete them. Without a
// box, the content can be deleted at once.
void GenericAppComponentLayers::discardCallOut (SxCallOutBox* box, juce::Component* contentToDelete)
{
    if (box == nullptr)
    {
        delete contentToDelete;
        return;
    }

    // Cleared before modalDismiss, so this dismissal is not reported back to handleControl as if
    // the user had closed the box.
    box->listener = nullptr;

    if (! box->isDismissed())
        box->modalDismiss();

    // The box may be inside its own report: it goes once that has returned.
    juce::Component::SafePointer<juce::Component> safeBox (box);
    juce::MessageManager::callAsync ([safeBox, contentToDelete]
    {
        // The box goes before the content it was built around. The safe pointer turns null if the
        // box has already been deleted elsewhere; the content has no such guard, so nothing else
        // may delete it.
        delete safeBox.getComponent();
        delete contentToDelete;
    });
}

void GenericAppComponentLayers::showCropError (const juce::String& message)
{
    new SxAlertComponent ("CropAlert", "Cannot Crop", message, this);
}

//==============================================================================
void GenericAppComponentLayers::showOriginal (bool on)
{
    auto* view = getDocumentView();

    // The original is the working image without its layers. The flag is set even when there is no
    // view, because handleControl compares the button's state with it.
    if (on)
    {
        if (view != nullptr)
            view->setDocumentImage (workingImage.get());

        showingOriginal = true;
        return;
    }

    showingOriginal = false;

    if (view == nullptr || layerManager == nullptr)
        return;

    // composeLayers reports a failure through this text, so the picture is used only when the text
    // is empty; after a failure the view keeps the image it had.
    juce::String why;
    auto* picture = layerManager->composeLayers (nullptr, false, false, &why);

    if (why.isNotEmpty())
        showRenderFailure (why);
    else
        view->setDocumentImage (picture);
}

void GenericAppComponentLayers::setCurrentTool (SxTool* tool)
{
    if (tool == currentTool)
        return;

    // The selected layer may refuse a tool, and the current one then stays. Where layers are not
    // supported and none is selected, layer 1 is asked, provided there are at least two layers. A
    // null tool skips the question, so clearing the tool cannot be refused.
    if (tool != nullptr && layerManager != nullptr)
    {
        auto* asked = layerManager->getSelectedLayer();

        if (asked == nullptr && ! supportsLayers() && layerManager->getNumLayers() > 1)
            asked = layerManager->getLayer (1);

        if (asked != nullptr && ! asked->acceptsTool (tool))
            return;
    }

    auto* view = getDocumentView();

    // The old tool is switched off while it still has its view, then detached. The new one gets
    // its view before it is switched on, so neither changes its active state without the view it
    // was given.
    if (currentTool != nullptr)
    {
        currentTool->setActive (false);
        currentTool->setDocumentView (nullptr);
    }

    currentTool = tool;

    if (currentTool != nullptr)
    {
        currentTool->setDocumentView (view);

        if (view != nullptr)
            view->setCurrentTool (currentTool);

        currentTool->setActive (true);
    }
    else if (view != nullptr)
    {
        view->setCurrentTool (nullptr);
        view->setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    if (view != nullptr)
        view->repaint();
}

// Forgets the current tool without calling anything on it, unlike setCurrentTool, which switches
// it off and detaches it. The tool remembered for the space bar is dropped too if it is the same
// one, so releasing the bar cannot bring it back.
void GenericAppComponentLayers::clearCurrentToolPointers()
{
    if (auto* view = getDocumentView(); view != nullptr && view->getCurrentTool() == currentTool)
        view->setCurrentTool (nullptr);

    if (toolBeforeSpace == currentTool)
        toolBeforeSpace = nullptr;

    currentTool = nullptr;
}

SxTool* GenericAppComponentLayers::getPanTool() const
{
    return panTool.get();
}

juce::Array<SxTool*> GenericAppComponentLayers::getTools() const
{
    juce::Array<SxTool*> tools;

    if (panTool != nullptr)
        tools.add (panTool.get());

    return tools;
}

void GenericAppComponentLayers::selectAll()
{
    // In this family Cmd+A selects every layer of the panel.
    if (auto* controller = getLayerController())
        controller->selectAllItems();
}

//==============================================================================
bool GenericAppComponentLayers::keyPressed (const juce::KeyPress& key)
{
    if (getWorkingImage() == nullptr || juce::Component::getCurrentlyModalComponent() != nullptr)
        return false;

    // The space bar is taken here so that it goes no further; the panning itself is started and
    // ended in keyStateChanged.
    if (key == juce::KeyPress::spaceKey)
        return true;

    // The selected layer has first claim on a key. The tool gets what the layer leaves, provided
    // it is active and no render is in progress.
    if (layerManager != nullptr)
        if (auto* selected = layerManager->getSelectedLayer())
            if (selected->keyPressed (key))
                return true;

    if (currentTool != nullptr && currentTool->isActive() && ! isRenderInProgress())
        return currentTool->toolKeyPressed (key);

    return false;
}

bool GenericAppComponentLayers::isSpaceBarDown() const
{
    return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey);
}

bool GenericAppComponentLayers::keyStateChanged (bool isKeyDown)
{
    if (juce::Component::getCurrentlyModalComponent() != nullptr)
        return false;

    // Holding the space bar pans; letting go gives the tool back.
    const bool spaceDown = isSpaceBarDown();
    const bool typing = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;

    // JUCE reports changes of any key, so panningWithSpace keeps a second key from starting the
    // pan again and storing the pan tool as the one to return to. While a text editor has the
    // focus, a space is text.
    if (spaceDown && ! panningWithSpace && panTool != nullptr && currentTool != panTool.get()
         && getWorkingImage() != nullptr && workspaceControlsEnabled && ! typing)
    {
        toolBeforeSpace = currentTool;
        panningWithSpace = true;
        setCurrentTool (panTool.get());
        return true;
    }

    // Letting go asks for neither an image nor enabled controls, so a pan can end even if those
    // changed meanwhile. The remembered tool is read through a safe pointer: if it has been
    // deleted, null is passed and no tool is current.
    if (! spaceDown && panningWithSpace)
    {
        SxTool* previous = toolBeforeSpace.getComponent();
        toolBeforeSpace = nullptr;
        panningWithSpace = false;
        setCurrentTool (previous);
        return true;
    }

    if (layerManager != nullptr)
        if (auto* selected = layerManager->getSelectedLayer())
            if (selected->keyStateChanged (isKeyDown))
                return true;

    // A tool that moves things by keys ends the move when they are let go.
    if (currentTool != nullptr && currentTool->isActive() && ! isRenderInProgress())
        return currentTool->toolKeyStateChanged (isKeyDown);

    return false;
}
