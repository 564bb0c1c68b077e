#pragma once

#include <juce_core/juce_core.h>
#include "foundation/ImageRegion.h"
#include "foundation/ProductNames.h"
#include "foundation/SxSmartPtr.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManagerCallback.h"
#include "layers/stack/LayerServices.h"

class SxTool;
class Layer;
class LayerManager;
class GenericAppDocument;
struct EffectCategory;
namespace juce { class Component; class ApplicationProperties; class ApplicationCommandManager; }

// The main component's service interface: the product's names and limits
// (the answers the rooms below ask through ProductNames and LayerServices),
// and the services the subsystems reach it for. Exactly one instance is
// installed at a time; the real main component implements this interface,
// tools and tests install a HeadlessAppComponent.
class GenericAppComponent : public ProductNames,
                            public LayerServices,
                            public LayerManagerCallback,
                            public LayerCallback
{
public:
    ~GenericAppComponent() override = default;

    virtual bool usesLayerTools() const                { return true; }

    // Services the layers call; headless hosts do nothing.
    void setCurrentTool (SxTool*) override {}
    virtual SxTool* getCurrentTool() const { return nullptr; }
    // Forgets the current tool (here and in the document view) without
    // switching it off: its owner is destroying it.
    virtual void clearCurrentToolPointers() {}
    virtual void grabKeyboardFocusFromLayer() {}

    // Widget toolkit: modal pop-ups, the quit state and the reports of the workspace's own widgets.
    virtual void enterModalPanel (juce::Component* panel, bool canvasInput) {}
    virtual void exitModalPanel (juce::Component* panel) {}
    // For a dialog in a window of its own (alert or file chooser) that has just
    // been answered: once its window has gone, the keyboard returns to the
    // workspace, whose shortcuts would otherwise reach nothing, and the area
    // the window covered is drawn again.
    virtual void dialogWindowClosed() {}
    virtual bool isCanvasInputEnabled() const { return true; }
    virtual bool isQuitRequested() const { return false; }
    virtual void controlChanged (juce::Component* sender) {}
    // The workspace component that dialogs and alerts add themselves to; null
    // headless. A main component that is a component answers itself.
    virtual juce::Component* getMainComponent();
    // A worker job's busy overlay: the workspace takes its own overlay away and
    // answers the component the job's overlay shows over; null without a workspace.
    virtual juce::Component* prepareActivityOverlay() { return nullptr; }
    virtual juce::ApplicationProperties* getSettings() { return nullptr; }

    // Preferences panel: the settings it changes that the workspace also keeps.
    virtual void setUseImageLocation (bool shouldUseImageLocation) {}
    virtual void enableTooltips() {}
    virtual void disableTooltips() {}
    virtual void restoreFactoryPresets() {}

    // Widget containers: the workspace's own canvas tools, and the view that takes the focus back from a dialog.
    virtual juce::Array<SxTool*> getTools() const { return {}; }
    virtual void focusDocumentView() {}

    // Application shell: the product's answers, its members and the workspace's services.
    virtual juce::String getBundleIdentifier() const          { return "com.Korvane.BrightwellMac"; }
    virtual bool supportsLayers() const                        { return false; }
    virtual bool usesPresetCategoryFolders() const             { return false; }
    virtual bool cropResetsLayers() const                      { return supportsLayers(); }
    virtual bool rendersPresetPreviews() const                 { return false; }
    // 1 asks for any plug-in host; other numbers compare with the mode.
    virtual bool isHostMode (int mode) const                   { return mode == 0; }
    virtual LayerManager* getLayerManager()                    { return nullptr; }
    virtual GenericAppDocument* getDocumentView()              { return nullptr; }
    virtual juce::ApplicationCommandManager* getCommandManager() { return nullptr; }
    virtual const EffectCategory* getCurrentCategory() const   { return nullptr; }
    virtual void startUp() {}
    virtual void buildWorkspace() {}
    virtual void completeWorkspace() {}
    virtual void postInitialise() {}
    virtual void shutdown() {}
    virtual void applicationResumed() {}
    virtual bool canQuit()                                     { return true; }
    virtual void enableControls() {}
    virtual void disableControls() {}
    virtual void openURL (const juce::String& address) {}
    virtual void showProductInfoPage() {}
    virtual void createWorkspace (bool fresh = false) {}
    virtual void openHandedFiles (const juce::StringArray& paths) {}
    virtual void undo() {}
    virtual void redo() {}
    virtual void renderAll() {}
    virtual void savePhoto() {}
    virtual void showLayerControls (Layer* layer) {}
    virtual void selectEffect (int index, bool invalidate) {}
    // The quit state: set when a quit proceeds, cleared when one is refused.
    virtual void setQuitRequested (bool requested) {}

    // Layer panel: the next render goes without the busy overlay; the layer preset dialog; the rows follow the stack.
    virtual void skipNextRenderOverlay() {}
    virtual void showSaveLayersPresetDialog() {}
    virtual void rebuildLayerPanel() {}
    // Opening photos and render control.
    virtual void getPhoto() {}
    virtual void openPhoto (const juce::File& file) {}
    virtual void openFromCommandLine (const juce::String& text) {}
    // The workspace reads the project; the generic component has no stack to put it in.
    virtual void readProject (const juce::File& file);
    virtual void requestRender (bool showProgress, const ImageRegion* area) {}
    // The picture composed at the photo's full size, for saving and printing; null when nothing is open.
    virtual SxOwned<SxImageRgbaBytes> renderFullSize();
    // An alert's text for a full-size render that gave no picture, with why when known.
    virtual juce::String fullSizeFailureText() const;
    // The last full-size render was left before it ended (a quit): it gave
    // no picture, which is no failure to tell.
    virtual bool fullSizeRenderWasStopped() const { return false; }
    virtual bool isRenderInProgress() const { return false; }
    // Style browser and presets.
    virtual void showSavePresetDialog() {}
    virtual void loadPresetFile (const juce::File& presetFile) {}
    virtual void applyChosenPreset() {}
    virtual void rebuildStyleBrowser() {}
    virtual void randomizeEffect() {}

    // Saving, printing and project files.
    virtual void printPhoto() {}
    virtual void openProject() {}
    virtual void saveProject (bool openWaitingFileAfterwards) {}

    // Commands, menus and the workspace buttons: actions of the subsystems that own them.
    virtual void newProject (bool fresh) {}
    virtual void showStartupTipsOnRequest() {}
    virtual void showProductsPage() {}
    virtual void showAboutBox() {}
    virtual void showNews (juce::Component* sender) {}
    virtual void loadHostImage() {}
    virtual void writeProjectSaveTarget() {}
    virtual void stopThumbnailThread() {}

    // Sending the picture to other applications: the file the current picture came from.
    virtual juce::File getCurrentPictureFile() const { return {}; }

    // The window's menu bar: one of its menus is open, or was closed by a press still being handled.
    virtual bool isMenuBarOpen() const { return false; }
};

// The process-wide main component, or null when none is installed.
GenericAppComponent* getAppComponent();
// Also registers the component's answers with the rooms below that ask them.
void setAppComponent (GenericAppComponent* component);

// The product's configuration without a window: names "Lumivale", working
// image bounds (0, 0, 1500, 1500) and at most ten layers.
class HeadlessAppComponent : public GenericAppComponent
{
public:
    HeadlessAppComponent();
    ~HeadlessAppComponent() override;

    ImageRegion getWorkingImageBounds() const override { return ImageRegion::of (0, 0, 1500, 1500); }
    int getMaximumLayerCount() const override          { return 10; }
};
