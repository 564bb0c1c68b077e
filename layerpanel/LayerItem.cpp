/*
 * Runs one row of the layer panel as a view of its layer. The constructor makes the controls that
 * must exist early, buildItem adds the background, name and lock and lays everything out, and
 * updateFromLayer copies the layer's state into them. User changes arrive in controlChanged, which
 * writes them to the layer and, for the visibility box, asks for a render and adds an undo step. A
 * release of the mouse goes to the owner, which does the selecting.
 */
#include "LayerItem.h"
#include "LayerCenterItem.h"
#include "LayerController.h"
#include "foundation/UiImageTable.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/SxImageButton.h"
#include "ui/SxImageComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxSliderBase.h"
#include "ui/SxSliderLookAndFeel.h"

// With a null layer the row has just its visibility box, and the methods that need the layer
// return early.
LayerItem::LayerItem (Layer* layerToShow)
    : layer (layerToShow),
      paper (layerToShow != nullptr && layerToShow->isCanvasLayer()),
      visibleCheckbox (std::make_unique<SxImageButton> ("layerVisibleCheckbox"))
{
    setWantsKeyboardFocus (true);
    visibleCheckbox->setComponentID ("layerVisibleCheckbox");
    // Its images already show the layer's state; the toggle state is for its readers.
    visibleCheckbox->setToggleShowsDownImage (false);
    visibleCheckbox->addListener (this);
    addAndMakeVisible (visibleCheckbox.get());

    if (layer == nullptr)
        return;

    visibleCheckbox->setToggleState (layer->isVisible(), juce::dontSendNotification);

    // Made with the row, so that it works before the row is laid out.
    if (layer->hasOpacityControl())
    {
        opacitySlider = new SxSliderBase ("layerOpacitySlider");
        opacitySlider->setComponentID ("layerOpacitySlider");
        // A drag of the slider then reaches controlChanged once, on release, and not for each
        // value on the way.
        opacitySlider->setChangeNotificationOnlyOnRelease (true);
        opacitySlider->setRange (0.0, 1.0, 0.01);
        opacitySlider->setValue (layer->getOpacity(), juce::dontSendNotification);
        opacitySlider->addListener (this);
        addAndMakeVisible (opacitySlider);
    }
}

juce::Button& LayerItem::getVisibilityButton() noexcept
{
    return *visibleCheckbox;
}

juce::Slider* LayerItem::getOpacitySlider() const noexcept
{
    return opacitySlider;
}

LayerItem::~LayerItem()
{
    // The box is ours, not one of the children the base deletes.
    removeChildComponent (visibleCheckbox.get());

    // The look-and-feel is shared between sliders, so this one lets go of it before the base
    // deletes it.
    if (opacitySlider != nullptr)
        opacitySlider->setLookAndFeel (nullptr);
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

// Meant to run once, after the row has its bounds expression and its owner's list its place for
// it; the children made here are deleted with the row.
void LayerItem::buildItem()
{
    if (layer == nullptr)
        return;

    background = new SxImageComponent();
    background->setInterceptsMouseClicks (false, false);
    // Index 0 is the back, behind the controls the constructor has already added.
    addAndMakeVisible (background, 0);
    sx::setBounds (*background, "0, 0, left + parent.width, top + " + juce::String (getRowHeight()));

    nameItem = new LayerCenterItem (layer->getLayerName(), this);
    nameItem->buildItem();
    // The size has to be set before the centre: 100 by 20 around (130, 22) puts the top left
    // corner at (80, 12).
    nameItem->setSize (100, 20);
    addAndMakeVisible (nameItem);
    nameItem->setCentrePosition (130, 22);
    nameItem->setRow (this);

    background->setImage (getBackgroundImage (layer->isSelected()), juce::RectanglePlacement::stretchToFit);

    if (opacitySlider != nullptr)
    {
        opacitySlider->setLookAndFeel (&getSharedSliderLookAndFeel());
        opacitySlider->setBounds (192, 15, 33, 14);
        opacitySlider->setPopupDisplayEnabled (false, false, nullptr);
        opacitySlider->setSliderStyle (juce::Slider::LinearBar);
        opacitySlider->setTextValueSuffix ("%");
        opacitySlider->setColour (juce::Slider::thumbColourId, juce::Colour (65, 65, 65));
        opacitySlider->setColour (juce::Slider::backgroundColourId, juce::Colour (109, 109, 109));
        opacitySlider->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        opacitySlider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (109, 109, 109));
        opacitySlider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::black);
        opacitySlider->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (142, 210, 219));
        opacitySlider->setTooltip ("Change the layers opacity click then drag left or right or click in the box then type the number.");
    }

    if (paper)
    {
        auto lockImage = UiImageTable::getImage ("layer_lock");
        auto* lock = new SxImageComponent();
        lock->setImage (lockImage, juce::RectanglePlacement::stretchToFit);
        lock->setInterceptsMouseClicks (false, false);
        lock->setComponentID ("layerLock");
        addAndMakeVisible (lock);
        // Half the image's pixel size, so a 24-pixel image is drawn 12 wide. The lower limit of 1
        // keeps an image without a size from giving empty bounds.
        lock->setBounds (190, 10, juce::jmax (1, lockImage.getWidth() / 2), juce::jmax (1, lockImage.getHeight() / 2));
    }

    // The box was added before the name, so it is raised above the children made here.
    visibleCheckbox->toFront (false);
    sx::setBounds (*visibleCheckbox, "6, 11, left + 20, top + 20");

    if (layer->rendersWhenHidden())
        hideVisibilityBox();

    auto parts = juce::StringArray::fromTokens (getBoundsExpression(), ",", {});

    if (parts.size() == 4)
    {
        // Changes only the bottom edge of the row's expression: "0, 0, left + 200, top + 30"
        // becomes "0, 0, left + 200, top + 41". An expression without four parts is left as it is.
        parts.set (3, "top + " + juce::String (getTotalHeight()));
        sx::setBounds (*this, parts.joinIntoString (", "));
    }

    updateFromLayer();
}

