/*
 * Runs the main workspace of a layer-based photo editor, from commands and settings to layers,
 * undo and modal panels. startUp makes the settings and the layer manager, so it has to come
 * before layers are made or snapshots taken. New layers are made from prototypes kept in style
 * categories, given the manager, this component as callback and the working image, and then join
 * the stack; showLayerControls fills the panels for the chosen one. Undo writes the stack to a
 * property set and reads it back. The destructor takes the parts down in an order set by who still
 * points at whom.
 */
#include "GenericAppComponentLayers.h"
#include "HostDetection.h"
#include "RenderThread.h"
#include "UserSettings.h"
#include "foundation/ScriptTrace.h"
#include "ui/ComponentDescription.h"
#include "document/SxPanTool.h"
#include "ui/SxProShareController.h"
#include "foundation/UiImageTable.h"
#include "foundation/SxImageStoredForms.h"
#include "layerpanel/LayerController.h"
#include "layerpanel/LayerKindControls.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerStateOptions.h"
#include "layers/stack/StaticImageLayer.h"
#include "platform/SuddenEnd.h"
#include "platform/SxURLOpener.h"
#include "platform/SxUpdater.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxActivityContainer.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxMainTabController.h"
#include "ui/SxPopoverComboBox.h"
#include "document/SxToolTabController.h"
#include "ui/SxMainLookAndFeel.h"
#include "online/SxProShareSendToAppController.h"

GenericAppComponentLayers::GenericAppComponentLayers()
{
    setAppComponent (this);
    // The layers show their panels, tools and rows in this workspace.
    installLayerKindControls();

    // The command manager's targets: this component, then the application.
    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    commandManager->registerAllCommandsForTarget (this);

    // getInstance gives null when no JUCEApplication is running; then only this component's
    // commands are registered.
    if (auto* application = juce::JUCEApplication::getInstance())
        commandManager->registerAllCommandsForTarget (application);

    // The key mappings belong to the command manager, so the destructor has to remove this
    // listener before it deletes the manager.
    addKeyListener (commandManager->getKeyMappings());
    setApplicationCommandManagerToWatch (commandManager.get());
    setWantsKeyboardFocus (true);
    setExchangeFolder ({});
    // The crop command's copy of the photo goes at a sudden end as at a quit.
    suddenend::removeFileAtSuddenEnd (getSwapFile (swapFileName).getFullPathName().toRawUTF8());
}

GenericAppComponentLayers::~GenericAppComponentLayers()
{
    suddenend::removeFileAtSuddenEnd (nullptr);
    // The check it started must not outlive the library it downloads with.
    SxUpdater::getSharedUpdater().stop();
    finishBackgroundWrites();
    // Timers are stopped by id. An id that is started elsewhere but not listed here runs on until
    // the timer base class is destroyed, after the members its callback may use.
    for (int id : { 100, 101, 300, 303, 304, 500, 512, 513, 601, 1000, 1100, 1101, 3005, 8300, 9000 })
        stopTimer (id);

    // No pointer event reaches a tool from here on: the view under the
    // pointer goes below, and the tools' layers may have gone already.
    clearCurrentToolPointers();
    panningWithSpace = false;

    // The render thread reads the layers and images that go below. Its
    // overlay is deleted, not dismissed: a dismissed modal component hands
    // the pointer's enter to the workspace being taken apart.
    cancelPreviewRender();
    delete activityOverlay;
    activityOverlay = nullptr;
    renderInProgress = false;
    closeSharePanel();

    // The layers take their pages, tool strips and tools out of the panels
    // that show them, as a new photo's stack does, before the panels go.
    if (layerManager != nullptr)
        layerManager->removeAllLayers (true, true);

    panTool.reset();
    tooltipWindow.reset();
    // deleteAllChildren deletes whatever children are left, so a child owned by a smart pointer
    // must be reset before this. A component leaves its parent when it is deleted, which keeps it
    // from being deleted twice.
    deleteAllChildren();
    setLookAndFeel (nullptr);
    // The menu model and the key listener both refer to the command manager, so both let go of it
    // before it is deleted.
    setApplicationCommandManagerToWatch (nullptr);
    removeKeyListener (commandManager->getKeyMappings());
    commandManager.reset();
    // createLayerPanel hands this raw pointer to the layer panel, so the manager goes only after
    // the child components.
    delete layerManager;
    layerManager = nullptr;

    // Another component may have registered itself in the meantime; only this one's own
    // registration is cleared.
    if (getAppComponent() == this)
        setAppComponent (nullptr);

    delete settings;
    settings = nullptr;
}

