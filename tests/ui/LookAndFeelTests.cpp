/*
 * Checks three custom JUCE looks by what they produce. Menu items, menu backgrounds, the menu bar
 * and alerts are painted into off-screen images whose pixels are compared with exact colours;
 * tooltip sizes, icon areas and button widths are read back as numbers. paintMenuItem and
 * containsColour serve the menu item tests: the first paints one item with a given look, the
 * second searches the result. Only the last test shows the app in a window, because it compares
 * native window handles.
 */
#include "UiTestFixture.h"
#include "ui/SxAlertLookAndFeel.h"
#include "ui/SxDialogWindow.h"
#include "ui/SxMainLookAndFeel.h"
#include "ui/SxMainWindowLookAndFeel.h"

using lumivale::test::UiTest;
using LookAndFeelTest = UiTest;

namespace
{
    // Paints one active, unticked item without submenu, shortcut or icon, so the picture depends
    // only on the look, the highlight, the text and the item's own colour. A null textColour means
    // the item brings no colour of its own.
    juce::Image paintMenuItem (juce::LookAndFeel& lookAndFeel, int width, int height, bool highlighted,
                               const juce::String& text, const juce::Colour* textColour)
    {
        // The image starts fully transparent, so a pixel the look leaves unpainted cannot pass for
        // one of the opaque colours looked for.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, width, height }, false, true, highlighted, false, false, text, {},
                                       nullptr, textColour);
        return image;
    }

    // Needs one pixel that matches exactly, alpha included. The soft edges of letters are blends
    // and do not count, so the text searched for must be large enough to cover some pixel
    // completely.
    bool containsColour (const juce::Image& image, juce::Colour colour)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    return true;

        return false;
    }
}

TEST_F (LookAndFeelTest, WindowMenuHighlightCoversWideItems)
{
    SxMainWindowLookAndFeel lookAndFeel;
    const auto image = paintMenuItem (lookAndFeel, 600, 24, true, {}, nullptr);
    EXPECT_EQ (image.getPixelAt (300, 12), juce::Colour (0xff5e5e5e));
    // Column 599 is the last of the 600 and row 0 the topmost: a highlight of fixed width, or one
    // with a margin, would miss this corner.
    EXPECT_EQ (image.getPixelAt (599, 0), juce::Colour (0xff5e5e5e));
}

TEST_F (LookAndFeelTest, ItemTextColourIsFixedInTheWindowAndTheItemsOwnInTheWorkspace)
{
    const juce::Colour own (0xffe01010);
    const juce::String text ("MMMMWWWW");

    SxMainWindowLookAndFeel window;
    // The item hands over its own red, yet the window's look must draw its fixed light grey; the
    // second check makes sure no red is mixed in elsewhere.
    const auto windowItem = paintMenuItem (window, 300, 40, false, text, &own);
    EXPECT_TRUE (containsColour (windowItem, juce::Colour (0xfff5f5f5)));
    EXPECT_FALSE (containsColour (windowItem, own));

    SxMainLookAndFeel main;
    const auto mainItem = paintMenuItem (main, 300, 40, false, text, &own);
    EXPECT_TRUE (containsColour (mainItem, own));

    // Same item and same own colour, but highlighted: now the look's highlighted text colour has
    // to appear.
    const auto highlighted = paintMenuItem (main, 300, 40, true, text, &own);
    EXPECT_TRUE (containsColour (highlighted, main.findColour (juce::PopupMenu::highlightedTextColourId)));
}

TEST_F (LookAndFeelTest, WorkspaceMenuBackgroundIsStriped)
{
    SxMainLookAndFeel lookAndFeel;
    juce::Image image (juce::Image::ARGB, 50, 10, true);
    juce::Graphics g (image);
    lookAndFeel.drawPopupMenuBackground (g, 50, 10);

    const auto background = lookAndFeel.findColour (juce::PopupMenu::backgroundColourId);
    // The stripe colour is translucent (alpha 0x2b, about 17 percent), so the expected pixel is
    // its blend over the menu's background, not the raw value. Rows 0 and 3 are striped and row 1
    // is plain, which fits a stripe on every third row.
    const auto stripe = background.overlaidWith (juce::Colour (0x2badd8e6));
    EXPECT_EQ (image.getPixelAt (10, 0), stripe);
    EXPECT_EQ (image.getPixelAt (10, 1), background);
    EXPECT_EQ (image.getPixelAt (10, 3), stripe);
}