// Copies state from the layer to the widgets and sends no notification, so it cannot set off
// controlChanged. It may run before buildItem, hence the null checks on the background and the
// name.
void LayerItem::updateFromLayer()
{
    if (layer == nullptr)
        return;

    const auto show = UiImageTable::getImage ("layer_show");
    const auto hide = UiImageTable::getImage ("layer_hide");
    const bool visible = layer->isVisible();

    visibleCheckbox->setToggleState (visible, juce::dontSendNotification);
    // The pressed image is the opposite one, so holding the button down previews what the click
    // will do.
    visibleCheckbox->setImages (false, true, true,
                                visible ? show : hide, 1.0f, {},
                                visible ? show : hide, 1.0f, {},
                                visible ? hide : show, 1.0f, {});

    if (background != nullptr)
        background->setImage (getBackgroundImage (layer->isSelected()), juce::RectanglePlacement::stretchToFit);

    // The name can be edited by a single click only while the layer is selected; on an unselected
    // row a click is left to select it.
    if (nameItem != nullptr)
        if (auto* label = nameItem->getLabel())
            label->setEditable (layer->isSelected(), false, false);
}

// Sorts changes by sender: the opacity slider sets the layer's opacity first and then tells the
// layer, the visibility box is handled here in full, and other controls pass straight to the
// layer.
void LayerItem::controlChanged (juce::Component* sender)
{
    if (layer == nullptr || sender == nullptr)
        return;

    if (sender == opacitySlider)
    {
        layer->setOpacity ((float) opacitySlider->getValue());
        layer->controlChanged (sender);
        return;
    }

    if (sender->getName() != "layerVisibleCheckbox")
    {
        layer->controlChanged (sender);
        return;
    }

    // The layer's own state is flipped, not the box's read, so the layer stays the reference and
    // updateFromLayer brings the box into line below.
    layer->setVisible (! layer->isVisible());

    layer->updateControlLayout();

    auto* manager = layer->getLayerManager();
    const bool aboveNeedsRender = manager != nullptr && manager->invalidateAbove (layer, false);

    // Hiding, or showing a layer whose picture is still good, only re-composes:
    // the render is quick enough to go without the busy overlay.
    if (! aboveNeedsRender && (! layer->isVisible() || ! layer->isDirty()))
        if (auto* app = getAppComponent())
            app->skipNextRenderOverlay();

    // The overlay choice above concerns the next render, so it has to be made before this request.
    // The owner's manager comes first; a row without one falls back on its layer's manager.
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

// A release that ends a drag must not change the selection. The command key is passed on as the
// second argument of selectItem.
void LayerItem::mouseUp (const juce::MouseEvent& e)
{
    if (dragging || owner == nullptr)
        return;

    owner->selectItem (this, e.mods.isCommandDown(), true);
}
