/*
 * Opens the news popover at a button, without a controller or a server, and checks its layout, its
 * choice of rows and its scrolling. openWith() fills a box with coloured pictures and opens it;
 * the tests then press keys or the mouse and run the pending messages before they look at what the
 * callback recorded. The box goes away when it closes, so the tests hold it in a SafePointer and
 * read null as closed.
 */
#include "OnlineTestSupport.h"
#include "online/SxNewsPopoverComboBox.h"
#include "ui/ColorComponent.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxImageButton.h"
#include "ui/SxScroller.h"

using namespace lumivale::test;

namespace
{
    // Keeps choices and dismissals apart, since a popover that closes after a choice must not
    // report a dismissal as well.
    struct RecordingPopoverCallback : public SxPopoverComboBoxCallback
    {
        void popoverItemChosen (SxPopoverComboBox*, int index) override   { chosen.add (index); }
        void popoverDismissed (SxPopoverComboBox*) override               { ++dismissals; }

        juce::Array<int> chosen;
        int dismissals = 0;
    };

    class NewsPopoverTest : public UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            showInWindow();
            newsButton = new juce::TextButton ("newsButton");
            app->addAndMakeVisible (newsButton);
            newsButton->setBounds (566, 1, 50, 30);
        }

        // A news popover as the controller makes it, opened at the news button.
        SxNewsPopoverComboBox* openWith (int rows)
        {
            // The caller does not delete the returned box: it is gone once its call-out has closed
            // and the messages have run.
            auto* box = new SxNewsPopoverComboBox ("newsPopoverBox", 375, 450, false);
            box->callback = &callback;
            box->setRowHeight (127);

            for (int i = 0; i < rows; ++i)
            {
                juce::Image picture (juce::Image::RGB, 300, 100, true);
                // Dividing by 6 gives up to six rows different hues, the largest number a test
                // here asks for.
                picture.clear (picture.getBounds(), juce::Colour::fromHSV ((float) i / 6.0f, 0.6f, 0.8f, 1.0f));
                box->addItem ({}, picture);
            }

            // Opened last, after the row height and the rows are in place, because the size of the
            // frame depends on both.
            box->openPopover (*newsButton);
            return box;
        }

        juce::TextButton* newsButton = nullptr;
        RecordingPopoverCallback callback;
    };
}

TEST_F (NewsPopoverTest, TheListGrowsWithItsRowsUpTo450)
{
    // The list height is rows * 127, capped at 450: three rows give 381, five would give 635 and
    // get 450. The frame adds 23 for the heading, so three rows make it 404 high.
    const std::pair<int, int> cases[] = { { 0, 0 }, { 1, 127 }, { 3, 381 }, { 5, 450 } };

    for (const auto& [rows, listHeight] : cases)
    {
        juce::Component::SafePointer<SxNewsPopoverComboBox> box (openWith (rows));
        ASSERT_NE (box->getCallOutBox(), nullptr);
        EXPECT_EQ (box->getFrame()->getLocalBounds(), juce::Rectangle<int> (0, 0, 375, listHeight + 23)) << rows;
        EXPECT_EQ (box->getScroller()->getBounds(), juce::Rectangle<int> (0, 23, 375, listHeight));
        // The content keeps its full height beyond the cap, 635 for five rows, and only then does
        // the scroll bar show.
        EXPECT_EQ (box->getScroller()->getViewedComponent()->getHeight(), rows * 127);
        EXPECT_EQ (box->getScroller()->getVerticalScrollBar().isVisible(), rows * 127 > 450);
        EXPECT_EQ (box->getHeading()->getText(), "Messages");
        EXPECT_EQ (box->getHeading()->getBounds(), juce::Rectangle<int> (0, 0, 375, 20));

        if (rows > 0)
        {
            EXPECT_EQ (box->getRowButton (rows - 1)->getBounds(), juce::Rectangle<int> (0, (rows - 1) * 127, 375, 127));
        }

        box->getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        runPendingMessages();
        EXPECT_EQ (box.getComponent(), nullptr);
    }

    // One dismissal for each of the four cases, the empty list included.
    EXPECT_EQ (callback.dismissals, 4);
}

TEST_F (NewsPopoverTest, PressingTheThirdRowReportsIndexTwo)
{
    juce::Component::SafePointer<SxNewsPopoverComboBox> box (openWith (3));
    auto* row = box->getRowButton (2);
    ASSERT_NE (row, nullptr);

    click (*row, row->getLocalBounds().getCentre());
    runPendingMessages();

    EXPECT_EQ (callback.chosen, juce::Array<int> ({ 2 }));
    EXPECT_EQ (callback.dismissals, 0);
    EXPECT_EQ (box.getComponent(), nullptr);
}

TEST_F (NewsPopoverTest, DraggingOverTheRowsScrollsTheList)
{
    juce::Component::SafePointer<SxNewsPopoverComboBox> box (openWith (6));
    auto* row = box->getRowButton (2);
    const auto start = row->getLocalBounds().getCentre();

    press (*row, start);

    // Ten moves of 12 pixels drag the row up by 120. Six rows are 762 high in a list of 450, which
    // leaves 312 to scroll.
    for (int step = 1; step <= 10; ++step)
        drag (*row, start.translated (0, -12 * step));

    EXPECT_GT (box->getScroller()->getViewPositionY(), 0);
    release (*row, start.translated (0, -120));
    runPendingMessages();
    EXPECT_TRUE (callback.chosen.isEmpty()) << "a drag is not a choice";

    // The SafePointer is checked first, so the clean-up holds whether or not the release has
    // closed the box.
    if (box != nullptr)
        box->getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

    runPendingMessages();
}