TEST_F (LookAndFeelTest, LongTooltipsWrapIntoLinesOfAtMost300Pixels)
{
    const auto shortSize = SxMainLookAndFeel::getTooltipSize ("Undo");
    const auto longSize = SxMainLookAndFeel::getTooltipSize (
        "Paints the layer with long chalk strokes that follow the edges of the photo, lighter where the photo is light.");

    // Both limits leave 8 pixels for the margin around the text. If "Undo" measured 22 high, its
    // line would be 14, and the long text would have to reach at least 2 * 14 + 8 = 36.
    EXPECT_LE (longSize.x, 300 + 8);
    EXPECT_GE (longSize.y, 2 * (shortSize.y - 8) + 8) << "two lines or more";

    SxMainLookAndFeel lookAndFeel;
    const auto bounds = lookAndFeel.getTooltipBounds ("Undo", { 100, 100 }, { 0, 0, 800, 600 });
    // With the pointer at (100, 100), in the upper left of the area, the tip goes 24 to the right
    // and 6 below it, at the size getTooltipSize gives.
    EXPECT_EQ (bounds, juce::Rectangle<int> (124, 106, shortSize.x, shortSize.y));
}

TEST_F (LookAndFeelTest, WindowMenuBarIsFlatDark)
{
    SxMainWindowLookAndFeel lookAndFeel;
    juce::MenuBarComponent bar;
    bar.setSize (200, 24);

    juce::Image image (juce::Image::ARGB, 200, 24, true);
    juce::Graphics g (image);
    lookAndFeel.drawMenuBarBackground (g, 200, 24, false, bar);
    EXPECT_EQ (image.getPixelAt (100, 12), juce::Colour (0xff282828));

    // Painted over the bar background already in the image, with the menu-open flag set and both
    // mouse-over flags clear, so the lighter grey can come only from the open menu.
    lookAndFeel.drawMenuBarItem (g, 60, 24, 0, "File", false, true, false, bar);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0xff404040)) << "the open menu's title is lit";
}

TEST_F (LookAndFeelTest, AQuestionLooksLikeTheOtherAlertsWithItsIconInside)
{
    SxAlertLookAndFeel look;

    struct Case { juce::MessageBoxIconType icon; const char* title; };
    const Case cases[] = {
        { juce::MessageBoxIconType::QuestionIcon, "Crop Image?" },
        { juce::MessageBoxIconType::WarningIcon, "\"photo.jpg\" already exists." },
    };

    for (const auto& c : cases)
    {
        juce::AlertWindow alert (c.title, "This will clear your layers back to the defaults", c.icon);
        alert.setLookAndFeel (&look);
        alert.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
        alert.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
        // Set after the buttons, because adding a button makes JUCE lay the alert out again, which
        // can change its size; the pixel positions below rely on 400 by 160.
        alert.setSize (400, 160);

        // JUCE's own look draws a large badge over the top-left corner; this one keeps the frame there.
        const auto image = alert.createComponentSnapshot (alert.getLocalBounds(), false);
        EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0xff2d2d2d)) << c.title;
        EXPECT_EQ (image.getPixelAt (8, alert.getHeight() - 8), juce::Colour (0xff414141)) << c.title;

        // The area passed in ends at x = 390 and y = 160, while the icon must stay within the
        // alert less 4 pixels a side, that is up to 396 and 156.
        const auto icon = SxAlertLookAndFeel::getIconArea ({ 10, 10, 380, 150 });
        EXPECT_TRUE (alert.getLocalBounds().reduced (4).contains (icon)) << c.title;

        // Its buttons are the other alerts' buttons: as wide as their picture at least.
        for (auto* child : alert.getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
            {
                EXPECT_GE (button->getWidth(), 97) << button->getButtonText().toStdString();
            }
        }

        alert.setLookAndFeel (nullptr);
    }
}

// The questions both looks make are dialogs of the main window, which a window
// manager keeps above it: as ordinary windows, a click on the main window put
// them under it, out of sight but modal.
TEST_F (LookAndFeelTest, QuestionWindowsAreKeptAboveTheMainWindow)
{
    // Gives the app its native window; without it getPeer() below would be null.
    showInWindow();
    SxAlertLookAndFeel alertLook;
    SxMainLookAndFeel mainLook;
    const auto mainWindow = (juce::uint64) (juce::pointer_sized_uint) app->getPeer()->getNativeHandle();

    for (juce::LookAndFeel* look : { (juce::LookAndFeel*) &alertLook, (juce::LookAndFeel*) &mainLook })
    {
        // The look hands back a raw pointer that the caller owns. Two buttons are asked for, so
        // the third label stays empty.
        std::unique_ptr<juce::AlertWindow> question (look->createAlertWindow ("Replace?", "It exists.", "Replace", "Cancel", {},
                                                                              juce::MessageBoxIconType::QuestionIcon, 2, nullptr));
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (sx::getWindowKeptBelow (*question), mainWindow);
    }

    // A window with no main window to keep above is left as it is.
    app->removeFromDesktop();
    std::unique_ptr<juce::AlertWindow> alone (alertLook.createAlertWindow ("Alone", {}, "OK", {}, {},
                                                                            juce::MessageBoxIconType::NoIcon, 1, nullptr));
    // Zero stands for no window: with the app off the desktop there is no native main window to
    // tie the alert to.
    EXPECT_EQ (sx::getWindowKeptBelow (*alone), 0u);
}
