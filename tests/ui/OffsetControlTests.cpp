/*
 * Drives a round angle-and-distance control with simulated mouse events and checks the two bound
 * floats, the place of its knob, the degree bubble and the number of change reports. makeKnob
 * binds the control to the fixture's angle and distance, so a test can write them and call
 * refreshFromModel, or press and drag and read them back. The control is 54 pixels square, which
 * puts its centre at (27, 27), and the angle grows clockwise from the right because y points down.
 */
#include "UiTestFixture.h"
#include "ui/OffsetControlPopupDisplayComponent.h"
#include "ui/SxOffsetControl.h"
#include <cmath>

using namespace lumivale::test;

namespace
{
    constexpr float pi = 3.14159265f;

    struct CountingListener : public SxControlChangedCallback
    {
        void controlChanged (juce::Component*) override   { ++count; }
        int count = 0;
    };

    class OffsetControlTest : public UiTest
    {
    protected:
        // Binds the model before the first refresh, which reads the angle and distance to place
        // the knob. The popup's parent is set even when popups are off, so showsPopup alone
        // decides whether a bubble appears.
        SxOffsetControl& makeKnob (bool angleOnly, bool popup)
        {
            showInWindow();
            knob = new SxOffsetControl();
            knob->bindAngle (&angle);
            knob->bindDistance (&distance);
            knob->angleOnly = angleOnly;
            knob->showsPopup = popup;
            knob->popupParent = app.get();
            knob->listener = &listener;
            app->addAndMakeVisible (knob);
            knob->setBounds (100, 100, 54, 54);
            knob->refreshFromModel();
            return *knob;
        }

        // getKnobPosition gives the knob's top-left corner within the control; half its size is
        // added to reach the middle.
        juce::Point<float> knobCentre() const
        {
            const float h = knob->getKnobSize() * 0.5f;
            return knob->getKnobPosition() + juce::Point<float> (h, h);
        }

        float angle = 0.0f, distance = 1.0f;
        SxOffsetControl* knob = nullptr;
        CountingListener listener;
    };
}

// Zero radians points right and reads 90, so the text is the angle in degrees plus a quarter turn.
TEST_F (OffsetControlTest, DegreeTextCountsClockwiseFromTheTop)
{
    EXPECT_EQ (SxOffsetControl::degreeText (-pi / 2), juce::String ("0"));
    EXPECT_EQ (SxOffsetControl::degreeText (0.0), juce::String ("90"));
    EXPECT_EQ (SxOffsetControl::degreeText (pi / 2), juce::String ("180"));
    EXPECT_EQ (SxOffsetControl::degreeText (pi), juce::String ("270"));
    // Negative sums are cut toward zero before 360 is added.
    EXPECT_EQ (SxOffsetControl::degreeText (-pi * 0.75), juce::String ("316"));
}

TEST_F (OffsetControlTest, RefreshPlacesTheKnobFromAngleAndDistance)
{
    auto& k = makeKnob (false, false);
    EXPECT_FLOAT_EQ (k.getKnobSize(), 19.0f);
    EXPECT_FLOAT_EQ (k.getRadius(), 17.5f);

    angle = pi / 2;
    distance = 0.5f;
    k.refreshFromModel();
    // The knob's centre can travel (54 - 19) / 2 = 17.5 from the middle. Half of that straight
    // down gives y = 27 + 0.5 * 17.5 = 35.75, with x unchanged. Refreshing from the model is not a
    // user's change, so the listener stays silent.
    EXPECT_NEAR (knobCentre().x, 27.0f, 1e-4f);
    EXPECT_NEAR (knobCentre().y, 35.75f, 1e-4f);
    EXPECT_EQ (listener.count, 0);
}

