/*
 * Gives a layer its default behaviour: it caches the rendered picture, saves and loads settings,
 * and passes interface events on to a separate controls object. That object is made on first need;
 * methods that merely look it up do nothing, or return a neutral answer, while it does not exist.
 * Rendering runs through getRenderedImage, which calls render when the layer is dirty or the
 * cached size no longer fits. The layer owns its images, its attached components and its
 * sub-layers, and deletes them at the end. Duplicating goes through the same saved settings as
 * storing.
 */
#include "layers/stack/Layer.h"
#include "layers/stack/LayerAttachedComponent.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerControls.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/LayerServices.h"
#include "layers/stack/SubLayer.h"
#include "foundation/PlatformHelpers.h"
#include "foundation/ProductNames.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include <cmath>

namespace
{
    // Keeps the buffer (with its contents) when it already has the input's size,
    // otherwise replaces it by a transparent black one of that size.
    void allocateLikeInput (SxImageRgbaBytes*& image, const SxImageRgbaBytes* input)
    {
        // An empty input leaves no buffer at all, so callers can tell by the null pointer that
        // there is nothing to render.
        if (input == nullptr || ! input->hasPixels())
        {
            releaseAndClear (image);
            return;
        }

        if (image != nullptr && image->hasPixels() && image->width == input->width && image->height == input->height)
            return;

        // The old buffer goes first, so that two full-size pictures are not held at once.
        releaseAndClear (image);
        image = new SxImageRgbaBytes (input->width, input->height);

        // A failed allocation also ends as null, never as an image without pixels.
        if (! image->hasPixels())
            releaseAndClear (image);
    }

    // Opacity drives blending only, yet a non-finite value would spread through every pixel.
    float readOpacity (const SxPropertySet& dictionary)
    {
        // A missing value, NaN and infinity all give 1, and 1.7 is limited to 1.
        const float value = dictionary.getFloatValue ("layerOpacity", 1.0f);
        return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 1.0f;
    }
}

Layer::Layer() = default;

Layer::~Layer()
{
    releaseAndClear (outputImage);
    releaseAndClear (secondImage);
    releaseAndClear (workImage);

    // Components still attached belong to the layer; one that has been detached is no longer
    // deleted here.
    for (auto* component : attachedComponents)
        delete component;
    attachedComponents.clear();

    destroyControls();

    // Nothing else holds a layer's sub-layers once it is gone.
    for (auto* subLayer : subLayers)
        delete subLayer;
    subLayers.clear();
}

// Makes the controls on the first call and returns the same ones afterwards. Null means that no
// factory is set or that it made nothing; the next call then tries again.
LayerControls* Layer::getLayerControls()
{
    if (auto* existing = controls.load())
        return existing;

    auto* factory = getLayerControlsFactory();

    if (factory == nullptr)
        return nullptr;

    // The pointer is stored only after createControls returns. Code running inside it must not
    // call getLayerControls, which would still find null and start a second set.
    auto made = factory->createControls (*this);
    controls.store (made.get());
    return made.release();
}

void Layer::destroyControls()
{
    // The pointer is cleared before the components are taken down, so a lookup during the teardown
    // finds no controls, and a second call does nothing.
    std::unique_ptr<LayerControls> owned (controls.exchange (nullptr));

    if (owned != nullptr)
        owned->deleteUiComponents();
}

juce::Array<SxTool*> Layer::getTools() const
{
    if (auto* c = findLayerControls())
        return c->getTools();

    return {};
}

SxComponent* Layer::getToolStrip() const
{
    auto* c = findLayerControls();
    return c != nullptr ? c->getToolStrip() : nullptr;
}

void Layer::forwardControlChange (juce::Component* sender)
{
    for (auto* component : attachedComponents)
        component->controlChanged (sender);
}

void Layer::imageChosen (GenericImageList* list, int index)
{
    if (auto* c = findLayerControls())
        c->imageChosen (list, index);
}

void Layer::deleteUiComponents()
{
    if (auto* c = findLayerControls())
        c->deleteUiComponents();
}

// A subclass must override this to return its own kind; the caller owns the result.
Layer* Layer::createInstance()
{
    return new Layer();
}

