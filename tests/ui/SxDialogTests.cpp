/*
 * Drives two modal dialogs, one for a name and one for a longer text, from their slide-in to their
 * deletion. A dialog adds itself to the app and turns modal in its constructor, so a test only
 * creates it and then calls finishSlide, because input is held back until the slide-in is over.
 * The naming dialog hands over its name after the slide-out, the text dialog hands over its text
 * when the slide-out starts. Recorders in the fixture receive both, and safe pointers show that
 * the dialogs delete themselves.
 */
#include <gtest/gtest.h>
#include "UiTestFixture.h"
#include "ui/SxNamingDialog.h"
#include "ui/SxNamingDialogCallback.h"
#include "ui/SxRoundRectangleButton.h"
#include "ui/SxTextEditSimpleDialog.h"
#include "ui/SxTextEditSimpleDialogCallback.h"

namespace
{
    // childrenLeft starts at -1, which is also noted for a null dialog, so an expected 0 proves
    // that a dialog was passed and had no children left.
    struct NameRecorder : SxNamingDialogCallback
    {
        void namingDialogTakesKeys (SxNamingDialog*) override  { ++takingKeys; }

        void nameEntered (const juce::String& name, SxNamingDialog* dialog) override
        {
            names.add (name);
            childrenLeft = dialog != nullptr ? dialog->getNumChildComponents() : -1;
        }

        juce::StringArray names;
        int childrenLeft = -1;
        int takingKeys = 0;
    };

    // Asks the dialog's animator during the callback itself, as this is the only moment that tells
    // a report at the start of the slide from one at its end.
    struct TextRecorder : SxTextEditSimpleDialogCallback
    {
        void textEdited (const juce::String& text, SxTextEditSimpleDialog* dialog) override
        {
            texts.add (text);
            stillSliding = dialog != nullptr && dialog->getAnimator().isAnimating (dialog);
        }

        juce::StringArray texts;
        bool stillSliding = false;
    };

    class SxDialogTest : public lumivale::test::UiTest
    {
    protected:
        // Ends the running slide where it would end, and lets its end be heard.
        static void finishSlide (EaseComponentAnimator& animator)
        {
            // Passing true moves the components to their final positions instead of leaving them
            // where they are.
            animator.cancelAllAnimations (true);
            // A message posted while the first round is handled can be taken care of by the
            // second.
            runPendingMessages();
            runPendingMessages();
        }

        // Accepts null. Passing false counts a dialog as modal even when another modal component
        // lies in front of it.
        bool isModal (juce::Component* c) const { return c != nullptr && c->isCurrentlyModal (false); }

        NameRecorder names;
        TextRecorder texts;
    };
}

TEST_F (SxDialogTest, TheNamingDialogSlidesDownCentredAndModal)
{
    auto* dialog = new SxNamingDialog ("PresetSaveDialog", &names, "Name your preset:");

    EXPECT_EQ (dialog->getParentComponent(), app.get());
    // Centred in the app's 800 pixels: (800 - 400) / 2 = 200. At -151 the dialog, 150 high, ends
    // one pixel above the top edge and is out of sight.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (200, -151, 400, 150));
    EXPECT_TRUE (isModal (dialog));
    EXPECT_FALSE (app->controlsEnabled);

    finishSlide (dialog->getAnimator());
    // Stops with its upper 25 pixels still above the edge, so 125 of its 150 show.
    EXPECT_EQ (dialog->getY(), -25);
    EXPECT_EQ (dialog->getNameBox()->getBounds(), juce::Rectangle<int> (125, 60, 150, 25));
    // The buttons reach from 124 to 195 and from 205 to 276. Together with the gap of 10 they are
    // centred on 200, the middle of the dialog.
    EXPECT_EQ (dialog->getCancelButton()->getBounds(), juce::Rectangle<int> (124, 97, 71, 22));
    EXPECT_EQ (dialog->getOkButton()->getBounds(), juce::Rectangle<int> (205, 97, 71, 22));
    EXPECT_EQ (dialog->getName(), "PresetSaveDialog");
}

TEST_F (SxDialogTest, TheNameBoxIsDarkLikeThePanelItSitsOn)
{
    auto* dialog = new SxNamingDialog ("PresetSaveDialog", &names, "Name your preset:");
    auto* box = dialog->getNameBox();
    box->setText ("Evening");

    // Beside the text: the field's own ground; in the text: its light ink.
    const auto picture = box->createComponentSnapshot (box->getLocalBounds());
    // Six pixels from the right edge the short word has long ended, so this is bare background.
    EXPECT_LT (picture.getPixelAt (box->getWidth() - 6, box->getHeight() / 2).getBrightness(), 0.3f);

    // Takes the lightest pixel of the left half of the middle row, since a single fixed pixel
    // could fall between two letters.
    float lightest = 0.0f;

    for (int x = 2; x < box->getWidth() / 2; ++x)
        lightest = juce::jmax (lightest, picture.getPixelAt (x, box->getHeight() / 2).getBrightness());

    EXPECT_GT (lightest, 0.7f);
}