TEST_F (OffsetControlTest, AngleOnlyKnobStaysOnTheCircle)
{
    auto& k = makeKnob (true, false);

    // One point 3 pixels from the centre, one 26 to the right and outside the circle, and the far
    // corner: each must put the knob back on the circle at distance 1.
    for (auto p : { juce::Point<int> (27, 30), juce::Point<int> (53, 27), juce::Point<int> (0, 0) })
    {
        press (k, p);
        release (k, p);
        EXPECT_FLOAT_EQ (distance, 1.0f) << p.toString();
        EXPECT_NEAR (knobCentre().getDistanceFrom ({ 27.0f, 27.0f }), 17.5f, 1e-3f);
    }

    EXPECT_EQ (listener.count, 3) << "one report per press, on release";
}

TEST_F (OffsetControlTest, FreeKnobFollowsInsideAndStopsAtTheCircle)
{
    auto& k = makeKnob (false, false);

    press (k, { 27, 36 });
    release (k, { 27, 36 });
    // The press is 9 pixels below the centre, so the distance is 9 / 17.5, about 0.514. The next
    // one is 26 pixels to the right, past 17.5, and is held at 1.
    EXPECT_NEAR (distance, 9.0f / 17.5f, 1e-5f);
    EXPECT_NEAR (angle, pi / 2, 1e-5f);

    press (k, { 53, 27 });
    release (k, { 53, 27 });
    EXPECT_FLOAT_EQ (distance, 1.0f);
    EXPECT_NEAR (angle, 0.0f, 1e-5f);
}

TEST_F (OffsetControlTest, DragShowsDegreesAndStoresRadians)
{
    auto& k = makeKnob (true, true);

    press (k, { 27, 50 });
    ASSERT_NE (k.getPopup(), nullptr);
    EXPECT_EQ (k.getPopup()->getText(), juce::String ("180"));

    drag (k, { 27, 2 });
    EXPECT_EQ (k.getPopup()->getText(), juce::String ("0"));
    EXPECT_NEAR (angle, -pi / 2, 1e-5f);

    drag (k, { 52, 27 });
    EXPECT_EQ (k.getPopup()->getText(), juce::String ("90"));
    EXPECT_NEAR (angle, 0.0f, 1e-5f);
    // Angle and bubble follow the drag at once, but the listener hears nothing until the release.
    EXPECT_EQ (listener.count, 0);

    release (k, { 52, 27 });
    EXPECT_EQ (k.getPopup(), nullptr);
    EXPECT_EQ (listener.count, 1);
}

TEST_F (OffsetControlTest, NoBubbleWithThePopUpOff)
{
    auto& k = makeKnob (true, false);
    // Counted after the knob was added, so any extra child would be a bubble.
    const int children = app->getNumChildComponents();

    press (k, { 27, 50 });
    EXPECT_EQ (k.getPopup(), nullptr);
    EXPECT_EQ (app->getNumChildComponents(), children);
    drag (k, { 27, 2 });
    release (k, { 27, 2 });
    EXPECT_EQ (k.getPopup(), nullptr);
}

TEST_F (OffsetControlTest, APressOnTheExactCentreKeepsThePreviousAngle)
{
    for (bool angleOnly : { true, false })
    {
        auto& k = makeKnob (angleOnly, false);
        // The centre has no direction, and atan2 (0, 0) would give 0; starting from 1 shows
        // whether the old angle was overwritten.
        angle = 1.0f;
        distance = 1.0f;
        k.refreshFromModel();

        press (k, { 27, 27 });
        release (k, { 27, 27 });

        EXPECT_FLOAT_EQ (angle, 1.0f) << angleOnly;
        EXPECT_TRUE (std::isfinite (distance));
        // A free knob really moves to the centre, distance 0, while an angle-only knob stays on
        // the circle.
        EXPECT_FLOAT_EQ (distance, angleOnly ? 1.0f : 0.0f);
        // Removed and deleted by hand, so the next pass starts with only its own knob in the app.
        app->removeChildComponent (&k);
        delete &k;
    }
}
