#pragma once

#include "LayerCenterItemCallback.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"

class Layer;
class LayerCenterItem;
class LayerController;
class SxImageButton;
class SxImageComponent;

// One row of the layer panel, representing one layer: a background that shows
// whether the layer is selected, the layer's editable name, a box that shows
// and hides the layer and, for the paper layer, a lock mark. Layer kinds may
// supply their own row through Layer::createLayerItem.
class LayerItem : public SxComponent,
                  public juce::Button::Listener,
                  public SxControlChangedCallback,
                  public LayerCenterItemCallback
{
public:
    explicit LayerItem (Layer* layer);
    ~LayerItem() override;

    Layer* getLayer() const noexcept { return layer; }

    // Layers that render while hidden have no visibility button.
    void setVisibilityButtonHidden (bool shouldBeHidden);
    bool isVisibilityButtonHidden() const;

    virtual void updateFromLayer();
    void refreshFromModel() override  { updateFromLayer(); }
    void controlChanged (juce::Component* sender) override;
    static int getRowHeight() noexcept  { return 41; }
    virtual int getTotalHeight() const;
    virtual void buildItem();
    static juce::Image getBackgroundImage (bool selected);
    void buttonClicked (juce::Button* button) override  { controlChanged (button); }
    void hideVisibilityBox()  { setVisibilityButtonHidden (true); }
    void setLayerName (const juce::String& text);
    void nameEdited (const juce::String& newText) override  { setLayerName (newText); }

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent& e) override;

    // The panel that shows the row; set by whoever makes it.
    void setOwner (LayerController* newOwner) noexcept  { owner = newOwner; }
    LayerController* getOwner() const noexcept           { return owner; }

    // Set by the panel while the row takes part in a drag: its release then selects nothing.
    void setDragging (bool isDragging) noexcept  { dragging = isDragging; }
    bool isDragging() const noexcept             { return dragging; }

    bool isPaperRow() const noexcept                 { return paper; }
    LayerCenterItem* getNameItem() const noexcept    { return nameItem; }
    SxImageButton* getVisibilityBox() const noexcept { return visibleCheckbox.get(); }

private:
    Layer* layer;
    LayerController* owner = nullptr;
    bool paper = false;
    bool dragging = false;
    SxImageComponent* background = nullptr;
    LayerCenterItem* nameItem = nullptr;
    // Made with the row so that a layer kind can hide it before the row is built.
    std::unique_ptr<SxImageButton> visibleCheckbox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerItem)
};