TEST_F (SxDialogTest, TheNameBoxTakesOnlyNameCharactersUpTo20)
{
    auto* dialog = new SxNamingDialog ("PresetSaveDialog", &names, "Name:");
    auto* box = dialog->getNameBox();

    // The full stop, the slash and the accented letter, written as its two UTF-8 bytes, are
    // dropped. Space, underscore, hyphen and digit stay.
    box->insertTextAtCaret ("My pre.set/ 1_b-\xc3\xa9Z");
    EXPECT_EQ (box->getText(), "My preset 1_b-Z");

    box->setText ({});
    // All 26 letters arrive in one insert, which is cut after the twentieth, t, and not refused as
    // a whole.
    box->insertTextAtCaret ("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ (box->getText(), "abcdefghijklmnopqrst");
}

TEST_F (SxDialogTest, ReturnConfirmsOnceAndTheNameArrivesAfterTheSlide)
{
    auto* dialog = new SxNamingDialog ("PresetSaveDialog", &names, "Name:");
    // Turns null when the dialog is deleted, which makes it possible to ask after the raw pointer
    // has gone stale.
    juce::Component::SafePointer<SxNamingDialog> watch (dialog);

    // Keys and clicks wait for the slide-in, whose end is told once.
    runPendingMessages();
    EXPECT_EQ (names.takingKeys, 0);
    // The key counts as handled although it confirms nothing yet, and the dialog stays modal.
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (isModal (dialog));
    finishSlide (dialog->getAnimator());
    EXPECT_EQ (names.takingKeys, 1);

    dialog->getNameBox()->setText ("Soft chalk");
    // Confirming ends the modal state and frees the app's controls at once. The name waits until
    // the slide-out is over.
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (isModal (dialog));
    EXPECT_TRUE (app->controlsEnabled);
    EXPECT_TRUE (dialog->getAnimator().isAnimating (dialog));

    // The dialog still exists while it slides out, so further clicks and keys can reach it. They
    // must not deliver the name a second time.
    dialog->buttonClicked (dialog->getOkButton());
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (names.names.isEmpty());

    finishSlide (dialog->getAnimator());
    EXPECT_EQ (names.names, juce::StringArray ("Soft chalk"));
    // Still 1: the end of the slide-out must not be told as the end of a slide-in.
    EXPECT_EQ (names.takingKeys, 1);
    // The dialog handed to the callback has already shed its children, so a receiver must use the
    // name argument and not go back to the text box.
    EXPECT_EQ (names.childrenLeft, 0);
    EXPECT_EQ (watch.getComponent(), nullptr);
}

TEST_F (SxDialogTest, AnEmptyNameIsStillDelivered)
{
    auto* dialog = new SxNamingDialog ("PresetLayersSaveDialog", &names, "Name:");
    finishSlide (dialog->getAnimator());
    dialog->buttonClicked (dialog->getOkButton());
    finishSlide (dialog->getAnimator());

    // One empty string, not an empty array: receivers have to deal with an empty name themselves.
    EXPECT_EQ (names.names, juce::StringArray (""));
}

TEST_F (SxDialogTest, EscapeCancelsWithoutAWord)
{
    auto* dialog = new SxNamingDialog ("PresetSaveDialog", &names, "Name:");
    juce::Component::SafePointer<SxNamingDialog> watch (dialog);
    finishSlide (dialog->getAnimator());
    dialog->getNameBox()->setText ("Unwanted");

    // An ordinary letter is reported as not handled, while Escape is taken by the dialog.
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    finishSlide (dialog->getAnimator());

    EXPECT_TRUE (names.names.isEmpty());
    EXPECT_EQ (watch.getComponent(), nullptr);
}

TEST_F (SxDialogTest, OkClickedThroughTheWindowConfirms)
{
    showInWindow();
    auto* dialog = new SxNamingDialog ("PresetSaveDialog", &names, "Name:");
    finishSlide (dialog->getAnimator());
    dialog->getNameBox()->setText ("Clicked");

    // Goes through the button's own mouse handling, where the other tests call buttonClicked
    // directly.
    click (*dialog->getOkButton(), { 30, 10 });
    finishSlide (dialog->getAnimator());
    EXPECT_EQ (names.names, juce::StringArray ("Clicked"));
}

TEST_F (SxDialogTest, TheTextDialogReportsAtOnceAndKeepsReturnForNewLines)
{
    auto* dialog = new SxTextEditSimpleDialog ("textEditDialog", &texts, "Signed", juce::Font (20.0f), true);
    juce::Component::SafePointer<SxTextEditSimpleDialog> watch (dialog);

    // Same rule as for the naming dialog, with 200 as the height: it starts at -200 - 1 = -201 and
    // also stops at -25.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (200, -201, 400, 200));
    finishSlide (dialog->getAnimator());
    EXPECT_EQ (dialog->getY(), -25);
    EXPECT_EQ (dialog->getEditor()->getBounds(), juce::Rectangle<int> (15, 50, 370, 86));
    EXPECT_EQ (dialog->getOkButton()->getBounds(), juce::Rectangle<int> (205, 148, 71, 22));

    auto* editor = dialog->getEditor();
    editor->moveCaretToEnd();
    // The editor takes Return as a line break, so the key does not confirm here as it does in the
    // naming dialog.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    editor->insertTextAtCaret ("by me");
    EXPECT_EQ (editor->getText(), "Signed\nby me");
    EXPECT_TRUE (isModal (dialog));

    // The text arrives within this call, while the dialog is sliding out and still modal. A
    // receiver therefore cannot count on the app being free again.
    dialog->buttonClicked (dialog->getOkButton());
    EXPECT_EQ (texts.texts, juce::StringArray ("Signed\nby me"));
    EXPECT_TRUE (texts.stillSliding);
    EXPECT_TRUE (isModal (dialog));

    // A second click during the slide-out must not report the text twice.
    dialog->buttonClicked (dialog->getOkButton());
    finishSlide (dialog->getAnimator());
    EXPECT_EQ (texts.texts.size(), 1);
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (SxDialogTest, EscapeInTheTextDialogCancels)
{
    auto* dialog = new SxTextEditSimpleDialog ("textEditDialog", &texts, {}, juce::Font (20.0f), false);
    juce::Component::SafePointer<SxTextEditSimpleDialog> watch (dialog);
    finishSlide (dialog->getAnimator());

    // The editor leaves Escape unhandled, and JUCE then offers a key to the parents of the focused
    // component. The test plays both steps by hand.
    EXPECT_FALSE (dialog->getEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    finishSlide (dialog->getAnimator());

    EXPECT_TRUE (texts.texts.isEmpty());
    EXPECT_EQ (watch.getComponent(), nullptr);
}

// The window may not hold the keyboard when a dialog opens (a menu has just
// closed, a window manager still makes the window active): it then gives the
// keyboard back to the workspace, where it was before. The text field takes
// it again, so that what is typed lands in it and Return saves it. (The
// keeper's look is run at once and told that the window holds the keyboard:
// on a display shared with other tests the window may lose it to them at any
// moment, and messages handled meanwhile would take it from the field.)
TEST_F (SxDialogTest, TheNameBoxHoldsTheKeyboardAndReturnSavesWhatIsTyped)
{
    // Without an active window no field can hold the keyboard, so nothing after this would mean
    // anything.
    ASSERT_TRUE (showInActiveWindow());

    for (auto name : { "PresetSaveDialog", "PresetLayersSaveDialog" })
    {
        names.names.clear();
        auto* dialog = new SxNamingDialog (name, &names, "Name:");
        auto* box = dialog->getNameBox();
        EXPECT_TRUE (box->hasKeyboardFocus (false)) << name;
        finishSlide (dialog->getAnimator());

        app->grabKeyboardFocus();
        dialog->getKeyboardKeeper().check (true);
        EXPECT_TRUE (box->hasKeyboardFocus (false)) << name;

        // Typed into the window and not into the box, so the text arrives only if the box really
        // has the focus.
        typeIntoWindow ("Soft chalk");
        pressKeyInWindow (juce::KeyPress (juce::KeyPress::returnKey));
        finishSlide (dialog->getAnimator());
        EXPECT_EQ (names.names, juce::StringArray ("Soft chalk")) << name;
    }
}

TEST_F (SxDialogTest, TheTextEditorHoldsTheKeyboardAndKeepsWhatIsTyped)
{
    ASSERT_TRUE (showInActiveWindow());

    auto* dialog = new SxTextEditSimpleDialog ("textEditDialog", &texts, "Signed", juce::Font (20.0f), true);
    auto* editor = dialog->getEditor();
    EXPECT_TRUE (editor->hasKeyboardFocus (false));
    finishSlide (dialog->getAnimator());

    app->grabKeyboardFocus();
    dialog->getKeyboardKeeper().check (true);
    EXPECT_TRUE (editor->hasKeyboardFocus (false));

    // No caret is set here. The expected text shows that the editor opens with the caret behind
    // the given text.
    pressKeyInWindow (juce::KeyPress (juce::KeyPress::returnKey));
    typeIntoWindow ("by me");
    EXPECT_TRUE (isModal (dialog));

    // Once it closes, the keyboard goes back to the workspace and stays there.
    dialog->buttonClicked (dialog->getOkButton());
    EXPECT_EQ (texts.texts, juce::StringArray ("Signed\nby me"));
    app->grabKeyboardFocus();
    // The dialog lives until its slide-out is finished, so its keeper can still be asked, but it
    // must no longer pull the focus back.
    dialog->getKeyboardKeeper().check (true);
    EXPECT_TRUE (app->hasKeyboardFocus (false));
    finishSlide (dialog->getAnimator());
}
