#pragma once

#include "ColorHistoryAddon.h"
#include "ExchangeFolder.h"
#include "ExchangeHeader.h"
#include "foundation/SxImageAlphaByte.h"
#include "GenericAppComponent.h"
#include "HostRun.h"
#include "OnlineContent.h"
#include "OpenedPhoto.h"
#include "PictureOutput.h"
#include "StyleCategories.h"
#include "SxUndo.h"
#include "foundation/SxImageRgbaBytes.h"
#include "ImageSavePanel.h"
#include "layerpanel/LayerControllerDelegate.h"
#include "online/MakerServer.h"
#include "presets/EffectCategory.h"
#include "online/SxAdvertisementCallback.h"
#include "online/SxNewsControllerCallback.h"
#include "platform/PhotoPrinter.h"
#include "platform/SxDispatchQueue.h"
#include "platform/SxUpdater.h"
#include "platform/SxURLOpener.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxDelayedCall.h"
#include "ui/SxProShareDialogCallback.h"
#include "ui/SxTooltipWindow.h"
#include <juce_gui_basics/juce_gui_basics.h>

struct LayerStateOptions;
class RenderThread;
class SxActivityContainer;

// The workspace of the product family, with the layer stack: it owns the
// user settings, the layer manager, the undo and colour histories, the style
// categories and the command manager, and answers what every subsystem asks
// of the main component. The product (LumivaleAppComponent) adds its names,
// switches and layer classes.
class CropController;
class EaseComponentAnimatorLinkedBottomToTopComponent;
class LayerController;
class GenericAppComponentPresets;
class PresetManager;
class SxCallOutBox;
class SxPanTool;
class SxProShareController;
class SxProShareSendToAppController;
class SxColorComponent;
class SxAdvertisementClass;
class SxComponent;
class SxLabel;
class SxNewsController;
class SxMainLookAndFeel;
class SxMainTabController;
class SxTabSegmentController;
class SxToolTabController;

