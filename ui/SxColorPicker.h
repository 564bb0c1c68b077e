#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "foundation/PackedColor.h"
#include "SxColorPickerCallback.h"
#include "SxControlChangedCallback.h"
#include "SxUpdateComponent.h"

class SxCallOutBox;
class SxColorSelector;
class SxDialogPanelComponent;

// A colour chip bound to a packed colour word. Pressing it opens the colour
// selector in a call-out box pointing at the chip, or (dialog flag) inside a
// "Select Color" panel. Every change of the selector is written to the bound
// word and reported at once.
class SxColorPicker : public juce::Button,
                      public SxUpdateComponent,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public SxControlChangedCallback,
                      public juce::KeyListener
{
public:
    SxColorPicker (const juce::String& componentName, juce::Colour colour, juce::Colour borderColour, bool opensInDialog);
    // The form the layers call; the last flag makes alpha editable.
    SxColorPicker (const juce::String& componentName, juce::Colour colour, juce::Colour borderColour,
                   bool opensInDialog, bool alphaEditable);
    ~SxColorPicker() override;

    // Shows the word without writing or reporting anything.
    void setPackedColor (PackedColor word);
    juce::Colour getColour() const noexcept          { return colour; }
    SxColorSelector& getSelector() const noexcept    { return *selector; }

    // Escape in the chooser's panel closes it.
    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;
    void controlChanged (juce::Component* sender) override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void refreshFromModel() override;
    virtual void setAlphaEditable (bool shouldBeEditable);
    bool isAlphaEditable() const noexcept             { return alphaEditable; }

    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

    // Alpha in bits 0-7, then red, green and blue.
    static PackedColor pack (juce::Colour colour) noexcept;
    static juce::Colour unpack (PackedColor word) noexcept;

    // The open call-out box, panel and Done button, or null.
    SxCallOutBox* getCallOutBox() const noexcept           { return callOut.get(); }
    SxDialogPanelComponent* getPanel() const noexcept      { return panel.get(); }
    juce::Button* getDoneButton() const noexcept           { return doneButton; }
    bool usesPointingLayout() const noexcept               { return pointingLayout; }

    PackedColor* colorField = nullptr;
    SxColorPickerCallback* listener = nullptr;

protected:
    // The button's own key handling, which the panel's key listener above would hide.
    using juce::Button::keyPressed;

private:
    void openInCallOut();
    void openInDialog();
    void closeChooser();
    void reportCurrentColour();
    juce::Rectangle<int> chipAreaIn (juce::Component& other) const;

    juce::Colour colour, borderColour;
    bool alphaEditable = false;
    const bool opensInDialog;
    bool pointingLayout = false;
    std::unique_ptr<SxColorSelector> selector;
    std::unique_ptr<SxCallOutBox> callOut;
    std::unique_ptr<SxDialogPanelComponent> panel;
    juce::Button* doneButton = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxColorPicker)
};
