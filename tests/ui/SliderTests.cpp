/*
 * Tests the slider's conversion between values and text, and the labelled slider row that binds a
 * slider to a float. In the mouse tests makeRow() shows a row with a listener attached, and
 * presses, drags and releases are aimed with pointAt(). A release writes the bound float first,
 * while the listeners are told later from the message loop, so a test has to run the pending
 * messages before it counts reports.
 */
#include "UiTestFixture.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxLabel.h"
#include "ui/SxLabelSlider.h"

using namespace lumivale::test;

namespace
{
    struct RecordingListener : public juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider* slider) override   { senders.add (slider); }
        juce::Array<juce::Slider*> senders;
    };

    struct PressWatcher : public juce::MouseListener
    {
        // JUCE calls listeners on a parent after the pressed component's own mouseDown, so the
        // slider has already marked the event when it is read here. The flag holds the answer for
        // the latest press.
        void mouseDown (const juce::MouseEvent& e) override   { ++presses; handled = sx::isMouseEventHandled (e); }
        int presses = 0;
        bool handled = false;
    };

    class SliderTest : public UiTest
    {
    protected:
        // A 0-to-1 row across a shown window, its field at 0.2.
        SxLabelSlider& makeRow (bool bindField = true)
        {
            showInWindow();
            row = new SxLabelSlider ("brushSizeSlider", nullptr, "Size", false);
            app->addAndMakeVisible (row);
            row->setBounds (20, 20, 300, 44);

            if (bindField)
                row->bindFloat (&field);

            // The listener is attached before the refresh, so a refresh that notified would show
            // up in the counts of the tests.
            row->addSliderListener (&listener);
            row->refreshFromModel();
            return *row;
        }

        juce::Point<int> pointAt (double value)
        {
            auto& s = row->getSlider();
            // The cast drops the fraction of the pixel position. Values reached by mouse are
            // therefore compared with a tolerance.
            return { (int) s.getPositionOfValue (value), s.getHeight() / 2 };
        }

        float field = 0.2f;
        SxLabelSlider* row = nullptr;
        RecordingListener listener;
    };
}

TEST_F (SliderTest, TextOfValuesShowsPercentBelowARangeOfThree)
{
    struct Case { double minimum, maximum, value; const char* suffix; const char* text; };
    // Ranges below 3 are shown as percent, so 1.0 of 2.5 reads "100". From exactly 3 on the plain
    // value is shown, rounded to a whole number: 2.4 reads "2" and 41.6 reads "42".
    const Case cases[] = {
        { 0.0, 1.0, 0.37, "", "37" },
        { 0.0, 1.0, 0.37, "%", "37%" },
        { 0.0, 3.0, 2.4, "", "2" },
        { 0.0, 2.5, 1.0, "", "100" },
        { 0.0, 100.0, 41.6, "", "42" },
    };

    for (auto& c : cases)
    {
        SxSliderBase slider ("s");
        slider.setRange (c.minimum, c.maximum, 0.0);
        slider.setTextValueSuffix (c.suffix);
        EXPECT_EQ (slider.getTextFromValue (c.value), juce::String (c.text)) << c.maximum << " " << c.value;
    }
}

TEST_F (SliderTest, TypedTextLosesBlanksPlusSignsAndSuffix)
{
    struct Case { double maximum; const char* suffix; const char* text; double value; };
    // The reverse of the conversion above: "  + 42%" is stripped to 42 and divided by 100, as the
    // range is below 3, while "2.5" on a range of 3 is taken as it stands. Text without a number
    // gives 0.
    const Case cases[] = {
        { 1.0, "%", "  + 42%", 0.42 },
        { 1.0, "%", "++7", 0.07 },
        { 1.0, "", "abc", 0.0 },
        { 3.0, "", "2.5", 2.5 },
        { 100.0, " px", "12 px", 12.0 },
    };

    for (auto& c : cases)
    {
        SxSliderBase slider ("s");
        slider.setRange (0.0, c.maximum, 0.0);
        slider.setTextValueSuffix (c.suffix);
        EXPECT_NEAR (slider.getValueFromText (c.text), c.value, 1e-9) << c.text;
    }
}

