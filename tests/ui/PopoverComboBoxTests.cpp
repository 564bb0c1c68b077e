/*
 * Opens a popover list beside a target component and checks its height, the reports it sends and
 * when it goes away. A test makes a box, opens it on a target and then clicks a row, clicks
 * elsewhere or drags, while RecordingCallback notes what it is told. Once opened, a box deletes
 * itself after it closes, but only when pending messages run; a SafePointer therefore watches it,
 * and a box that is never opened is held by a unique_ptr.
 */
#include "UiTestFixture.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxImageButton.h"
#include "ui/SxModalDismiss.h"
#include "ui/SxPopoverComboBox.h"
#include "ui/SxScroller.h"

using namespace lumivale::test;

namespace
{
    struct RecordingCallback : public SxPopoverComboBoxCallback
    {
        void popoverItemChosen (SxPopoverComboBox* box, int index) override
        {
            // Also looks at the call-out during the report itself, since the order matters: the
            // choice must arrive while the box and its call-out are still there.
            chosen.add (index);
            callOutShownWhenTold = box->getCallOutBox() != nullptr && box->getCallOutBox()->isVisible();
        }

        void popoverDismissed (SxPopoverComboBox*) override   { ++dismissals; }

        juce::Array<int> chosen;
        int dismissals = 0;
        bool callOutShownWhenTold = false;
    };

    class PopoverComboBoxTest : public UiTest
    {
    protected:
        juce::Component& addTarget (juce::Rectangle<int> bounds)
        {
            auto* target = new juce::Component();
            app->addAndMakeVisible (target);
            target->setBounds (bounds);
            return *target;
        }

        // Returns a raw pointer. The caller must either own it or open it, after which the box
        // sees to its own deletion.
        SxPopoverComboBox* makeBox (int rows, bool aboveOrBelow)
        {
            auto* box = new SxPopoverComboBox ("duplicateLayerPopoverBox", 150, 150, aboveOrBelow);
            box->callback = &callback;

            for (int i = 0; i < rows; ++i)
                box->addItem ("Row " + juce::String (i));

            return box;
        }

        RecordingCallback callback;
    };
}

TEST_F (PopoverComboBoxTest, ListIsAsHighAsItsRowsUpToTheMaximum)
{
    std::unique_ptr<SxPopoverComboBox> three (makeBox (3, false)), many (makeBox (20, false));
    // Each row takes its height plus a gap of 3, by default 32 + 3 = 35: three rows need 105,
    // while twenty would need 700 and stop at the maximum of 150. With a row height of 20 the
    // three need 3 * 23 = 69.
    EXPECT_EQ (three->getListHeight(), 105);
    EXPECT_EQ (many->getListHeight(), 150);

    many->setRowHeight (20);
    EXPECT_EQ (many->getListHeight(), 150);
    three->setRowHeight (20);
    EXPECT_EQ (three->getListHeight(), 69);
}

TEST_F (PopoverComboBoxTest, AChosenRowIsReportedBeforeTheBoxGoes)
{
    showInWindow();
    auto& target = addTarget ({ 760, 300, 30, 30 });
    juce::Component::SafePointer<SxPopoverComboBox> box (makeBox (3, true));

    box->openPopover (target);
    auto* callOut = box->getCallOutBox();
    ASSERT_NE (callOut, nullptr);
    EXPECT_TRUE (callOut->isCurrentlyModal());
    EXPECT_EQ (box->getScroller()->getParentComponent(), callOut);
    EXPECT_EQ (box->getScroller()->getHeight(), 105);
    EXPECT_TRUE (callOut->getBounds().getCentreY() > target.getBottom()
                 || callOut->getBounds().getCentreY() < target.getY()) << "never beside its button";

    auto* row = box->getRowButton (1);
    ASSERT_NE (row, nullptr);
    // The second row starts one step of 35 down but is only 32 high, and the click below lands in
    // its middle.
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 35, 150, 32));
    click (*row, { 75, 16 });

    EXPECT_EQ (callback.chosen, juce::Array<int> ({ 1 }));
    EXPECT_TRUE (callback.callOutShownWhenTold);
    EXPECT_EQ (callback.dismissals, 0);
    // The modal state ends with the click itself, whereas the box lives on until the messages have
    // run.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    runPendingMessages();
    EXPECT_EQ (box.getComponent(), nullptr) << "the box deletes itself once the row is reported";
}

TEST_F (PopoverComboBoxTest, AClickBesideTellsOnlyOfTheDismissal)
{
    showInWindow();
    auto& target = addTarget ({ 100, 100, 30, 30 });
    juce::Component::SafePointer<SxPopoverComboBox> box (makeBox (3, false));
    box->openPopover (target);

    // A press on the app, away from the call-out, while the call-out is modal.
    press (*app, { 700, 550 });
    release (*app, { 700, 550 });
    sx::checkBlockedPressReleased();

    EXPECT_EQ (callback.dismissals, 1);
    EXPECT_TRUE (callback.chosen.isEmpty());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    runPendingMessages();
    EXPECT_EQ (box.getComponent(), nullptr);
}

TEST_F (PopoverComboBoxTest, DraggingOverTheRowsScrollsTheList)
{
    showInWindow();
    auto& target = addTarget ({ 100, 100, 30, 30 });
    // Twelve rows need 12 * 35 = 420 pixels against 150 shown, so there is something to scroll.
    juce::Component::SafePointer<SxPopoverComboBox> box (makeBox (12, false));
    box->openPopover (target);

    auto* row = box->getRowButton (2);
    press (*row, { 75, 20 });
    drag (*row, { 75, 0 });
    // Positions are relative to the row: from 20 to -30 is a pull of 50 pixels upwards, which
    // moves the list towards its later rows.
    drag (*row, { 75, -30 });
    release (*row, { 75, -30 });

    EXPECT_GT (box->getScroller()->getViewPositionY(), 0);
    EXPECT_TRUE (callback.chosen.isEmpty()) << "a drag is not a choice";

    box->getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (callback.dismissals, 1);
    // Lets the closed box delete itself before the test ends.
    runPendingMessages();
}
