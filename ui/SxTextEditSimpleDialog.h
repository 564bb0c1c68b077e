#pragma once

#include "SxPanelComponent.h"
#include "EaseComponentAnimator.h"
#include "SxDialogParts.h"
#include "SxKeyboardFocusKeeper.h"
#include <memory>

class SxScrollerLookAndFeel;
class SxTextEditSimpleDialogCallback;

// A modal dialog that slides down from the top edge of the main component to
// edit a longer, optionally multi-line text in a given font. Ok reports the
// text at once; the dialog deletes itself when it has slid away.
class SxTextEditSimpleDialog : public SxDialogPanelComponent,
                               public juce::Button::Listener,
                               public juce::ChangeListener
{
public:
    SxTextEditSimpleDialog (const juce::String& componentName, SxTextEditSimpleDialogCallback* callback,
                            const juce::String& initialText, const juce::Font& font, bool multiLine);
    ~SxTextEditSimpleDialog() override;

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool keyPressed (const juce::KeyPress&) override;

    juce::TextEditor* getEditor() const noexcept            { return editor; }
    SxRoundRectangleButton* getOkButton() const noexcept    { return buttons.ok; }
    SxRoundRectangleButton* getCancelButton() const noexcept { return buttons.cancel; }
    EaseComponentAnimator& getAnimator() noexcept           { return animator; }
    SxKeyboardFocusKeeper& getKeyboardKeeper() noexcept     { return keyboardKeeper; }

private:
    EaseComponentAnimator animator;
    SxTextEditSimpleDialogCallback* callback;
    std::unique_ptr<SxScrollerLookAndFeel> editorLookAndFeel;
    juce::TextEditor* editor = nullptr;
    SxDialogParts::OkCancel buttons;
    bool closing = false;
    SxKeyboardFocusKeeper keyboardKeeper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTextEditSimpleDialog)
};