//==============================================================================
void GenericAppComponentLayers::startUp()
{
    hostText = {};
    newSystem = true;   // every supported system can run the update check

    if (newSystem)
    {
        // The feed, version and both callbacks are set before the background check starts, so a
        // result finds them in place.
        auto& updater = SxUpdater::getSharedUpdater();
        updater.setFeedURL (getMakerServer() + "/Updates/lumivaleMacRSS.xml");
        updater.setCurrentVersion ("1.1.1");
        updater.setNotifier ([] (const juce::String& version, const juce::String& page)
        {
            // An update entry without a page of its own falls back to the products page.
            const auto address = page.isNotEmpty() ? page : getMakerServer() + "/products.html";

            // With a callback given, the box returns at once and the answer comes later. The
            // callback therefore looks up the app component again instead of capturing this, which
            // may be gone by then.
            juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, "A new version is available",
                                                "Lumivale " + version + " is available. Would you like to see what is new?",
                                                "Show Me", "Later", nullptr,
                                                juce::ModalCallbackFunction::create ([address] (int result)
                                                {
                                                    if (auto* component = getAppComponent())
                                                    {
                                                        // Both answers lead here, since the keyboard focus
                                                        // has to come back either way. The result is 1 for
                                                        // the first button and 0 for the second, so only the
                                                        // first opens the page.
                                                        component->dialogWindowClosed();

                                                        if (result != 0)
                                                            component->openURL (address);
                                                    }
                                                }));
        });
        updater.setReporter ([] (SxUpdater::Outcome outcome, const juce::String& detail)
        {
            if (auto* component = dynamic_cast<GenericAppComponentLayers*> (getAppComponent()))
                component->showUpdateCheckOutcome (outcome, detail);
        });
        updater.resetUpdateCycle();
        updater.checkForUpdatesInBackground();
    }

    if (detectsHost())
    {
        // The detection's command line replaces the launch one, and runPostInitialisation later
        // opens paths from the replaced text, so detection has to come first.
        const auto detection = detectHost (launchCommandLine, getParentIdentity());
        hostText = detection.hostText;
        hostMode = detection.hostMode;
        launchCommandLine = detection.commandLine;
    }

    // The null test here, and the one for the layer manager below, let a second call keep the
    // existing objects instead of leaking them.
    if (settings == nullptr)
    {
        settings = new juce::ApplicationProperties();
        settings->setStorageParameters (getUserSettingsOptions (getProductName()));
    }

    auto* userSettings = getUserSettings();
    useImageLocation = userSettings->getBoolValue ("useImageLocation", true);
    // The previous run's version has to be read before the next line overwrites it, because the
    // factory preset test below compares against it. A first run reads 0.
    storedVersion = userSettings->getIntValue ("lastVersionNumber", 0);
    userSettings->setValue ("lastVersionNumber", currentVersion);

    if (layerManager == nullptr)
    {
        layerManager = new LayerManager();
        layerManager->setCallback (this);
    }

    registerLayerClasses();
    loadColorHistory();

    if (supportsLayers())
    {
        const int factoryVersion = getFactoryPresetsVersion();
        // Presets are installed when the last run was older than both the preset version and this
        // program. With stored 3, factory 5 and current 6 they go in; the next run has 6 stored
        // and skips them. The test against currentVersion matters when the factory number is
        // ahead: with factory 7 and current 6, a stored 6 would otherwise install again at each
        // launch. A factory version of -1 turns the install off.
        installFactoryPresets (factoryVersion != -1 && storedVersion < factoryVersion && storedVersion < currentVersion);
    }

    locateExchangeFolder();
    readExchangeHeader();
}

juce::PropertiesFile* GenericAppComponentLayers::getUserSettings()
{
    // Null until startUp has made the settings, which is why later methods test the result and use
    // a default.
    return settings != nullptr ? settings->getUserSettings() : nullptr;
}

void GenericAppComponentLayers::postInitialise()
{
    // The first argument is the timer id, the second the interval in milliseconds. The destructor
    // stops the same id.
    startTimer (1000, 100);
}

