#include "UiTestFixture.h"
#include "ui/SxMainLookAndFeel.h"
#include "ui/SxTooltipWindow.h"

using lumivale::test::UiTest;
using TooltipTest = UiTest;

TEST_F (TooltipTest, ATipShowsWholeOnItsControlAndGoesWhenThePointerLeaves)
{
    showInWindow();
    SxMainLookAndFeel look;

    juce::TextButton erase ("erase"), brush ("brush"), bare ("bare");
    erase.setTooltip ("Use this tool to erase parts of the layer allowing layers below to show through (E)");
    brush.setTooltip ("Paint back in areas that you have removed with the eraser tool (B)");

    for (auto* b : { &erase, &brush, &bare })
        app->addAndMakeVisible (b);

    SxTooltipWindow tips (800);
    tips.setLookAndFeel (&look);
    const juce::Point<int> at (200, 200);
    juce::uint32 now = 10000;

    const auto expectShowing = [&] (juce::TextButton& control, const char* when)
    {
        ASSERT_TRUE (tips.isShowingTip()) << when;
        EXPECT_EQ (tips.getTipShowing(), control.getTooltip()) << when;
        // Sized to its own text, never to the tip before it.
        EXPECT_EQ (tips.getWidth(), SxMainLookAndFeel::getTooltipSize (control.getTooltip()).x) << when;
        EXPECT_EQ (tips.getHeight(), SxMainLookAndFeel::getTooltipSize (control.getTooltip()).y) << when;
    };

    tips.update (at, &brush, false, now);
    EXPECT_FALSE (tips.isShowingTip()) << "not before its delay";
    tips.update (at, &brush, false, now += 900);
    expectShowing (brush, "after the delay");

    // Straight on to the next control: its own tip at once.
    tips.update (at, &erase, false, now += 100);
    expectShowing (erase, "moved to the next control");

    // Off the control, onto nothing with a tip or out of the window: the tip goes at once.
    tips.update (at, &bare, false, now += 100);
    EXPECT_FALSE (tips.isShowingTip());
    EXPECT_FALSE (tips.isOnDesktop());
    tips.update (at, &erase, false, now += 2000);
    tips.update (at, &erase, false, now += 900);
    expectShowing (erase, "back again");
    tips.update (at, nullptr, false, now += 100);
    EXPECT_FALSE (tips.isShowingTip());

    // A press hides it; its control shows it again only after the pointer has left.
    tips.update (at, &brush, false, now += 2000);
    tips.update (at, &brush, false, now += 900);
    expectShowing (brush, "before the press");
    tips.update (at, &brush, true, now += 100);
    EXPECT_FALSE (tips.isShowingTip());
    tips.update (at, &brush, false, now += 100);
    tips.update (at, &brush, false, now += 2000);
    EXPECT_FALSE (tips.isShowingTip()) << "clicked and still there";
    tips.update (at, &bare, false, now += 100);
    tips.update (at, &brush, false, now += 2000);
    tips.update (at, &brush, false, now += 900);
    expectShowing (brush, "after leaving and coming back");

    tips.setLookAndFeel (nullptr);
}