// Copies by letting the source save its settings and loading them here, so whatever a subclass
// saves is duplicated without code of its own. Sub-layers are rebuilt by class name and added to
// those already present.
void Layer::copyFrom (Layer* source)
{
    if (source == nullptr || source == this)
        return;

    SxPropertySet dictionary;
    LayerStateOptions options;
    options.duplicating = true;

    source->saveState (dictionary, options);

    const auto& sourceSubLayers = source->getSubLayers();
    dictionary.setInt ("SubLayerCount", sourceSubLayers.size());

    for (int j = 0; j < sourceSubLayers.size(); ++j)
    {
        auto* subLayer = sourceSubLayers.getUnchecked (j);
        SxPropertySet subDictionary;
        subLayer->saveState (subDictionary, options);

        // The adjacent literals join, so sub-layer 0 uses the keys SubLayerClassNameSub0 and
        // SubLayerEffectDictionarySub0. The reading loop below must build the same keys.
        dictionary.setString ("SubLayerClassName" "Sub" + juce::String (j), subLayer->getClassName());
        dictionary.setValue ("SubLayerEffectDictionary" "Sub" + juce::String (j), subDictionary.createXml ("Effect").get());
    }

    selected = false;
    setDirty (true);
    exportable = source->exportable;
    // Callback and manager are set before loadState, so that an override can already use them
    // while it loads.
    layerCallback = source->getLayerCallback();
    layerManager = source->getLayerManager();
    loadState (dictionary, options);

    for (int j = 0; j < sourceSubLayers.size(); ++j)
    {
        // The unique_ptr keeps the new object until it has proved to be a sub-layer with settings;
        // one that fails the test is deleted on the way out.
        std::unique_ptr<Layer> created (createLayerByClassName (dictionary.getValue ("SubLayerClassName" "Sub" + juce::String (j))));
        auto* subLayer = dynamic_cast<SubLayer*> (created.get());
        auto xml = dictionary.getXmlValue ("SubLayerEffectDictionary" "Sub" + juce::String (j));

        // A class nobody registered, or a sub-layer without settings, is left out.
        if (subLayer == nullptr || xml == nullptr)
            continue;

        SxPropertySet subDictionary;
        subDictionary.loadFromPlist (*xml);

        // From here the array is to own the object. The parent is set before the settings are
        // loaded, the manager after.
        created.release();
        subLayer->setParentLayer (this);
        subLayer->loadState (subDictionary, options);
        subLayer->setLayerManager (layerManager);
        subLayer->setSelected (false);
        subLayer->setDirty (true);
        subLayers.add (subLayer);
    }
}

LayerItem* Layer::createLayerItem()
{
    auto* factory = getLayerControlsFactory();
    return factory != nullptr ? factory->createLayerItem (*this) : nullptr;
}

void Layer::updateControlLayout()
{
    if (auto* c = findLayerControls())
        c->updateControlLayout();
}

void Layer::releaseControls()
{
    for (auto* component : attachedComponents)
        component->releaseControls();

    if (auto* c = findLayerControls())
        c->releaseControls();
}

void Layer::prepareControls()
{
    if (auto* c = findLayerControls())
        c->prepareControls();
}

bool Layer::hasOpacityControl()
{
    return opacityControl;
}

void Layer::resetToDefaults() {}
void Layer::reservedHook1() {}
void Layer::randomizeSettings() {}

juce::String Layer::getDisplayName()
{
    return "Layer";
}

// By default the folder follows the display name, so renaming a layer type also changes where its
// presets are looked for.
juce::String Layer::getPresetFolderName()
{
    return getDisplayName();
}

juce::String Layer::getLayerName()
{
    return name.isNotEmpty() ? name : getDisplayName();
}

// Makes the controls if need be, since the tool needs somewhere to live. Removing a tool only
// looks them up, as without controls there is nothing to remove.
void Layer::addTool (SxTool* tool)
{
    if (auto* c = getLayerControls())
        c->addTool (tool);
}

void Layer::removeTool (SxTool* tool)
{
    if (auto* c = findLayerControls())
        c->removeTool (tool);
}

SxTool* Layer::getCurrentTool()
{
    auto* c = findLayerControls();
    return c != nullptr ? c->getCurrentTool() : nullptr;
}

bool Layer::hasTools()
{
    auto* c = findLayerControls();
    return c != nullptr && c->hasTools();
}