void GenericAppComponentLayers::runPostInitialisation()
{
    if (sharePanel == nullptr)
        createSharePanel();

    setWantsKeyboardFocus (true);
    grabKeyboardFocus();

    if (auto* window = getTopLevelComponent())
        window->toFront (true);

    auto* userSettings = getUserSettings();

    // A missing settings file and a missing entry both count as opened. The browser is opened
    // through its button's own handler, and only if it is not showing yet. The effect column below
    // follows the same rule.
    if ((userSettings == nullptr || userSettings->getBoolValue ("PresetManagerOpened", true)) && ! isStyleBrowserShowing())
        pressStyleBrowserButton ("upArrowButton");

    const bool columnOpened = userSettings == nullptr || userSettings->getBoolValue ("effectControlComponentOpened", true);

    if (columnOpened && ! isEffectColumnShowing())
        pressPanelButton (leftArrowButton);

    // The first launch's own paths open once the workspace is up, like a
    // hand-over; Lightroom hands its photo over the same way.
    if ((hostMode == 0 || hostMode == 4) && launchCommandLine.isNotEmpty())
        openFromCommandLine (launchCommandLine);

    startHostExchange();
}

void GenericAppComponentLayers::shutdown()
{
    SxUpdater::getSharedUpdater().stop();
    // A picture still being written is finished, never cut off by the exit.
    finishBackgroundWrites();

    // saveIfNeeded writes the file only when a value has changed since the last save.
    if (auto* userSettings = getUserSettings())
        userSettings->saveIfNeeded();

    // The render thread must not outlive the workspace it reads.
    stopPreviewRender();

    // The crop command's copy of the photo is of no use to the next run.
    getSwapFile (swapFileName).deleteFile();
}

bool GenericAppComponentLayers::isHostMode (int mode) const
{
    // Mode 1 asks whether there is any host at all, and other numbers ask for that exact mode.
    // With hostMode 4, isHostMode (1) and isHostMode (4) are true and isHostMode (0) is false.
    return mode == 1 ? hostMode != 0 : hostMode == mode;
}

//==============================================================================
const EffectCategory* GenericAppComponentLayers::getCurrentCategory() const
{
    return styleCategories.getCurrent();
}

void GenericAppComponentLayers::addCategory (const juce::String& name, const juce::Image& icon)
{
    styleCategories.add (name, icon);
}

void GenericAppComponentLayers::addLayerPrototype (Layer* prototype)
{
    // The first prototype to arrive without a category creates one named after the product, so
    // that addPrototype has a category to put it in.
    if (styleCategories.getAll().isEmpty())
    {
        auto icon = UiImageTable::getImage ("icon_png");

        // Only a valid icon is rescaled; a missing one is passed on as an invalid image and the
        // category is still made.
        if (icon.isValid())
            icon = icon.rescaled (128, 128, juce::Graphics::mediumResamplingQuality);

        addCategory (getProductName(), icon);
    }

    styleCategories.addPrototype (prototype);
}

void GenericAppComponentLayers::addAddableLayerPrototype (Layer* prototype)
{
    styleCategories.addAddablePrototype (prototype);
}

Layer* GenericAppComponentLayers::createLayerFromPrototype (Layer* prototype)
{
    // Returns a layer that is set up but not yet in the stack, so the caller has to place it:
    // addLayer appends it to the manager, addChosenLayer hands it to the layer panel.
    auto* layer = prototype->createInstance();
    layer->randomizeSettings();
    layer->setLayerManager (layerManager);
    layer->setLayerCallback (this);
    layer->sourceImageChanged (getWorkingImage(), false);
    layer->setDirty (true);
    return layer;
}

Layer* GenericAppComponentLayers::createLayerFromPrototype (Layer* prototype, int)
{
    // The second argument is ignored; what this overload adds is that a null prototype gives a
    // null layer.
    return prototype != nullptr ? createLayerFromPrototype (prototype) : nullptr;
}

juce::Component* GenericAppComponentLayers::createLayerPanel()
{
    auto* panel = new LayerController();
    panel->setDelegate (this);
    panel->setLayerManager (layerManager);
    // Only a safe pointer is kept here. The panel belongs to whoever takes the returned component,
    // and getLayerController gives null once it has been deleted.
    layerController = panel;
    return panel;
}

LayerController* GenericAppComponentLayers::getLayerController() const noexcept
{
    return layerController.getComponent();
}

void GenericAppComponentLayers::rebuildLayerPanel()
{
    if (auto* panel = layerController.getComponent())
        panel->rebuild();
}

void GenericAppComponentLayers::layerSelectionChanged (Layer* layer)
{
    showLayerControls (layer);
}