TEST_F (SliderTest, ReleaseWritesTheFieldThenTellsTheListeners)
{
    auto& r = makeRow();
    auto& s = r.getSlider();

    press (s, pointAt (0.8));
    drag (s, pointAt (0.6));
    EXPECT_FLOAT_EQ (field, 0.2f) << "dragging writes nothing";

    release (s, pointAt (0.6));
    EXPECT_NEAR (field, 0.6f, 0.011f);
    EXPECT_TRUE (listener.senders.isEmpty()) << "listeners hear of it from the message loop";

    runPendingMessages();
    ASSERT_EQ (listener.senders.size(), 1);
    EXPECT_EQ (listener.senders[0], &s);
    EXPECT_EQ (listener.senders[0]->getName(), juce::String ("brushSizeSlider"));
}

TEST_F (SliderTest, PressAndReleaseOnTheThumbChangesNothing)
{
    auto& r = makeRow();
    auto& s = r.getSlider();

    press (s, pointAt (0.2));
    release (s, pointAt (0.2));
    runPendingMessages();

    EXPECT_FLOAT_EQ (field, 0.2f);
    EXPECT_TRUE (listener.senders.isEmpty());
}

TEST_F (SliderTest, RefreshShowsTheFieldSilently)
{
    auto& r = makeRow();
    field = 0.9f;
    r.refreshFromModel();
    // Run so that a notification still waiting in the queue would be caught by the check below.
    runPendingMessages();

    EXPECT_NEAR (r.getSlider().getValue(), 0.9, 1e-6);
    EXPECT_FLOAT_EQ (field, 0.9f);
    EXPECT_TRUE (listener.senders.isEmpty());
}

TEST_F (SliderTest, UnboundRowMovesAndReportsButStoresNothing)
{
    auto& r = makeRow (false);
    auto& s = r.getSlider();

    press (s, pointAt (0.7));
    release (s, pointAt (0.7));
    runPendingMessages();

    EXPECT_NEAR (s.getValue(), 0.7, 0.011);
    // Nothing was bound, so the fixture's field has to keep its starting value.
    EXPECT_FLOAT_EQ (field, 0.2f);
    EXPECT_EQ (listener.senders.size(), 1);
}

TEST_F (SliderTest, WheelLeavesTheValueAlone)
{
    auto& r = makeRow();
    auto& s = r.getSlider();
    const double before = s.getValue();

    juce::MouseWheelDetails wheel { 0.0f, 1.0f, false, false, false };
    // The wheel event enters through the window's peer and takes the usual way to the slider, so
    // the point is converted from slider to window coordinates first.
    app->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                      app->getLocalPoint (&s, pointAt (0.5)).toFloat(), 5000, wheel);
    runPendingMessages();

    EXPECT_EQ (s.getValue(), before);
}

TEST_F (SliderTest, APressOnAnEnabledSliderIsItsOwn)
{
    auto& r = makeRow();
    PressWatcher watcher;
    app->addMouseListener (&watcher, true);

    press (r.getSlider(), pointAt (0.5));
    release (r.getSlider(), pointAt (0.5));
    EXPECT_EQ (watcher.presses, 1);
    EXPECT_TRUE (watcher.handled);

    r.setSliderEnabled (false);
    press (r.getSlider(), pointAt (0.5));
    release (r.getSlider(), pointAt (0.5));
    // The flag was true after the first press, so false also proves that the second press reached
    // the watcher.
    EXPECT_FALSE (watcher.handled);

    // JUCE keeps a plain pointer to the listener, so it has to be removed before the local watcher
    // goes out of scope.
    app->removeMouseListener (&watcher);
}

TEST_F (SliderTest, CompactRowPutsTheSliderAfterTheLabelText)
{
    showInWindow();
    auto* column = new juce::Component();
    app->addAndMakeVisible (column);
    column->setBounds (0, 0, 256, 400);
    auto* compact = new SxLabelSlider ("seedSlider", nullptr, "Seed", true);
    column->addAndMakeVisible (compact);
    // No bounds were set on the row: it takes its size by itself when it is added, so the column
    // needs its own bounds first.
    EXPECT_EQ (compact->getBounds(), juce::Rectangle<int> (0, 0, 256, 34));

    auto* label = dynamic_cast<SxLabel*> (&compact->getLabel());
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (compact->getSlider().getX(), label->getTextWidth());
    EXPECT_EQ (compact->getSlider().getRight(), 256);
    EXPECT_EQ (label->getY(), 5);
    // A plain juce::Component does not delete its children, so the row is deleted here.
    column->deleteAllChildren();
}
