#pragma once

#include "SxComponent.h"
#include "SxControlChangedCallback.h"
#include "SxPopoverComboBoxCallback.h"

class SxCallOutBox;
class SxImageButton;
class SxScroller;

// A list of rows shown in a call-out box pointing at a button. Owners make
// one with new, fill it, store their callback and open it once; the box is
// never part of their component tree and deletes itself (after reporting)
// once a row is chosen or the call-out is dismissed.
class SxPopoverComboBox : public SxComponent,
                          public juce::Button::Listener,
                          public SxControlChangedCallback
{
public:
    SxPopoverComboBox (const juce::String& componentName, int listWidth, int maximumListHeight, bool aboveOrBelowOnly);
    ~SxPopoverComboBox() override;

    void buttonClicked (juce::Button*) override;
    virtual void setRowHeight (int pixels)   { rowHeight = pixels; }
    void controlChanged (juce::Component* sender) override;
    virtual void addItem (const juce::String& text);
    virtual void addItem (const juce::String& text, const juce::Image& image);
    virtual void openPopover (juce::Component& target);

    int getListHeight() const noexcept;
    int getNumItems() const noexcept                       { return items.size(); }
    SxCallOutBox* getCallOutBox() const noexcept           { return callOut.get(); }
    SxScroller* getScroller() const noexcept               { return scroller.get(); }
    SxImageButton* getRowButton (int index) const;

    SxPopoverComboBoxCallback* callback = nullptr;

protected:
    // The state a popover with a layout of its own builds on.
    struct Item
    {
        juce::String text;
        std::unique_ptr<SxImageButton> button;
    };

    void addRow (const juce::String& text, const juce::Image& image, float normalOpacity);
    // The vertical scroller of the rows and the panel it views, not yet placed.
    void createListScroller();
    void closeCallOut();
    void reportDismissal();

    int listWidth, maximumListHeight;
    bool aboveOrBelowOnly;
    std::vector<Item> items;
    std::unique_ptr<SxCallOutBox> callOut;
    std::unique_ptr<SxScroller> scroller;
    juce::Component* inside = nullptr;
    juce::OwnedArray<juce::Component> separators;
    int rowHeight = 32;
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPopoverComboBox)
};