class GenericAppComponentLayers : public juce::ImageComponent,
                                  public GenericAppComponent,
                                  public juce::MultiTimer,
                                  public juce::Button::Listener,
                                  public juce::FileDragAndDropTarget,
                                  public juce::MenuBarModel,
                                  public juce::ApplicationCommandTarget,
                                  public juce::ComponentListener,
                                  public ColorHistoryAddon,
                                  public SxControlChangedCallback,
                                  public SxProShareDialogCallback,
                                  public LayerControllerDelegate,
                                  public SxAdvertisementCallback,
                                  public SxNewsControllerCallback
{
public:
    GenericAppComponentLayers();
    ~GenericAppComponentLayers() override;

    //==============================================================================
    // Start-up, post-initialisation and shut-down.
    void startUp() override;
    void postInitialise() override;
    void shutdown() override;
    virtual void registerLayerClasses() {}
    // Empty, or why the factory presets could not be written.
    virtual juce::String installFactoryPresets (bool force)  { return {}; }
    virtual bool detectsHost() const              { return false; }
    virtual int getFactoryPresetsVersion() const  { return -1; }
    virtual int getOldPresetsVersion() const      { return -1; }
    virtual bool offersStartupTips() const        { return false; }
    virtual bool offersProjectCommands() const    { return supportsProjects(); }
    virtual bool supportsProjects() const         { return false; }
    virtual bool supportsStyleCategories() const  { return false; }

    // The command line the application was started with (before start-up).
    void setLaunchCommandLine (const juce::String& text)  { launchCommandLine = text; }
    const juce::String& getLaunchCommandLine() const noexcept  { return launchCommandLine; }

    //==============================================================================
    // Members other subsystems reach.
    juce::ApplicationProperties* getSettings() override            { return settings; }
    juce::Component* getMainComponent() override                  { return this; }
    juce::PropertiesFile* getUserSettings();
    LayerManager* getLayerManager() override                       { return layerManager; }
    // The document view, when the product made one (createDocumentView).
    GenericAppDocument* getDocumentView() override;
    juce::ApplicationCommandManager* getCommandManager() override  { return commandManager.get(); }
    bool supportsLayers() const override                           { return true; }
    bool isHostMode (int mode) const override;
    int getHostMode() const noexcept                               { return hostMode; }
    int getStoredVersion() const noexcept                          { return storedVersion; }
    static constexpr int currentVersion = 65793;

    SxImageRgbaBytes* getWorkingImage() override  { return workingImage.get(); }
    SxImageRgbaBytes* getSourceImage() override   { return sourcePhoto.get(); }

    //==============================================================================
    // Style categories and the layers made from them.
    const EffectCategory* getCurrentCategory() const override;
    const juce::OwnedArray<EffectCategory>& getCategories() const noexcept  { return styleCategories.getAll(); }
    void addCategory (const juce::String& name, const juce::Image& icon);
    void addLayerPrototype (Layer* prototype);
    // A layer the layer panel's add pop-up offers after the current
    // category's, without joining the category (random styles and effect
    // indices count only the category's prototypes). Takes ownership.
    void addAddableLayerPrototype (Layer* prototype);
    const juce::OwnedArray<Layer>& getAddableLayerPrototypes() const noexcept  { return styleCategories.getAddablePrototypes(); }
    Layer* createLayerFromPrototype (Layer* prototype);
    Layer* addLayer (Layer* layer, bool notify);
    void selectEffect (int index, bool invalidate) override;
    void showLayerControls (Layer* layer) override;
    virtual void resetToBaseEffect() {}

    //==============================================================================
    // Undo history.
    void addUndoState() override;
    void undo() override;
    void redo() override;
    SxUndo& getUndoHistory() noexcept  { return undoHistory; }

    //==============================================================================
    // Workspace services.
    void enableControls() override;
    void disableControls() override;
    bool areWorkspaceControlsEnabled() const noexcept  { return workspaceControlsEnabled; }
    bool isCanvasInputEnabled() const override         { return canvasInputEnabled; }
    void enterModalPanel (juce::Component* panel, bool canvasInput) override;
    void exitModalPanel (juce::Component* panel) override;
    void dialogWindowClosed() override;
    // Gives the keyboard to the top modal panel, or to the workspace when none
    // is left, when nothing has it or the closing panel took it along. Only
    // while this program is the active one, unless one of its own dialog
    // windows has just been answered.
    void reclaimKeyboardFocus (juce::Component* closingPanel, bool afterOwnDialogWindow);
    bool isQuitRequested() const override              { return quitRequested; }
    void setQuitRequested (bool requested) override    { quitRequested = requested; }
    void openURL (const juce::String& address) override;
    // How web pages and mails reach other programs; tests put a stand-in here.
    std::function<bool (const juce::StringArray& arguments, SxURLOpener::EndHandler whenEnded)> launchOpener
        { SxURLOpener::launchWatched };
    void showProductsPage() override;
    void showAboutBox() override;
    // A product without start-up tips shows its info page instead.
    void showStartupTipsOnRequest() override  { showProductInfoPage(); }
    void setCurrentTool (SxTool* tool) override;
    SxTool* getCurrentTool() const override  { return currentTool; }
    void clearCurrentToolPointers() override;

    //==============================================================================
    // The workspace: top bar, style browser, effect controls column with the
    // layer panel and splitter, sub-tool bar.
    void buildWorkspace() override;
    void completeWorkspace() override;
    void enableTooltips() override;
    void disableTooltips() override;
    // Writes the factory presets again and shows them in the style browser.
    void restoreFactoryPresets() override;
    void setUseImageLocation (bool shouldUse) override { useImageLocation = shouldUse; }
    void focusDocumentView() override;
    // A layer's control gives the keys back, so that they reach the layer and its tool.
    void grabKeyboardFocusFromLayer() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void showPreferences();
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void controlChanged (juce::Component* sender) override;
    // The product-family handler behind controlChanged: buttons, the crop
    // panel, the preferences panel and the host alert.
    void handleControl (juce::Component* sender);
    // Opens or closes the effect controls column as its arrow buttons do.
    void pressPanelButton (juce::Component* arrowButton);
    void finishColumnSlide (bool closed);
    // Starts the column's slide; false while it is still sliding or already there.
    bool slideEffectColumn (bool closing);
    void closePreferences();
    // Hides both side panels when either shows, else shows both (Tab).
    void togglePanels();
    void pressStyleBrowserButton (const juce::String& buttonName);
    // The workspace's buttons, the style browser and the menus follow the state.
    void setWorkspaceControlsEnabled (bool enabled);
    bool isEffectColumnShowing() const;
    bool isStyleBrowserShowing() const;
    juce::Component* findWorkspaceChild (const juce::String& componentID) const;
    // Shows the working image (on) or the composed picture again (off).
    void showOriginal (bool on);
    bool isShowingOriginal() const noexcept  { return showingOriginal; }
    // Cmd+A: the current tool's selection when it takes keys, else every layer.
    void selectAll();
    SxTool* getPanTool() const override;
    juce::Array<SxTool*> getTools() const override;

    //==============================================================================
    // Crop: the panel over the photo as opened, and the rectangle it last had.
    void openCropPanel (juce::Component* cropButton);
    void applyCrop();
    void closeCropPanel();
    // Every open starts the crop over: no panel, no rectangle, aspect mode 0.
    void clearCropState();
    CropController* getCropPanel() const noexcept  { return cropPanel; }
    ImageRegion getLastCropRectangle (int& mode) const noexcept  { mode = lastCropMode; return lastCropRectangle; }
    // Shows the content in a modal call-out pointing at the component; this component hears its dismissal.
    SxCallOutBox* showModalCallOut (juce::Component& content, juce::Component* pointedAt);
    // Ends a call-out without a report; it goes (with the content given) once its own report has returned.
    void discardCallOut (SxCallOutBox* box, juce::Component* contentToDelete);
    // Tells the user why the crop panel cannot open.
    virtual void showCropError (const juce::String& message);

    //==============================================================================
    // The share panel behind the save button.
    void createSharePanel();
    void showShareMenu (juce::Component* sender);
    void addSendToItems();
    void itemChosen (int itemID) override;
    void close() override  { closeSharePanel(); }
    void closeSharePanel();
    SxProShareController* getSharePanel() const noexcept  { return sharePanel.get(); }
    // The applications the picture can be sent to (made by the post-initialisation).
    SxProShareSendToAppController* getShareHolder() const noexcept  { return shareHolder.get(); }
    juce::File getCurrentPictureFile() const override  { return openedPhoto.getFile(); }
    // The support mail's subject, and the mail opened in the user's mail program.
    juce::String getSupportMailSubject() const;
    virtual void sendSupportMail();
    // Hands an address to another program through open, which takes the
    // launcher to use; the user is told when no program takes it.
    void openElsewhere (const std::function<bool (const SxURLOpener::Launcher&)>& open,
                        const juce::String& title, const juce::String& failure);
    static juce::String getSupportMailbox()     { return "support@korvane.com"; }
    static juce::String getSocialPage()         { return "https://www.facebook.com/korvane"; }
    static juce::String getNewsletterPage()     { return getMakerServer() + "/newsletter.html"; }
    SxMainLookAndFeel* getMainLookAndFeel() const noexcept  { return mainLookAndFeel.get(); }

    // The panels of the subsystems built on top of this one; until they
    // exist the workspace keeps an empty area of their name and place.
    virtual juce::Component* createStyleBrowser()  { return nullptr; }
    virtual juce::Component* createLayerPanel();
    virtual juce::Component* createDocumentView()  { return nullptr; }

    //==============================================================================
    // Online content: the picture notice and the news (GenericAppComponentOnline.cpp).
    // The server they are fetched from; nothing is fetched when it is empty.
    virtual juce::String getOnlineContentServer() const  { return getMakerServer(); }
    void createOnlineContent();
    void checkNotice();
    void startNews();
    void setNewsBadge (bool show, int count);
    void newsCountChanged (int itemCount, int unreadCount) override;
    void showNews (juce::Component* sender) override;
    SxAdvertisementClass* getNoticePanel() const noexcept   { return onlineContent.getNoticePanel(); }
    SxNewsController* getNewsController() const noexcept    { return onlineContent.getNewsController(); }

    //==============================================================================
    // Menus and commands.
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override {}
    void menuBarActivated (bool isActive) override  { menuBarOpen = isActive; }
    bool isMenuBarOpen() const override             { return menuBarOpen; }
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    void timerCallback (int timerID) override;
    // The steps every product of the family shares (the second level of timerCallback).
    void runDeferredStep (int timerID);
    // Help > Check for Updates: the shared updater reads the feed.
    virtual void checkForUpdates();
    // What a check the user asked for found, when it was no newer version.
    void showUpdateCheckOutcome (SxUpdater::Outcome outcome, const juce::String& detail);
    void finishClosingPreferences();
    void buttonClicked (juce::Button* button) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================
    // Opening photos (GenericAppComponentPhotos.cpp).
    void getPhoto() override;
    void openPhoto (const juce::File& file) override;
    void createWorkspace (bool fresh = false) override;
    void openFromCommandLine (const juce::String& text) override;
    void openHandedFiles (const juce::StringArray& paths) override;
    void enterPhotosMode();
    virtual juce::String getProjectExtension() const    { return "khp"; }
    virtual bool usesAreaAverageResampling() const       { return false; }
    const juce::File& getCurrentPhotoFile() const noexcept  { return openedPhoto.getFile(); }
    juce::Point<float> getPhotoResolution() const noexcept  { return openedPhoto.getResolution(); }
    const juce::MemoryBlock& getPhotoExif() const noexcept  { return openedPhoto.getExif(); }
    static constexpr const char* swapFileName = "origBeforeEdit.tmp";

    //==============================================================================
    // Render control (GenericAppComponentRender.cpp).
    float getRenderScale() override;
    void renderRequested (bool showProgress, const ImageRegion* region) override  { requestRender (showProgress, region); }
    void renderAll() override;
    void requestRender (bool showProgress, const ImageRegion* area) override;
    // The completion pass on the message thread; why it failed, or empty.
    juce::String finishPreviewRender();
    // After a render that failed: the photo is shown and the user is told why.
    void showRenderFailure (const juce::String& failure);
    void renderArea (const ImageRegion& area, bool interactive) override;
    SxOwned<SxImageRgbaBytes> renderFullSize() override;
    // The alert text of a full-size render that gave no picture, with why when known.
    juce::String fullSizeFailureText() const override;
    bool fullSizeRenderWasStopped() const override     { return fullSizeRenderStopped; }
    // The alert for a full-size render that gave no picture; none when it was stopped.
    void showFullSizeRenderFailure (const juce::String& alertName, const juce::String& title);
    virtual void afterPreviewRender();
    virtual bool showsRenderProgress();
    virtual bool rerendersPreviewAfterFullSize() const  { return true; }
    void repaintDocument();
    void repaintView() override                          { repaintDocument(); }
    void showComposedImage (SxImageRgbaBytes* image);
    void showActivityOverlay (const juce::String& title, bool animate, bool visible);
    void removeActivityOverlay();
    juce::Component* prepareActivityOverlay() override;
    SxActivityContainer* getActivityOverlay() const noexcept  { return activityOverlay; }
    bool isRenderInProgress() const override              { return renderInProgress; }
    bool isPreviewRenderRunning() const noexcept          { return renderThreadInstance != nullptr; }
    void suppressNextRenderProgress() noexcept            { suppressRenderProgressOnce = true; }
    void holdRendering() noexcept                         { renderingHeld = true; }
    // Cancels a running preview render and waits until its thread has ended.
    void stopPreviewRender();
    // Only the thread's part of it: the overlay and the workspace are left as
    // they are. False when no preview render ran.
    bool cancelPreviewRender();
    // Called by the completion message of the preview render numbered serial,
    // with why it failed when it did.
    void previewRenderCompleted (int serial, const juce::String& failure = {});

    //==============================================================================
    // The layer panel's requests.
    Layer* createLayerFromPrototype (Layer* prototype, int index) override;
    void layerSelectionChanged (Layer* layer) override;
    void fillAddLayerPopover (SxPopoverComboBox* popover) override;
    void addChosenLayer (SxPopoverComboBox* popover, int index) override;
    void saveLayerPreset() override;
    void rebuildLayerPanel() override;
    LayerController* getLayerController() const noexcept;

    //==============================================================================
    // Style browser and presets (GenericAppComponentPresets.cpp).
    void showSavePresetDialog() override;
    void showSaveLayersPresetDialog() override;
    void loadPresetFile (const juce::File& presetFile) override;
    void applyChosenPreset() override;
    void rebuildStyleBrowser() override;
    void randomizeEffect() override;
    void chooseCategory (int index, int effectIndex, bool invalidate);
    void chooseCategoryByName (const juce::String& name, int effectIndex, bool invalidate);
    int getCurrentCategoryIndex() const noexcept  { return styleCategories.getCurrentIndex(); }
    // What the strip reports to and what the preset steps run on.
    GenericAppComponentPresets& getPresetOperations();
    // The style browser strip, when the product made one.
    PresetManager* getPresetManager() const;

    //==============================================================================
    // Saving, printing and project files.
    void savePhoto() override;
    void printPhoto() override;
    void openProject() override;
    void readProject (const juce::File& file) override;
    void saveProject (bool openWaitingFileAfterwards) override;
    // Writes the workspace as a project (on the worker of the project save);
    // empty on success, otherwise what went wrong.
    juce::String writeProjectFile (const juce::File& file);
    virtual void onProjectOpened() {}
    // Waits for pictures still being written in the background.
    void finishBackgroundWrites();
    // The printers; tests put a stand-in here.
    void setPrinter (std::unique_ptr<PhotoPrinter> newPrinter);
    ImageSavePanel* getImageSavePanel() const noexcept  { return imageSavePanel; }

    //==============================================================================
    // Host plug-in exchange (GenericAppComponentHost.cpp).
    void locateExchangeFolder();
    void readExchangeHeader();
    // Post-initialisation: the image file's start once more, then the host image in 325 ms.
    void startHostExchange();
    void loadHostImage() override;
    bool canQuit() override;
    void applyHostAction();
    // Reads the image file; false (after telling the user) when it was turned away.
    bool readExchangeImage (const juce::String& path, bool headerOnly);
    // The layer stack and "EffectName" as the XML text the host stores.
    juce::String getSettingsText();
    // The exchange files relative to the folder; the working folder when empty.
    void setExchangeFolder (const juce::String& folder);
    const juce::String& getExchangeImagePath() const noexcept       { return hostRun.getImagePath(); }
    const juce::String& getExchangeFlagPath() const noexcept        { return hostRun.getFlagPath(); }
    const juce::String& getExchangeDataPath() const noexcept        { return hostRun.getDataPath(); }
    const juce::String& getExchangeActionDataPath() const noexcept  { return hostRun.getActionDataPath(); }
    const juce::String& getHostPresetName() const noexcept          { return hostRun.getPresetName(); }
    int32_t getHostActionLength() const noexcept                    { return hostRun.getActionLength(); }
    const ExchangeHeader& getExchangeHeader() const noexcept        { return hostRun.getHeader(); }
    SxImageAlphaByte* getHostMask() const noexcept                  { return hostRun.getHostMask(); }
    SxImageAlphaByte* getWorkingMask() const noexcept               { return hostRun.getWorkingMask(); }
    juce::Component* getQuitAlert() const noexcept;
    bool hasHostRunEnded() const noexcept                           { return hostRun.hasEnded(); }
    // The wait for the plug-in's files at start-up; tests set 0.
    void setExchangeStartDelay (int milliseconds) noexcept          { hostRun.setStartDelay (milliseconds); }

protected:
    // Whether the space bar is held now, as the keyboard says; tests hold it without one.
    virtual bool isSpaceBarDown() const;

    // The stack dictionary of the workspace, as undo snapshots hold it.
    SxPropertySet takeSnapshot();
    void restoreSnapshot (const SxPropertySet& snapshot);
    static LayerStateOptions snapshotOptions();

    // Tells the user about a file that could not be written, read or printed.
    virtual void showFileAlert (const juce::String& componentName, const juce::String& title, const juce::String& message);
    // Steps 2 on of reading a project, once any question is answered.
    void loadProject (const juce::File& file);

    // Runs the steps of the generic post-initialisation (timer 1000).
    virtual void runPostInitialisation();

    juce::ApplicationProperties* settings = nullptr;   // owned; goes last
    LayerManager* layerManager = nullptr;              // owned; its layers go before the panels
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    SxUndo undoHistory;
    StyleCategories styleCategories;

    SxOwned<SxImageRgbaBytes> sourcePhoto;
    SxOwned<SxImageRgbaBytes> workingImage;

    SxTool* currentTool = nullptr;
    juce::String launchCommandLine;
    juce::String hostText;
    int hostMode = 0;
    bool newSystem = false;
    int storedVersion = 0;
    bool useImageLocation = true;
    bool workspaceControlsEnabled = false;
    bool canvasInputEnabled = true;

    // The workspace's parts, children of this component (deleted with it).
    std::unique_ptr<SxMainLookAndFeel> mainLookAndFeel;
    std::unique_ptr<EaseComponentAnimatorLinkedBottomToTopComponent> linkedAnimator;
    std::unique_ptr<SxTooltipWindow> tooltipWindow;
    juce::StretchableLayoutManager layoutManager;
    SxColorComponent* topBar = nullptr;
    SxColorComponent* effectColumn = nullptr;
    SxComponent* effectControlsArea = nullptr;
    SxLabel* adjustHeader = nullptr;
    juce::Component* splitterBar = nullptr;
    juce::Component* layerPanel = nullptr;
    juce::Component::SafePointer<LayerController> layerController;
    juce::Component* styleBrowser = nullptr;
    juce::Component* documentView = nullptr;
    juce::Component* subToolHolder = nullptr;
    SxMainTabController* tabPages = nullptr;
    SxTabSegmentController* tabRow = nullptr;
    SxToolTabController* toolTabs = nullptr;
    juce::Button* arrowRightButton = nullptr;
    juce::Button* leftArrowButton = nullptr;
    juce::Button* randomizeEffectButton = nullptr;
    bool quitRequested = false;
    std::shared_ptr<GenericAppComponentPresets> presetOperations;
    bool showingOriginal = false;
    std::unique_ptr<SxPanTool> panTool;   // shown by the tool row, owned here
    // The tool that was current before the space bar took the pan tool; its
    // layer may delete it while the space bar is held.
    juce::Component::SafePointer<SxTool> toolBeforeSpace;
    bool panningWithSpace = false;
    juce::Component* preferencesPanel = nullptr;

    CropController* cropPanel = nullptr;
    SxCallOutBox* cropCallOut = nullptr;
    SxOwned<SxImageRgbaBytes> cropOriginal;
    ImageRegion lastCropRectangle = ImageRegion::of (50000, 50000, -50000, -50000);
    int lastCropMode = 0;

    std::unique_ptr<SxProShareController> sharePanel;
    std::unique_ptr<SxProShareSendToAppController> shareHolder;
    SxCallOutBox* shareCallOut = nullptr;

    OnlineContent onlineContent;

    // Opening photos.
    virtual void resumeWorkspace();
    void showOpenFailure (const juce::File& file, const juce::String& reason);
    // Keeps why the host's photo cannot be edited, for the line the run ends with.
    void noteHostPhotoFailure (const juce::File& file, const juce::String& reason);
    // Runs the action now, or after the full-size render that runs.
    void whenNoFullSizeRender (std::function<void()> action);
    // The photo fitted into the working-image bounds; null without the memory for it.
    SxOwned<SxImageRgbaBytes> makeWorkingImage (const SxImageRgbaBytes& photo) const;
    // A base layer over the new working image becomes the whole stack, shown fitted in the view.
    void installWorkingImage (SxOwned<SxImageRgbaBytes> fitted);
    // The host's selection fitted to the working image, in a plug-in host mode.
    void makeWorkingMask();
    // In the Photoshop mode the photo shows through where the host's selection leaves it.
    void showHostSelection (const ImageRegion* area);
    OpenedPhoto openedPhoto;
    bool firstWorkspaceDone = false;
    juce::Button* photosSaveButton = nullptr;
    juce::File photosSettingsFile;

    // Render control.
    std::unique_ptr<RenderThread> renderThreadInstance;
    int renderSerial = 0;
    bool renderInProgress = false;
    bool fullSizeRenderRunning = false, fullSizeRenderStopped = false;
    // What the busy overlay says while the full-size picture renders for its use.
    juce::String fullSizeRenderStatus { "Saving..." };
    // Why the last full-size render failed; empty when it did not.
    juce::String fullSizeRenderFailure;
    bool renderingHeld = false;
    bool suppressRenderProgressOnce = false;
    bool photosSettingsTimerStarted = false;
    SxActivityContainer* activityOverlay = nullptr;
    SxImageRgbaBytes* composedImage = nullptr;   // a layer's cached output, owned by the layers
    std::vector<std::function<void()>> afterFullSizeRender;

    juce::File projectSaveTarget;

    // Host plug-in exchange: what the process tells about its start, and how a run ends.
    virtual juce::String getParentIdentity() const;
    virtual exchangefolder::Environment getExchangeEnvironment() const;
    // Ends the run with the exit code the plug-in reads (174: no usable exchange files).
    virtual void endHostRun (int exitCode);
    // Quits once the host has its picture, or when the user gives up.
    virtual void finishHostRun();
    // Ends a run that cannot go on: one line on standard error says why, the
    // host gets the failure status (174).
    void failHostRun (const juce::String& reason);
    virtual void reportHostFailure (const juce::String& reason);
    // Tells the user the host's photo cannot be edited; the run fails once the alert is read.
    void showHostPhotoFailure (const juce::String& title, const juce::String& message, const juce::String& reason);
    // A hook of the write-back with the selection at the photo's size; empty in this product.
    virtual void applyHostMask (SxImageRgbaBytes& picture, const SxImageRgbaBytes& photo, const SxImageAlphaByte& mask) {}
    void saveToHost();
    void writeBackToHost();
    void overwriteHostFile();
    // The format a file-replacing host's file is written back in, as a file
    // extension; empty for a kind that cannot be written.
    static juce::String getHostWriteBackFormat (const juce::File& target);
    // "GIF pictures", for a file whose kind cannot be written.
    static juce::String describeUnwritableKind (const juce::File& file);
    // A file-replacing host's photo of a kind that cannot be written back is
    // told and never opened; the run fails once the alert is read.
    bool refuseUnwritableHostPhoto (const juce::File& file);
    juce::String writePhotosSettings();
    // The settings the photo library handed over with the photo, applied as a chosen preset.
    void loadPhotosSettings();
    juce::String readExchangeStart();
    void showHostFileFailure (const juce::String& reason);

    HostRun hostRun;
    // Why the host's picture could not be opened; the run ends with it once the user has read the alert.
    juce::String hostFailure;
    juce::Component::SafePointer<juce::Component> quitAlert;

private:
    void finishImageSave (ImageSavePanel& panel, std::shared_ptr<SxImageRgbaBytes> picture);
    // Lays the page out and hands it to the printer off the message thread,
    // so the window is drawn again at once; a refused job is told.
    void printOnDestination (std::shared_ptr<SxImageRgbaBytes> picture, const juce::String& destination);
    bool writeProjectBehindOverlay (const juce::File& file);
    void markWorkSaved();
    void openWaitingFile();

    PictureOutput pictureOutput;
    std::unique_ptr<juce::FileChooser> projectChooser;
    // The save a chosen project file waits for; stops with the component.
    SxDelayedCall projectSaveLater;
    juce::Component::SafePointer<ImageSavePanel> imageSavePanel;
    // The menu bar reports a closed menu a message after the press that closed it.
    bool menuBarOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericAppComponentLayers)
};

// The paths of a command line: split at spaces, double quotes keeping a path
// with spaces in one piece.
juce::StringArray splitCommandLinePaths (const juce::String& commandLine);