void Layer::reservedHook2() {}

// Attached components build their part before the layer's own panel. Null means that the layer has
// no controls to build one.
SxComponent* Layer::buildToolPanel()
{
    for (auto* component : attachedComponents)
        component->buildToolPanel (this);

    auto* c = getLayerControls();
    return c != nullptr ? c->buildToolPanel() : nullptr;
}

bool Layer::acceptsTool (SxTool* tool)
{
    auto* c = findLayerControls();
    // Without controls nothing can object, so the tool is accepted.
    return c == nullptr || c->acceptsTool (tool);
}

void Layer::activateTool (SxTool* tool)
{
    if (auto* c = findLayerControls())
        c->activateTool (tool);
}

void Layer::reservedHook3() {}

// The layer takes ownership: its destructor deletes what is still attached. Detaching only takes
// the component off the list and leaves deleting it to the caller.
void Layer::attachComponent (LayerAttachedComponent* component)
{
    attachedComponents.add (component);
}

void Layer::detachComponent (LayerAttachedComponent* component)
{
    attachedComponents.removeFirstMatchingValue (component);
}

void Layer::buildAdjustPanel()
{
    if (auto* c = getLayerControls())
        c->buildAdjustPanel();
}

void Layer::controlsShown()
{
    if (auto* c = findLayerControls())
        c->controlsShown();
}

bool Layer::tabPagesScrollable()
{
    return false;
}

void Layer::createTabPages()
{
    if (auto* c = getLayerControls())
        c->createTabPages();
}

int Layer::getTabPageCount()
{
    return 0;
}

// Uses the getter that makes the controls, so a first report from outside the panel creates them.
// The attached components are told directly only when there are none.
void Layer::controlChanged (juce::Component* sender)
{
    // Widgets outside the layer's panel (its row in the layer panel) report here too.
    if (auto* c = getLayerControls())
        c->controlChanged (sender);
    else
        forwardControlChange (sender);
}

void Layer::timerCallback (int timerId)
{
    // Without an override a timer fires once and stops; a subclass that wants it to repeat must
    // handle its id before coming here.
    stopTimer (timerId);
}

void Layer::segmentSelected (int index, SegmentController* row)
{
    if (auto* c = findLayerControls())
        c->segmentSelected (index, row);
}

void Layer::buttonClicked (juce::Button* button)
{
    controlChanged (button);
}

void Layer::sliderValueChanged (juce::Slider* slider)
{
    controlChanged (slider);
}

// The layer's own controls are refreshed before those of the attached components, the reverse of
// the order in releaseControls.
void Layer::refreshControls()
{
    if (auto* c = findLayerControls())
        c->refreshControls();

    for (auto* component : attachedComponents)
        component->refreshControls();
}

void Layer::addUndoState()
{
    if (layerCallback != nullptr)
        layerCallback->addUndoState();
}

juce::Array<SxMainTabComponent*> Layer::getTabPages()
{
    if (auto* c = findLayerControls())
        return c->getTabPages();

    return {};
}

SxTool* Layer::getDefaultTool()
{
    auto* services = getLayerServices();
    return services != nullptr ? services->getPanTool() : nullptr;
}

void* Layer::reservedQuery()
{
    return nullptr;
}

// The base class itself would use EffectPresets/Layer below the product's folder. The path is only
// put together here; nothing is created on disk.
juce::File Layer::getEffectPresetsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile (getProductNames().getProductName())
               .getChildFile ("EffectPresets")
               .getChildFile (getPresetFolderName());
}

bool Layer::hasEffectPresetsFolder()
{
    return getEffectPresetsFolder().isDirectory();
}

void Layer::installEffectPresets() {}

void Layer::saveState (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    // Attached components write first, so the layer's own values win if a component uses one of
    // the three keys below.
    for (auto* component : attachedComponents)
        component->saveState (dictionary, options);

    dictionary.setString ("layerName", name);
    dictionary.setFloat ("layerOpacity", opacity);
    dictionary.setBool ("visible", visible);
}

