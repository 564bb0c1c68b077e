/*
 * Restyles JUCE's alert windows and leaves the rest of the look to LookAndFeel_V4. The constructor
 * stores the colours that drawAlertBox reads back through findColour, while the font and button
 * size overrides feed JUCE's own layout of the window. The button drawing overrides ask isInAlert
 * first, so buttons elsewhere keep the stock drawing. Pictures are looked up by name on each use,
 * and fixed sizes or plain fills stand in for a missing one.
 */
#include "SxAlertLookAndFeel.h"
#include "SxDialogWindow.h"
#include "SxAlertParts.h"
#include "foundation/UiImageTable.h"

namespace
{
    const juce::Colour frameColour (0xff2d2d2d);
    const juce::Colour panelColour (0xff414141);
    const juce::Colour textColour (0xfffafafa);

    // Looks at the direct parent only. JUCE adds an alert's own buttons straight to the
    // AlertWindow, so a button nested deeper, say in a custom component, gets the stock drawing.
    bool isInAlert (const juce::Component& c)
    {
        return dynamic_cast<const juce::AlertWindow*> (c.getParentComponent()) != nullptr;
    }

    // The button that Return presses is the one the other alerts draw in blue.
    bool isDefaultButton (juce::Button& button)
    {
        return button.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    }

    juce::Image applicationIcon()
    {
        int size = 0;

        // ImageCache finds a picture by the address of its data, so asking again on each repaint
        // does not decode it while it is still cached.
        if (auto* bytes = getNamedResource ("icon_png", size))
            return juce::ImageCache::getFromMemory (bytes, size);

        // An invalid image; drawAlertBox checks for it and then draws no icon.
        return {};
    }
}

SxAlertLookAndFeel::SxAlertLookAndFeel()
{
    setColour (juce::AlertWindow::backgroundColourId, panelColour);
    setColour (juce::AlertWindow::outlineColourId, frameColour);
    setColour (juce::AlertWindow::textColourId, textColour);
}

// A text area starting at (20, 30) puts the icon at (24, 36). It ends at x = 88, which leaves 12
// pixels before the text begins at x = 100.
juce::Rectangle<int> SxAlertLookAndFeel::getIconArea (juce::Rectangle<int> textArea)
{
    // JUCE keeps 80 pixels left of the text for the icon.
    return { textArea.getX() + 4, textArea.getY() + 6, 64, 64 };
}

void SxAlertLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                       juce::TextLayout& textLayout)
{
    auto bounds = alert.getLocalBounds();
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // The outline colour fills the whole window first and the panel covers all but a 4-pixel rim,
    // so the order of the two fills makes the frame.
    g.fillRect (bounds);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRect (bounds.reduced (4, 4));

    int iconSpace = 0;

    // Every icon type shows the same application icon. The text moves right by 80 pixels even if
    // the picture can't be loaded, because JUCE's layout has already reserved that space.
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        iconSpace = 80;

        if (const auto icon = applicationIcon(); icon.isValid())
            g.drawImage (icon, getIconArea (textArea).toFloat(), juce::RectanglePlacement::centred);
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, textArea.withTrimmedLeft (iconSpace).withTrimmedTop (4).toFloat());
}

juce::Font SxAlertLookAndFeel::getAlertWindowTitleFont()
{
    return juce::Font (17.0f, juce::Font::bold);
}

juce::Font SxAlertLookAndFeel::getAlertWindowMessageFont()
{
    return juce::Font (15.0f, juce::Font::plain);
}

juce::Font SxAlertLookAndFeel::getAlertWindowFont()
{
    return juce::Font (13.0f, juce::Font::plain);
}

int SxAlertLookAndFeel::getAlertWindowButtonHeight()
{
    const auto blue = UiImageTable::getImage ("butn_blu-dialog-r");
    // The pictures are drawn at half their size, so one 62 pixels high gives a 31-pixel button,
    // the same as the fallback.
    return blue.isValid() ? blue.getHeight() / 2 : 31;
}

juce::Array<int> SxAlertLookAndFeel::getWidthsForTextButtons (juce::AlertWindow& alert, const juce::Array<juce::TextButton*>& buttons)
{
    // As wide as the other alerts' buttons, wider where a caption needs it.
    const int pictureWidth = SxAlertParts::imageWidth ("butn_blu-dialog-r", 194) / 2;
    // JUCE's widths come from the captions, and the loop below only raises them. With a minimum of
    // 97, which is half the fallback width of 194, widths of 80 and 120 become 97 and 120.
    auto widths = juce::LookAndFeel_V4::getWidthsForTextButtons (alert, buttons);

    for (auto& width : widths)
        width = juce::jmax (width, pictureWidth);

    return widths;
}

void SxAlertLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                               bool isHighlighted, bool isDown)
{
    if (! isInAlert (button))
    {
        juce::LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, isHighlighted, isDown);
        return;
    }

    const juce::String name = isDefaultButton (button) ? "butn_blu-dialog-r" : "butn_blk-dialog-r";
    // A missing pressed picture falls back to the normal one, so a held button keeps its look
    // instead of dropping to the plain fill.
    const auto image = UiImageTable::getImage (isDown ? name + "-down" : name);
    const auto picture = image.isValid() ? image : UiImageTable::getImage (name);

    // Dims the resting picture slightly, so that hovering brightens it. The plain fill below
    // brings its own colour and is not dimmed.
    g.setOpacity (isDown || isHighlighted ? 1.0f : 0.9f);

    if (picture.isValid())
        g.drawImage (picture, button.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    else
        g.fillAll (isDefaultButton (button) ? juce::Colour (0xff2f6fbf) : frameColour);
}

void SxAlertLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown)
{
    if (! isInAlert (button))
    {
        juce::LookAndFeel_V4::drawButtonText (g, button, isHighlighted, isDown);
        return;
    }

    // As the other alerts' captions: 12 points, a little above the middle.
    g.setOpacity (1.0f);
    g.setColour (textColour);
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    auto area = button.getLocalBounds();
    // A 31-pixel button gives up 3 pixels at the bottom, which lifts the centre of the caption by
    // about 1.5. Under 10 pixels the division yields 0 and the caption stays in the middle.
    area.removeFromBottom (area.getHeight() / 10);
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1);
}

juce::AlertWindow* SxAlertLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                         const juce::String& button1, const juce::String& button2,
                                                         const juce::String& button3, juce::MessageBoxIconType iconType,
                                                         int numButtons, juce::Component* associatedComponent)
{
    // JUCE creates the buttons here and registers their key shortcuts, which isDefaultButton later
    // reads to choose the blue picture.
    auto* window = juce::LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                            numButtons, associatedComponent);

    if (window != nullptr)
        sx::keepAboveMainWindow (*window);

    return window;
}