void GenericAppComponentLayers::fillAddLayerPopover (SxPopoverComboBox* popover)
{
    if (auto* category = styleCategories.getCurrent(); category != nullptr && popover != nullptr)
    {
        // The row order has to agree with getOfferedPrototype, which addChosenLayer uses to turn
        // the chosen index back into a prototype: the category's own first, then the addable ones.
        // With three of the former and two of the latter, the fourth row is the first addable one.
        for (auto* prototype : category->prototypes)
            popover->addItem (prototype->getDisplayName());

        for (auto* prototype : styleCategories.getAddablePrototypes())
            popover->addItem (prototype->getDisplayName());
    }
}

void GenericAppComponentLayers::addChosenLayer (SxPopoverComboBox*, int index)
{
    auto* panel = layerController.getComponent();
    auto* prototype = styleCategories.getOfferedPrototype (index);

    if (panel == nullptr || prototype == nullptr)
        return;

    // The layer is made only after both checks, as an early return from here on would leave it
    // without an owner.
    auto* layer = createLayerFromPrototype (prototype);
    panel->addItemForLayer (layer, -1);
    layer->requestRender (nullptr);

    if (isShowing())
        grabKeyboardFocus();
}

void GenericAppComponentLayers::saveLayerPreset()
{
    showSaveLayersPresetDialog();
}

Layer* GenericAppComponentLayers::addLayer (Layer* layer, bool notify)
{
    // The argument serves as a prototype and does not join the stack itself. Callers should go on
    // with the returned instance.
    auto* added = createLayerFromPrototype (layer);
    layerManager->appendLayer (added);
    added->setDirty (true);
    layerManager->invalidateFrom (added, notify);
    return added;
}

void GenericAppComponentLayers::selectEffect (int index, bool invalidate)
{
    // An effect needs a photo beneath it, so nothing happens unless the bottom layer is a
    // StaticImageLayer.
    if (layerManager == nullptr || layerManager->getNumLayers() == 0
         || dynamic_cast<StaticImageLayer*> (layerManager->getLayer (0)) == nullptr)
        return;

    auto* category = styleCategories.getCurrent();

    // Rejects negative and too large indexes: with four prototypes, 0 to 3 pass.
    if (category == nullptr || ! juce::isPositiveAndBelow (index, category->prototypes.size()))
        return;

    if (auto* selected = layerManager->getSelectedLayer())
        selected->releaseControls();

    // Caches are released for the prototypes of all categories, not just the current one, so what
    // an earlier choice left behind goes too.
    for (auto* each : styleCategories.getAll())
        for (auto* prototype : each->prototypes)
            prototype->releaseCaches();

    // The current tool may belong to a layer whose controls are about to be replaced, so it is
    // dropped before the new layer comes in.
    setCurrentTool (nullptr);

    auto* layer = category->prototypes[index]->createInstance();
    layer->randomizeSettings();
    layer->setLayerManager (layerManager);
    layer->setLayerCallback (this);
    layer->sourceImageChanged (getWorkingImage(), false);
    // The layer joins the stack before it is selected and invalidated, since both calls ask the
    // manager to deal with a layer it holds.
    layerManager->appendLayer (layer);

    layerManager->selectLayer (layer, true);
    layer->setDirty (true);
    layerManager->invalidateFrom (layer, invalidate);

    // An unattended host run shows no controls: it only writes its result.
    if (hostRun.isUnattended())
        return;

    showLayerControls (layer);
    rebuildLayerPanel();
}

void GenericAppComponentLayers::showLayerControls (Layer* layer)
{
    if (layerManager == nullptr)
        return;

    const auto layers = layerManager->getLayers();

    // Starts at 1 because index 0 is the bottom image layer, not an effect. All the others let go
    // of their controls, whichever was shown last, before the pages are removed.
    for (int i = 1; i < layers.size(); ++i)
        layers.getUnchecked (i)->releaseControls();

    if (tabPages != nullptr)
        tabPages->removeAllPages();

    // With no layer chosen the pages stay empty, and the tool row is still rebuilt so that it does
    // not go on showing the released layer's tools.
    if (layer == nullptr)
    {
        if (toolTabs != nullptr)
            toolTabs->buildToolRow (true, true);

        return;
    }

    if (adjustHeader != nullptr)
        adjustHeader->setText ((supportsLayers() ? "ADJUST : " : "") + layer->getDisplayName(), juce::dontSendNotification);

    // The panel is built before getTabPages is read below, so that the pages it makes are there to
    // be added.
    layer->buildAdjustPanel();

    if (tabPages != nullptr)
    {
        for (auto* page : layer->getTabPages())
            tabPages->addPage (page);

        tabPages->layoutTabButtons();
        // The layer remembers its own page, so coming back to a layer reopens the page it was left
        // on. The pages have to be added first for the index to mean anything.
        tabPages->selectPageIndex (layer->getSelectedTabPage(), false);
        tabPages->linkedLayer = layer;
    }

    if (usesLayerTools())
    {
        layer->buildToolPanel();

        if (toolTabs != nullptr)
            toolTabs->buildToolRow (true, true);
    }

    // Called last, when the layer's pages and tools are in place.
    layer->controlsShown();
}

