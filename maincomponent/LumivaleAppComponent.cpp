#include "LumivaleAppComponent.h"
#include "presets/EffectCategory.h"
#include "layers/stack/Layer.h"
#include "layers/LayerKinds.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "foundation/UiImageTable.h"
#include "online/SxInfoWizardController.h"
#include "platform/SxProductFolders.h"
#include "presets/PresetFolders.h"
#include "presets/PresetManagerCategory.h"
#include "GenericAppComponentPresets.h"
#include "PhotoOpening.h"
#include "document/GenericAppDocument.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxAlertParts.h"
#include <algorithm>
#include <memory>

LumivaleAppComponent::LumivaleAppComponent()
{
    setAppComponent (this);
}

LumivaleAppComponent::~LumivaleAppComponent()
{
    stopTimer (startupTipsTimerId);
}

void LumivaleAppComponent::registerLayerClasses()
{
    // The registry gets one prototype of every class in the product's order;
    // the style category holds prototypes of its own of the eight drawing
    // layers, and the add pop-up offers the signature after them.
    registerLayerKinds();

    for (const auto& className : styleMediumClassNames())
        if (auto* prototype = createLayerByClassName (className))
            addLayerPrototype (prototype);

    addAddableLayerPrototype (createLayerByClassName ("SignatureLayer"));
}

juce::File LumivaleAppComponent::getEffectPresetsFolder() const
{
    return SxProductFolders::getUserConfigFolder().getChildFile (getProductName()).getChildFile ("EffectPresets");
}

juce::String LumivaleAppComponent::installFactoryPresets (bool force)
{
    const auto folder = getEffectPresetsFolder();

    if (! force && folder.isDirectory())
        return {};

    // The generated factory files lie beside the program; user presets stay.
    const auto result = PresetFolders::installFactoryPresets (force);
    folder.getChildFile ("User Presets").createDirectory();
    return result.error;
}

juce::Component* LumivaleAppComponent::createDocumentView()
{
    auto* view = new GenericAppDocument();
    view->setComponentID ("documentView");
    return view;
}

juce::Component* LumivaleAppComponent::createStyleBrowser()
{
    // The strip builds at its own size; the workspace then places it below its bottom edge.
    auto* strip = new PresetManagerCategory();
    strip->callback = &getPresetOperations();
    strip->setSize (getWidth() > 0 ? getWidth() : 1024, 140);
    strip->buildPanel();
    return strip;
}

void LumivaleAppComponent::resetToBaseEffect()
{
    // A medium is chosen as the style strip chooses it, so that it is selected
    // with its controls shown; the paper is only added.
    for (const auto& className : openingStackClassNames())
    {
        if (const int medium = findStyleMedium (className); medium >= 0)
            selectEffect (medium, false);
        else if (const std::unique_ptr<Layer> prototype { createLayerByClassName (className) })
            addLayer (prototype.get(), false);
    }

    layerManager->markAllLayersDirty();
    renderAll();
}

int LumivaleAppComponent::findStyleMedium (const juce::String& className) const
{
    if (auto* category = getCurrentCategory())
        for (int i = 0; i < category->prototypes.size(); ++i)
            if (category->prototypes[i]->getClassName() == className)
                return i;

    return -1;
}

bool LumivaleAppComponent::hasVisibleEffectLayer (LayerManager& manager)
{
    for (auto* layer : manager.getLayers())
    {
        const auto name = layer->getDisplayName();

        if (! name.equalsIgnoreCase ("paper") && ! name.equalsIgnoreCase ("layer") && layer->isVisible())
            return true;
    }

    return false;
}

void LumivaleAppComponent::savePhoto()
{
    if (layerManager != nullptr && hasVisibleEffectLayer (*layerManager))
        saveGuardedPhoto();
    else
        showNoLayerAlert();
}

void LumivaleAppComponent::showNoLayerAlert()
{
    // The alert adds itself to the workspace and deletes itself when closed.
    new SxAlertComponent ("NoLayerAlert", "No Effect Layer", "You must have an effect layer in order to save.", this);
}

void LumivaleAppComponent::showProductInfoPage()
{
    openURL (getMakerServer() + "/lumivale/info-desktop.html");
}

//==============================================================================
void LumivaleAppComponent::postInitialise()
{
    GenericAppComponentLayers::postInitialise();

    if (! runsForHost())
        openStartupTips (false);
}

void LumivaleAppComponent::resumeWorkspace()
{
    GenericAppComponentLayers::resumeWorkspace();

    if (! runsForHost())
        openStartupTips (false);
}

bool LumivaleAppComponent::runsForHost() const
{
    // The photo library's run is known by its paths before its hand-over is opened.
    const auto paths = splitCommandLinePaths (launchCommandLine);
    return isHostMode (1) || std::any_of (paths.begin(), paths.end(), photoopening::isPhotosExtensionPath);
}

void LumivaleAppComponent::runPostInitialisation()
{
    GenericAppComponentLayers::runPostInitialisation();
    postInitialised = true;

    if (startupTipsWaiting)
        startTimer (startupTipsTimerId, 100);
}

void LumivaleAppComponent::timerCallback (int timerID)
{
    if (timerID == startupTipsTimerId)
        openStartupTipsWhenSettled();
    else
        GenericAppComponentLayers::timerCallback (timerID);
}

void LumivaleAppComponent::openStartupTipsWhenSettled()
{
    // An alert open at start (a damaged resource pack, a photo that would not
    // open) is read first, and a panel window (an open panel asked for at
    // once) is used first: the tips wait until it has closed. Modal under
    // such a window, they would lie out of sight and take every click and key.
    if (SxAlertParts::isAnyAlertOpen() || SxAlertParts::isWindowOfItsOwnModal())
        return;

    const auto* column = findChildWithID ("effectControlComponent");
    const auto* browser = findChildWithID ("presetControlComponent");
    const juce::Point<int> places (column != nullptr ? column->getX() : 0, browser != nullptr ? browser->getY() : 0);

    // At rest when nothing moved over one tick; given up waiting after 3 s.
    if (places != lastPanelPlaces && ++settleChecks < 30)
    {
        lastPanelPlaces = places;
        return;
    }

    stopTimer (startupTipsTimerId);
    startupTipsWaiting = false;
    openStartupTips (false);
}

void LumivaleAppComponent::openStartupTips (bool force)
{
    // A window already open is not stacked with a second one.
    if (findChildWithID ("startupTips") != nullptr)
        return;

    if (! force && ! postInitialised)
    {
        startupTipsWaiting = true;
        return;
    }

    juce::Array<juce::Image> pages;

    for (int i = 1; i <= 4; ++i)
        pages.add (UiImageTable::getImage ("wizard-lum-" + juce::String (i)));

    if (auto* window = SxInfoWizardController::open (pages, "lumivaleStartupTips", force, "infoPage", 680.0f, 477.0f))
        window->setComponentID ("startupTips");
}