// Loads in the order of saveState. Missing keys give an empty name, full opacity and a visible
// layer, and the layer always ends up dirty.
void Layer::loadState (const SxPropertySet& dictionary, const LayerStateOptions& options)
{
    releaseWorkImage();

    for (auto* component : attachedComponents)
        component->loadState (dictionary, options);

    name = dictionary.getValue ("layerName", {});
    opacity = readOpacity (dictionary);
    visible = dictionary.getIntValue ("visible", 1) != 0;
    setDirty (true);
}

void Layer::markDirty()
{
    setDirty (true);
}

// The dirty flag is not touched, but dropping the output is enough: getRenderedImage renders again
// when it finds none. The second image stays.
void Layer::sourceImageChanged (SxImageRgbaBytes* workingImage, bool flag)
{
    releaseWorkImage();

    for (auto* component : attachedComponents)
        component->sourceImageChanged (workingImage, flag);

    releaseOutputImage();
}

void Layer::releaseCaches()
{
    releaseWorkImage();
    releaseOutputImage();
}

SxImageRgbaBytes* Layer::prepareSourceImage (SxImageRgbaBytes* image)
{
    return image;
}

void Layer::reservedHook4() {}

// Reaches the attached components only; sub-layers have their own call, rescaleSubLayerStrokes.
void Layer::rescaleStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to)
{
    for (auto* component : attachedComponents)
        component->rescaleStrokes (from, to);
}

void Layer::rescaleStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    for (auto* component : attachedComponents)
        component->rescaleStrokesInverse (a, b);
}

// Without a manager the layer can only mark itself dirty and wait for the next getRenderedImage. A
// null region stands for the whole picture. For a part, the layers are invalidated before the
// region is requested, so the request does not meet outdated pictures.
void Layer::requestRender (const ImageRegion* region)
{
    if (layerManager == nullptr)
    {
        setDirty (true);
        return;
    }

    if (region == nullptr)
    {
        layerManager->invalidateFrom (this, true);
    }
    else
    {
        layerManager->invalidateFrom (this, false);
        layerManager->requestRender (region);
    }
}

bool Layer::isCanvasLayer()
{
    return false;
}

bool Layer::isSelected()
{
    return selected;
}

void Layer::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
}

int Layer::getSelectedTabPage()
{
    // -1 stands for no page chosen yet, so an override of getDefaultTabPage takes effect until one
    // is.
    return selectedTabPage == -1 ? getDefaultTabPage() : selectedTabPage;
}

int Layer::getDefaultTabPage()
{
    return 0;
}

bool Layer::isVisible()
{
    return visible;
}

void Layer::setVisible (bool shouldBeVisible)
{
    visible = shouldBeVisible;
}

bool Layer::isDirty()
{
    return dirty;
}

// Sub-layers follow in both directions: they are marked with the layer and cleared with it after a
// render.
void Layer::setDirty (bool shouldBeDirty)
{
    dirty = shouldBeDirty;

    for (auto* subLayer : subLayers)
        subLayer->setDirty (shouldBeDirty);
}

// The base version draws nothing. Attached components run before the output is allocated and must
// not count on its size. A buffer that already fits keeps its old pixels, so an override has to
// overwrite them, as the signature does by copying the input.
void Layer::render (LayerRenderContext& context)
{
    for (auto* component : attachedComponents)
        component->render (context);

    allocateOutputImage (context);
}

// Returns the cached picture while the layer is clean and the size fits. An 800 by 600 output is
// rendered again for a 1024 by 768 input even if no setting changed. The layer keeps the image;
// use takeOutputImage to get ownership.
SxImageRgbaBytes* Layer::getRenderedImage (LayerRenderContext& context)
{
    const auto* input = context.inputImage;

    if (! isDirty() && outputImage != nullptr && input != nullptr
         && outputImage->width == input->width && outputImage->height == input->height)
        return outputImage;

    render (context);
    setDirty (false);
    return outputImage;
}

void Layer::allocateOutputImage (const LayerRenderContext& context)
{
    allocateLikeInput (outputImage, context.inputImage);
}

void Layer::allocateWorkImage (const LayerRenderContext& context)
{
    allocateLikeInput (workImage, context.inputImage);
}

void Layer::allocateSecondImage (const LayerRenderContext& context)
{
    allocateLikeInput (secondImage, context.inputImage);
}

void Layer::releaseOutputImage()
{
    releaseAndClear (outputImage);
}

void Layer::releaseSecondImage()
{
    releaseAndClear (secondImage);
}