//==============================================================================
LayerStateOptions GenericAppComponentLayers::snapshotOptions()
{
    // Writing and restoring a snapshot both take their options from here, which keeps the two
    // sides in the same format.
    LayerStateOptions options;
    options.snapshot = true;
    return options;
}

SxPropertySet GenericAppComponentLayers::takeSnapshot()
{
    SxPropertySet snapshot;
    layerManager->writeLayerStack (snapshot, snapshotOptions());

    // The index is stored only when exactly one layer is selected; with none or several the key is
    // left out.
    if (layerManager->getSelectedLayers().size() == 1)
        snapshot.setInt ("ActiveUndoLayer", layerManager->getSelectedLayerIndex());

    return snapshot;
}

void GenericAppComponentLayers::addUndoState()
{
    if (getWorkingImage() == nullptr || layerManager == nullptr)
        return;

    undoHistory.push (takeSnapshot());

    if (auto* userSettings = getUserSettings())
    {
        // count is the number before this call. The first state finds 0 and stores 1; the second
        // finds 1, stores 2 and clears freshProject. The count lives in the user settings, so it
        // carries over between runs.
        const int count = userSettings->getIntValue ("freshProjectUndoCount", 0);
        userSettings->setValue ("freshProjectUndoCount", count + 1);

        if (count >= 1)
            userSettings->setValue ("freshProject", false);
    }
}

void GenericAppComponentLayers::undo()
{
    if (getWorkingImage() != nullptr)
        restoreSnapshot (undoHistory.stepBack());
}

void GenericAppComponentLayers::redo()
{
    if (getWorkingImage() != nullptr)
        restoreSnapshot (undoHistory.stepForward());
}

void GenericAppComponentLayers::restoreSnapshot (const SxPropertySet& snapshot)
{
    // An empty snapshot is the history's way of saying there is nothing to restore.
    if (SxUndo::isEmptySnapshot (snapshot))
        return;

    // The tool and the controls are let go before readLayerStack, because reading the snapshot may
    // replace the layers they belong to.
    setCurrentTool (nullptr);
    const auto layers = layerManager->getLayers();

    for (int i = 1; i < layers.size(); ++i)
        layers.getUnchecked (i)->releaseControls();

    layerManager->readLayerStack (snapshot, this, snapshotOptions());

    if (auto* selected = layerManager->getSelectedLayer())
        showLayerControls (selected);

    rebuildLayerPanel();

    // The rebuilt page deleted the control that had the keyboard; without this
    // the next Redo key went nowhere until the user clicked the window.
    if (juce::Component::getCurrentlyFocusedComponent() == nullptr && isShowing())
        grabKeyboardFocus();
}

//==============================================================================
void GenericAppComponentLayers::enableControls()
{
    // Without a photo the controls stay as they are, so closing a panel over an empty workspace
    // does not switch them on.
    if (getWorkingImage() == nullptr)
        return;

    workspaceControlsEnabled = true;
    setWorkspaceControlsEnabled (true);
}

void GenericAppComponentLayers::disableControls()
{
    workspaceControlsEnabled = false;
    setWorkspaceControlsEnabled (false);
}

void GenericAppComponentLayers::enterModalPanel (juce::Component* panel, bool canvasInput)
{
    canvasInputEnabled = canvasInput;

    // The panel neither takes the keyboard focus here nor is deleted when dismissed, so its owner
    // still has to delete it.
    if (panel != nullptr)
        panel->enterModalState (false, nullptr, false);

    disableControls();
    traceForScripts ("panel opened " + describeForScripts (panel));
}

