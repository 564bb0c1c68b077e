/*
 * Builds and opens the dialog in its constructor and takes it down in two steps. A button press
 * sets closing, starts the slide out and, for Ok, reports the text. Once the animator is at rest,
 * changeListenerCallback ends the modal state, deletes the children and then the dialog. The
 * closing flag links the two steps: it blocks a second press and tells the callback that the
 * dialog is really on its way out.
 */
#include "SxTextEditSimpleDialog.h"
#include "SxTextEditSimpleDialogCallback.h"
#include "SxDialogParts.h"
#include "SxRoundRectangleButton.h"
#include "SxScrollerLookAndFeel.h"
#include "SxSlidingPanel.h"
#include "SxComponentAdditions.h"
#include "maincomponent/GenericAppComponent.h"

SxTextEditSimpleDialog::SxTextEditSimpleDialog (const juce::String& componentName, SxTextEditSimpleDialogCallback* cb,
                                                const juce::String& initialText, const juce::Font& font, bool multiLine)
    : callback (cb), editorLookAndFeel (std::make_unique<SxScrollerLookAndFeel>())
{
    setName (componentName);

    // At a height of 200 and a top of -201, the panel starts one row clear of the edge.
    SxSlidingPanel::addAboveMainComponent (*this, "(parent.width / 2) - (width / 2), -201, left+400, top+200");
    setTitle ({});
    buildFrame();

    SxDialogParts::addPrompt (*this, "Edit Text", 0.212f);

    editor = new juce::TextEditor ("SxRipTextItemTextEditor");
    addAndMakeVisible (editor);
    sx::setBounds (*editor, "parent.width / 2 - (370 / 2), 50, left+370, top+86");
    editor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colour (0xff696969));
    editor->setMultiLine (multiLine, true);
    editor->setText (initialText, false);
    editor->setReturnKeyStartsNewLine (true);
    // Escape reaches the dialog as Cancel; Return still starts a new line.
    editor->setEscapeAndReturnKeysConsumed (false);
    editor->setTooltip ("Type text here.");
    editor->setFont (font);
    // setFont affects only text inserted later, so the initial text set above needs this call as
    // well.
    editor->applyFontToAllText (font);
    editor->moveCaretToEnd();
    editor->setLookAndFeel (editorLookAndFeel.get());
    editor->setScrollBarThickness (10);

    // The buttons hang 12 below the editor, so its bounds must be set before this.
    buttons = SxDialogParts::addOkCancel (*this, this, "SxTextEditSimpleDialogDoneButton",
                                          "cancelSxTextEditSimpleDialogDoneButton", editor->getBottom() + 12);
    SxDialogParts::open (animator, *this, *editor, keyboardKeeper);
}

SxTextEditSimpleDialog::~SxTextEditSimpleDialog()
{
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);

    // The look belongs to this dialog and dies with it, so the editor lets go of it first. After a
    // normal close the editor is already null and no children are left.
    if (editor != nullptr)
        editor->setLookAndFeel (nullptr);

    deleteAllChildren();
}

void SxTextEditSimpleDialog::buttonClicked (juce::Button* button)
{
    // Presses during either slide are ignored, so one opening gives at most one answer.
    if (closing || animator.isAnimating (this))
        return;

    closing = true;
    keyboardKeeper.stop();
    SxSlidingPanel::slideOut (animator, *this, 400);
    // Registered only for closing, after the slide has started, so that isAnimating is already
    // true if a change arrives early.
    animator.addChangeListener (this);

    if (button == buttons.ok)
    {
        juce::Component::unfocusAllComponents();

        // The callback runs while the dialog is still sliding away and its editor still exists; a
        // null callback just closes the dialog.
        if (callback != nullptr)
            callback->textEdited (editor->getText(), this);
    }
    else if (button == buttons.cancel)
    {
        juce::Component::unfocusAllComponents();
    }
}

void SxTextEditSimpleDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The animator also reports the start of the slide: wait for its end.
    if (! closing || animator.isAnimating (this))
        return;

    animator.removeChangeListener (this);

    if (auto* app = getAppComponent())
        app->exitModalPanel (this);

    if (editor != nullptr)
        editor->setLookAndFeel (nullptr);

    deleteAllChildren();
    // The destructor and the getters must not meet pointers to deleted children.
    editor = nullptr;
    buttons = {};

    // The call comes from the animator, which is a member of this dialog, so the dialog cannot be
    // deleted on the spot.
    sx::deleteSoon (*this);
}

bool SxTextEditSimpleDialog::keyPressed (const juce::KeyPress& key)
{
    return SxDialogParts::answerKey (key, buttons, *this);
}
