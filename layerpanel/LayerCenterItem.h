#pragma once

#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"

class LayerCenterItemCallback;
class LayerItem;
class SxLabel;

// The name plate of a layer row: the layer's name on its field, editable on
// a single click while the row's layer is selected. A click on the name of
// an unselected row selects the row instead of editing.
class LayerCenterItem : public SxComponent,
                        public juce::Button::Listener,
                        public juce::Label::Listener
{
public:
    LayerCenterItem (const juce::String& nameText, LayerCenterItemCallback* callback);
    ~LayerCenterItem() override;

    virtual void controlChanged (juce::Component* sender) {}
    void buttonClicked (juce::Button* button) override  { controlChanged (button); }
    virtual void buildItem();
    void labelTextChanged (juce::Label* label) override;

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent& e) override;

    void setRow (LayerItem* newRow) noexcept  { row = newRow; }
    LayerItem* getRow() const noexcept        { return row; }
    SxLabel* getLabel() const noexcept        { return label; }

private:
    juce::String nameText;
    LayerCenterItemCallback* callback;
    SxLabel* label = nullptr;
    LayerItem* row = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerCenterItem)
};
