/*
 * Shows a layer's name as a label over a stretched background image. buildItem makes both children
 * and registers this item on the label twice, for text changes and for mouse events. An edited
 * name goes on to the callback, and a released click selects the row through its owner.
 */
#include "LayerCenterItem.h"
#include "LayerCenterItemCallback.h"
#include "LayerController.h"
#include "LayerItem.h"
#include "foundation/UiImageTable.h"
#include "layers/stack/Layer.h"
#include "ui/SxImageComponent.h"
#include "ui/SxLabel.h"

LayerCenterItem::LayerCenterItem (const juce::String& text, LayerCenterItemCallback* itemCallback)
    : nameText (text), callback (itemCallback)
{
}

LayerCenterItem::~LayerCenterItem()
{
    // The label holds a plain pointer to this listener, which must not outlast the item.
    if (label != nullptr)
        label->removeMouseListener (this);
}

void LayerCenterItem::buildItem()
{
    auto* field = new SxImageComponent();
    field->setImage (UiImageTable::getImage ("layer_name_bkgnd"), juce::RectanglePlacement::stretchToFit);
    // Clicks pass through the image, so it does not swallow them.
    field->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (field);
    sx::setBounds (*field, "0, 0, left + parent.width, top + parent.height");

    label = new SxLabel ({}, nameText);
    addAndMakeVisible (label);
    sx::setBounds (*label, "3, -1, left + 95, top + 22");
    label->addListener (this);
    // True also brings events from the label's own children, such as the editor shown while
    // typing.
    label->addMouseListener (this, true);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    // Transparent here and while editing, so the background image stays visible.
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    label->setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    label->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::highlightColourId, juce::Colour (142, 210, 219));
    label->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
}

void LayerCenterItem::labelTextChanged (juce::Label* changed)
{
    // nameText keeps the text given at construction; the new name goes only to the callback.
    if (callback != nullptr && changed != nullptr)
        callback->nameEdited (changed->getText());
}

void LayerCenterItem::mouseUp (const juce::MouseEvent&)
{
    // A release that ends a drag must not select, and a layer already selected is left alone.
    if (row == nullptr || row->isDragging() || row->getLayer() == nullptr || row->getLayer()->isSelected())
        return;

    if (auto* owner = row->getOwner())
        owner->selectItem (row, false, false);
}
