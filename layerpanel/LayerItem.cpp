#include "LayerItem.h"
#include "LayerCenterItem.h"
#include "LayerController.h"
#include "foundation/UiImageTable.h"
#include "layers/drawing/StudioBaseEffect.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/SxImageButton.h"
#include "ui/SxImageComponent.h"
#include "ui/SxLabel.h"

LayerItem::LayerItem (Layer* layerToShow)
    : layer (layerToShow),
      paper (layerToShow != nullptr && layerToShow->isCanvasLayer()),
      visibleCheckbox (std::make_unique<SxImageButton> ("layerVisibleCheckbox"))
{
    setWantsKeyboardFocus (true);
    visibleCheckbox->setComponentID ("layerVisibleCheckbox");
    visibleCheckbox->addListener (this);
    addAndMakeVisible (visibleCheckbox.get());
}

LayerItem::~LayerItem()
{
    // The box is ours, not one of the children the base deletes.
    removeChildComponent (visibleCheckbox.get());
}

void LayerItem::setVisibilityButtonHidden (bool shouldBeHidden)
{
    visibleCheckbox->setVisible (! shouldBeHidden);
}

bool LayerItem::isVisibilityButtonHidden() const
{
    return ! visibleCheckbox->isVisible();
}

int LayerItem::getTotalHeight() const
{
    // Sub-layer rows are not shown, so a row is always one line high.
    return getRowHeight();
}

juce::Image LayerItem::getBackgroundImage (bool selected)
{
    return UiImageTable::getImage (selected ? "layer_layer_selected" : "layer_layer_inactive");
}

void LayerItem::buildItem()
{
    if (layer == nullptr)
        return;

    background = new SxImageComponent();
    background->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background, 0);
    sx::setBounds (*background, "0, 0, left + parent.width, top + " + juce::String (getRowHeight()));

    nameItem = new LayerCenterItem (layer->getLayerName(), this);
    nameItem->buildItem();
    nameItem->setSize (100, 20);
    addAndMakeVisible (nameItem);
    nameItem->setCentrePosition (130, 22);
    nameItem->setRow (this);

    background->setImage (getBackgroundImage (layer->isSelected()), juce::RectanglePlacement::stretchToFit);

    if (paper)
    {
        auto lockImage = UiImageTable::getImage ("layer_lock");
        auto* lock = new SxImageComponent();
        lock->setImage (lockImage, juce::RectanglePlacement::stretchToFit);
        lock->setInterceptsMouseClicks (false, false);
        lock->setComponentID ("layerLock");
        addAndMakeVisible (lock);
        lock->setBounds (190, 10, juce::jmax (1, lockImage.getWidth() / 2), juce::jmax (1, lockImage.getHeight() / 2));
    }

    visibleCheckbox->toFront (false);
    sx::setBounds (*visibleCheckbox, "6, 11, left + 20, top + 20");

    if (layer->rendersWhenHidden())
        hideVisibilityBox();

    auto parts = juce::StringArray::fromTokens (getBoundsExpression(), ",", {});

    if (parts.size() == 4)
    {
        parts.set (3, "top + " + juce::String (getTotalHeight()));
        sx::setBounds (*this, parts.joinIntoString (", "));
    }

    updateFromLayer();
}

void LayerItem::updateFromLayer()
{
    if (layer == nullptr)
        return;

    const auto show = UiImageTable::getImage ("layer_show");
    const auto hide = UiImageTable::getImage ("layer_hide");
    const bool visible = layer->isVisible();

    visibleCheckbox->setImages (false, true, true,
                                visible ? show : hide, 1.0f, {},
                                visible ? show : hide, 1.0f, {},
                                visible ? hide : show, 1.0f, {});

    if (background != nullptr)
        background->setImage (getBackgroundImage (layer->isSelected()), juce::RectanglePlacement::stretchToFit);

    if (nameItem != nullptr)
        if (auto* label = nameItem->getLabel())
            label->setEditable (layer->isSelected(), false, false);
}

void LayerItem::controlChanged (juce::Component* sender)
{
    if (layer == nullptr || sender == nullptr)
        return;

    if (sender->getName() != "layerVisibleCheckbox")
    {
        layer->controlChanged (sender);
        return;
    }

    layer->setVisible (! layer->isVisible());

    if (auto* studio = dynamic_cast<StudioBaseEffect*> (layer))
        studio->updateControlLayout();

    auto* manager = layer->getLayerManager();
    const bool aboveNeedsRender = manager != nullptr && manager->invalidateAbove (layer, false);

    // Hiding, or showing a layer whose picture is still good, only re-composes:
    // the render is quick enough to go without the busy overlay.
    if (! aboveNeedsRender && (! layer->isVisible() || ! layer->isDirty()))
        if (auto* app = getAppComponent())
            app->skipNextRenderOverlay();

    if (owner != nullptr && owner->getLayerManager() != nullptr)
        owner->getLayerManager()->requestRender (nullptr);
    else if (manager != nullptr)
        manager->requestRender (nullptr);

    updateFromLayer();

    if (auto* app = getAppComponent())
        app->addUndoState();
}

void LayerItem::setLayerName (const juce::String& text)
{
    if (layer != nullptr)
        layer->setName (text);
}

void LayerItem::mouseUp (const juce::MouseEvent& e)
{
    if (dragging || owner == nullptr)
        return;

    owner->selectItem (this, e.mods.isCommandDown(), true);
}