void Layer::releaseWorkImage()
{
    releaseAndClear (workImage);
}

// Hands the image to the caller, who must release it. The layer then holds none, so the next
// getRenderedImage renders again.
SxImageRgbaBytes* Layer::takeOutputImage() noexcept
{
    auto* image = outputImage;
    outputImage = nullptr;
    return image;
}

// The caller becomes the owner here as well.
SxImageRgbaBytes* Layer::takeSecondImage() noexcept
{
    auto* image = secondImage;
    secondImage = nullptr;
    return image;
}

bool Layer::rendersWhenHidden()
{
    return false;
}

bool Layer::postProcessesComposition()
{
    return false;
}

SxImageRgbaBytes* Layer::postProcessComposition (LayerRenderContext&)
{
    return nullptr;
}

void Layer::paintDocumentOverlay (juce::Graphics&, GenericAppDocument*, const juce::Rectangle<int>&) {}

bool Layer::keyPressed (const juce::KeyPress& key)
{
    // False when there are no controls, so the key press stays free for other handlers.
    auto* c = findLayerControls();
    return c != nullptr && c->keyPressed (key);
}

bool Layer::keyStateChanged (bool isKeyDown)
{
    auto* c = findLayerControls();
    return c != nullptr && c->keyStateChanged (isKeyDown);
}

float Layer::getRenderScale()
{
    return renderContext.renderScale;
}

void Layer::renderRegionNow (const ImageRegion& region, bool interactive)
{
    if (auto* services = getLayerServices())
        services->renderArea (region, interactive);
}

void Layer::renderAllNow (bool interactive)
{
    // The last output gives the size, so before a first render there is no area to ask for.
    if (outputImage == nullptr)
        return;

    // The region names the last pixel: an 800 by 600 output gives 0, 0 to 799, 599.
    renderRegionNow (ImageRegion::of (0.0f, 0.0f, (float) (outputImage->width - 1), (float) (outputImage->height - 1)),
                     interactive);
}

void Layer::reservedHook5() {}

// The sub-layer is deleted with this layer from now on. Its parent and manager are not set here;
// the caller does that, as copyFrom does.
void Layer::addSubLayer (SubLayer* subLayer)
{
    subLayers.add (subLayer);
}

void Layer::insertSubLayerAfter (SubLayer* subLayer, int index)
{
    // Index 0 inserts at position 1, and -1 puts the sub-layer at the front.
    subLayers.insert (index + 1, subLayer);
}

void Layer::removeSubLayer (SubLayer* subLayer)
{
    // Takes the sub-layer off the list without deleting it, so the caller owns it again.
    subLayers.removeFirstMatchingValue (subLayer);
}

void Layer::rescaleSubLayerStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to)
{
    for (auto* subLayer : subLayers)
        subLayer->rescaleStrokes (from, to);
}

void Layer::rescaleSubLayerStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    for (auto* subLayer : subLayers)
        subLayer->rescaleStrokesInverse (a, b);
}

// Reaches hidden sub-layers too, unlike the two methods that follow.
void Layer::forwardToSubLayers (const juce::var& a, const juce::var& b, const juce::var& c)
{
    for (auto* subLayer : subLayers)
        subLayer->subLayerHookA (a, b, c);
}

void Layer::forwardToVisibleSubLayers (const juce::var& a, const juce::var& b, const juce::var& c,
                                       const juce::var& d, const juce::var& e)
{
    // Visibility is asked anew on every call, so a sub-layer hidden meanwhile misses the event and
    // does not get it later.
    for (auto* subLayer : subLayers)
        if (subLayer->isVisible())
            subLayer->subLayerHookB (a, b, c, d, e);
}

void Layer::forwardToVisibleSubLayers2 (const juce::var& a, const juce::var& b, const juce::var& c,
                                        const juce::var& d, const juce::var& e, const juce::var& f)
{
    for (auto* subLayer : subLayers)
        if (subLayer->isVisible())
            subLayer->subLayerHookC (a, b, c, d, e, f);
}

// copyFrom stores this name and passes it to createLayerByClassName. A sub-layer whose name is not
// registered there is lost when its parent is duplicated.
juce::String Layer::getClassName() const
{
    return getClassNameOf (*this);
}
