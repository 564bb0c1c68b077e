/*
 * Draws the parts of a pop-up menu item and the scroll arrows, scaling nearly everything from the
 * item height. The caller sets the text colour before drawItemContent, which may lower its opacity
 * and leaves the graphics' font changed. Separators bring their own colours, and scroll arrows
 * take theirs from the look-and-feel.
 */
#include "SxMenuDrawing.h"

namespace sx::menus
{
    void drawSeparator (juce::Graphics& g, int width, int height)
    {
        // A faint dark line with a light one directly below gives an engraved look; at height 10
        // they lie at 5 and 6.
        const float half = (float) height / 2.0f;

        g.setColour (juce::Colour (0x33000000));
        g.drawLine (5.5f, half, (float) width - 5.5f, half);
        g.setColour (juce::Colour (0x66ffffff));
        g.drawLine (5.5f, half + 1.0f, (float) width - 5.5f, half + 1.0f);
    }

    void drawItemContent (juce::Graphics& g, juce::LookAndFeel& lookAndFeel, const juce::Rectangle<int>& area,
                          bool isActive, bool isTicked, bool hasSubMenu, const juce::String& text,
                          const juce::String& shortcutKeyText, const juce::Drawable* icon)
    {
        const int w = area.getWidth();
        const int h = area.getHeight();
        const float half = (float) h / 2.0f;

        // Replaces the alpha of the current colour, and so carries through to the tick, text,
        // shortcut and sub-menu arrow below.
        if (! isActive)
            g.setOpacity (0.3f);

        auto font = lookAndFeel.getPopupMenuFont();
        // Limits the font to what the item can hold: at height 20 the limit is about 15.4, so a
        // 17-high font shrinks and a 14-high one stays.
        const float maxFontHeight = (float) h / 1.3f;

        if (font.getHeight() > maxFontHeight)
            font.setHeight (maxFontHeight);

        g.setFont (font);

        // The column kept free for icon or tick, present even when both are missing so that all
        // texts line up; 25 pixels at height 20.
        const int leftBorder = (5 * h) / 4;

        // An icon takes the column from the tick, so a ticked item with an icon shows no tick.
        if (icon != nullptr)
        {
            // At height 20 and width 200 this is min(198, 22) - 6 = 16, so the icon spans 4 to 20
            // and ends before the text at 25. The outer limit stops tiny items giving a negative
            // width.
            const int iconWidth = juce::jmax (0, juce::jmin (w - 2, (5 * (h - 2)) / 4) - 6);
            const juce::Rectangle<float> iconArea ((float) (area.getX() + 4), (float) (area.getY() + 4),
                                                   (float) iconWidth, (float) juce::jmax (0, h - 8));
            icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        }
        else if (isTicked)
        {
            const float ascent = font.getAscent();
            auto tick = lookAndFeel.getTickShape (1.0f);
            // Fitted with its proportions kept into a box one ascent high, centred on the item's
            // middle.
            g.fillPath (tick, tick.getTransformToScaleToFit (2.0f, half - ascent / 2.0f, (float) (leftBorder - 4), ascent, true));
        }

        g.drawFittedText (text, leftBorder, 0, w - 4 - leftBorder, h, juce::Justification::centredLeft, 1, 0.7f);

        if (shortcutKeyText.isNotEmpty())
        {
            auto shortcutFont = font;
            shortcutFont.setHeight (font.getHeight() * 0.75f);
            shortcutFont.setHorizontalScale (0.95f);
            g.setFont (shortcutFont);
            // Ends 8 pixels from the right edge, 4 further in than the text's box.
            g.drawText (shortcutKeyText, leftBorder, 0, w - 8 - leftBorder, h, juce::Justification::centredRight, true);
        }

        if (hasSubMenu)
        {
            // Measured from the look-and-feel's full font, not the copy that may have been shrunk
            // above.
            const float arrowHeight = 0.6f * lookAndFeel.getPopupMenuFont().getAscent();
            const float x = (float) w - 0.6f * (float) h;

            juce::Path arrow;
            arrow.addTriangle (x, half - arrowHeight / 2.0f, x, half + arrowHeight / 2.0f, x + 0.6f * arrowHeight, half);
            g.fillPath (arrow);
        }
    }

    void drawUpDownArrow (juce::Graphics& g, juce::LookAndFeel& lookAndFeel, int width, int height, bool isScrollUpArrow)
    {
        const auto background = lookAndFeel.findColour (juce::PopupMenu::backgroundColourId);
        // The background is solid at mid-height and fades out towards the menu's items: downwards
        // for the top arrow, upwards for the bottom one.
        const float fadeEnd = isScrollUpArrow ? (float) height : 0.0f;

        g.setGradientFill (juce::ColourGradient (background, 0.0f, (float) height * 0.5f,
                                                 background.withAlpha (0.0f), 0.0f, fadeEnd, false));
        g.fillRect (1, 1, width - 2, height - 2);

        const float halfWidth = (float) height * 0.3f;
        // At height 20 the up arrow has its base at 12 and its point at 6; the down arrow swaps
        // the two.
        const float y1 = (float) height * (isScrollUpArrow ? 0.6f : 0.3f);
        const float y2 = (float) height * (isScrollUpArrow ? 0.3f : 0.6f);

        juce::Path arrow;
        arrow.addTriangle ((float) width / 2.0f - halfWidth, y1, (float) width / 2.0f + halfWidth, y1, (float) width / 2.0f, y2);

        g.setColour (lookAndFeel.findColour (juce::PopupMenu::textColourId).withAlpha (0.5f));
        g.fillPath (arrow);
    }
}
