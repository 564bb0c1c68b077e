/*
 * Checks where a call-out box opens and the ways it can be dismissed: the escape key, a direct
 * call, a release beside it, or being hidden. The fixture owns the content and the box, and its
 * open helper builds a box, attaches a counting listener and makes the box modal in the app. The
 * dismissals lead to the same end state and a single report, except after a quit request, when the
 * box is only marked.
 */
#include "UiTestFixture.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxModalDismiss.h"

using namespace lumivale::test;

namespace
{
    struct CountingListener : public SxControlChangedCallback
    {
        void controlChanged (juce::Component* sender) override   { senders.add (sender); }
        juce::Array<juce::Component*> senders;
    };

    class CallOutBoxTest : public UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            content.setSize (150, 105);
        }

        void TearDown() override
        {
            // The box was given the content and a raw pointer to the app, so it goes before the
            // base class tears down.
            box.reset();
            UiTest::TearDown();
        }

        SxCallOutBox& open (juce::Rectangle<int> target, bool belowOrAbove)
        {
            // The new box is built before the assignment destroys an old one, and both would use
            // the same content. Tests that open several boxes therefore reset the old one first.
            box = std::make_unique<SxCallOutBox> (content, target, app.get(), belowOrAbove);
            box->listener = &listener;
            app->enterModalPanel (box.get(), false);
            return *box;
        }

        juce::Component content;
        std::unique_ptr<SxCallOutBox> box;
        CountingListener listener;
    };
}

TEST_F (CallOutBoxTest, BelowOrAboveOnlyNeverOpensBesideItsTarget)
{
    // A button at the right edge: JUCE alone opens the box to its left.
    const juce::Rectangle<int> nearRightEdge (770, 280, 30, 30);

    open (nearRightEdge, false);
    // The centre lies left of the target and within its height, so the box really sits beside it.
    EXPECT_LT (box->getBounds().getCentreX(), nearRightEdge.getX());
    EXPECT_GT (box->getBounds().getCentreY(), nearRightEdge.getY());
    EXPECT_LT (box->getBounds().getCentreY(), nearRightEdge.getBottom());
    box.reset();

    // The targets lie near the right edge, near the bottom and at the top, so neither above nor
    // below suits all three.
    for (auto target : { nearRightEdge, juce::Rectangle<int> (0, 560, 30, 30), juce::Rectangle<int> (385, 0, 30, 30) })
    {
        auto& b = open (target, true);
        const bool below = b.getBounds().getCentreY() >= target.getBottom();
        const bool above = b.getBounds().getCentreY() <= target.getY();
        EXPECT_TRUE (below || above) << target.toString() << " -> " << b.getBounds().toString();
        EXPECT_TRUE (app->getLocalBounds().expanded (4).contains (b.getBounds())) << b.getBounds().toString();
        // The arrow tip is relative to the box, so the box's x is added before comparing. For the
        // first target the centre is 770 + 15 = 785.
        EXPECT_FLOAT_EQ (b.arrowTip().x + (float) b.getX(), (float) target.getCentreX());
        box.reset();
    }
}

TEST_F (CallOutBoxTest, EscapeDismissesOnceAndEndsTheModalState)
{
    auto& b = open ({ 100, 100, 30, 30 }, true);
    EXPECT_TRUE (b.isCurrentlyModal());

    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (b.isDismissed());
    EXPECT_FALSE (b.isVisible());
    EXPECT_FALSE (b.isCurrentlyModal());
    EXPECT_EQ (listener.senders, juce::Array<juce::Component*> ({ box.get() }));

    // A second dismissal must do nothing, or the listener would hear of the same box twice.
    b.modalDismiss();
    EXPECT_EQ (listener.senders.size(), 1);
    EXPECT_FALSE (b.keyPressed (juce::KeyPress ('a')));
}

TEST_F (CallOutBoxTest, AfterAQuitRequestDismissingOnlyMarksTheBox)
{
    auto& b = open ({ 100, 100, 30, 30 }, true);
    app->quitRequested = true;

    b.modalDismiss();
    EXPECT_TRUE (b.isDismissed());
    EXPECT_TRUE (b.isVisible());
    EXPECT_TRUE (listener.senders.isEmpty());
    // Cleared again so that the teardown runs as it does for the other tests.
    app->quitRequested = false;
}

TEST_F (CallOutBoxTest, APressBesideLeavesItOpenItsReleaseClosesIt)
{
    showInWindow();
    auto& b = open ({ 100, 100, 30, 30 }, true);

    press (*app, { 700, 500 });
    EXPECT_TRUE (b.isVisible());
    EXPECT_TRUE (listener.senders.isEmpty());

    release (*app, { 700, 500 });
    // Called directly so that the release is noticed now, without waiting for the message loop.
    sx::checkBlockedPressReleased();
    EXPECT_TRUE (b.isDismissed());
    EXPECT_EQ (listener.senders.size(), 1);
}

TEST_F (CallOutBoxTest, HidingTheBoxDismissesIt)
{
    showInWindow();
    auto& b = open ({ 100, 100, 30, 30 }, false);
    b.setVisible (false);
    EXPECT_TRUE (b.isDismissed());
    EXPECT_EQ (listener.senders.size(), 1);
}