void GenericAppComponentLayers::exitModalPanel (juce::Component* panel)
{
    if (panel != nullptr)
        panel->exitModalState (1);

    traceForScripts ("panel closed " + describeForScripts (panel));
    reclaimKeyboardFocus (panel, false);

    // Panels can be stacked. If B was opened over A, closing B finds A still modal and leaves the
    // controls disabled; closing A then gets past this test and enables them.
    if (juce::Component::getCurrentlyModalComponent() != nullptr)
    {
        canvasInputEnabled = false;
        return;
    }

    canvasInputEnabled = true;
    enableControls();
}

void GenericAppComponentLayers::dialogWindowClosed()
{
    // The dialog's window keeps the focus until it is deleted, after its answer.
    juce::Component::SafePointer<GenericAppComponentLayers> self (this);

    juce::MessageManager::callAsync ([self]
    {
        // The component may be deleted between posting this message and its delivery; the safe
        // pointer is null then.
        if (self == nullptr)
            return;

        self->reclaimKeyboardFocus (nullptr, true);

        // The window is drawn through OpenGL, which an uncovered area alone does not redraw.
        if (auto* window = self->getTopLevelComponent())
            window->repaint();
    });
}

void GenericAppComponentLayers::reclaimKeyboardFocus (juce::Component* closingPanel, bool afterOwnDialogWindow)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus counts as lost when nothing has it, or when it sits in the closing panel or one of its
    // children. Focus held anywhere else is left alone.
    const bool lost = focused == nullptr
                       || (closingPanel != nullptr && (focused == closingPanel || closingPanel->isParentOf (focused)));

    // Another application's window keeps its keyboard.
    if (! lost || ! isShowing() || ! (afterOwnDialogWindow || juce::Process::isForegroundProcess()))
        return;

    // A panel that is still modal gets the keyboard ahead of the workspace, which it blocks. The
    // closing panel is excluded so that focus does not return to it.
    if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal != closingPanel)
        modal->grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

void GenericAppComponentLayers::openURL (const juce::String& address)
{
    openElsewhere ([address] (const SxURLOpener::Launcher& launcher) { return SxURLOpener::openURL (address, launcher); },
                   "Cannot Open the Page",
                   "No web browser could open the page\n" + address + "\nSet up a web browser on this computer, or open "
                   "the address in one yourself.");
}

void GenericAppComponentLayers::openElsewhere (const std::function<bool (const SxURLOpener::Launcher&)>& open,
                                               const juce::String& title, const juce::String& failure)
{
    juce::Component::SafePointer<GenericAppComponentLayers> self (this);

    // Heard on the opener's own thread; the alert waits for the message thread.
    const auto tellUser = [self, title, failure]
    {
        // Everything is captured by value, since this can run after openElsewhere has returned and
        // its arguments are gone.
        juce::MessageManager::callAsync ([self, title, failure]
        {
            if (self != nullptr)
                self->showFileAlert ("OpenElsewhereAlert", title, failure);
        });
    };

    const auto launcher = [this, tellUser] (const juce::StringArray& arguments)
    {
        // Failure can show in two ways: open returns false at once, handled at the end of this
        // method, or the launched program fails later, reported through this callback.
        return launchOpener (arguments, [tellUser] (bool succeeded)
        {
            if (! succeeded)
                tellUser();
        });
    };

    if (! open (launcher))
        tellUser();
}

void GenericAppComponentLayers::showProductsPage()
{
    openURL (getMakerServer() + "/products.html");
}

void GenericAppComponentLayers::showAboutBox()
{
    auto* application = juce::JUCEApplicationBase::getInstance();
    // The fallback repeats the version startUp gives the updater, so the two literals have to
    // change together.
    const juce::String version = application != nullptr ? application->getApplicationVersion() : juce::String ("1.1.1");

    // The alert adds itself to the workspace and deletes itself when closed.
    new SxAlertComponent ("AboutBox", "About " + getProductName(), getProductName() + " " + version + "\nCopyright Korvane", this);
}

//==============================================================================
juce::StringArray splitCommandLinePaths (const juce::String& commandLine)
{
    juce::StringArray paths;
    // Spaces inside double quotes do not split, and the tokens keep their quotes until the loop
    // below strips them. "/a b/c.jpg" /d.png, with the first path quoted, gives /a b/c.jpg and
    // /d.png. Doubled spaces yield empty tokens, which removeEmptyStrings drops.
    paths.addTokens (commandLine, " ", "\"");
    paths.trim();
    paths.removeEmptyStrings();

    for (auto& path : paths)
        path = path.unquoted();

    return paths;
}
