/*
 * Draws a menu bar, a menu, a tooltip and a bubble by calling the look-and-feel methods straight
 * from paint, so nothing has to be opened. Each preview sets its own size in its constructor,
 * because the StateStrip that holds them places widgets without resizing them. The page takes
 * ownership of the finished strip.
 */
#include "GallerySections.h"
#include "GalleryStyle.h"
#include <juce_gui_extra/juce_gui_extra.h>
#include "ui/SxMainLookAndFeel.h"
#include "ui/SxMainWindowLookAndFeel.h"

namespace
{
    // A pop-up menu and a menu bar as the window's look draws them, painted
    // in place so that the picture shows them without opening a menu.
    class WindowMenuPreview : public juce::Component
    {
    public:
        // The bar and menu end at 24 + 148 = 172, and the menu's right edge is at 56 + 240 = 296,
        // which leaves room for the shadow.
        WindowMenuPreview() { setSize (330, 210); }

        void paint (juce::Graphics& g) override
        {
            // Exists just because the drawing methods take a menu bar. It has no parent or model
            // and is gone when paint returns.
            juce::MenuBarComponent bar;
            bar.setLookAndFeel (&lookAndFeel);
            bar.setSize (getWidth(), barHeight);

            {
                // The block ends the saved state, so this clip does not limit what is drawn
                // afterwards.
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (0, 0, getWidth(), barHeight);
                lookAndFeel.drawMenuBarBackground (g, getWidth(), barHeight, false, bar);
            }

            const char* titles[] = { "File", "Edit", "Layer", "View", "Help" };
            int x = 0;

            for (int i = 0; i < 5; ++i)
            {
                const int width = 56;
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (x, 0);
                g.reduceClipRegion (0, 0, width, barHeight);
                // The second flag marks the menu as open, so Edit, at index 1, looks pressed.
                lookAndFeel.drawMenuBarItem (g, width, barHeight, i, titles[i], false, i == 1, false, bar);
                x += width;
            }

            // Starts at 56, the width of one bar item, so the menu hangs under Edit. Change the
            // two numbers together.
            const juce::Rectangle<int> menu (56, barHeight, 240, menuHeight());
            // Drawn before the background, which then covers the part of the shadow inside the
            // menu.
            juce::DropShadow (juce::Colour (0x99000000), 12, { 0, 4 }).drawForRectangle (g, menu);
            {
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (menu.getPosition());
                g.reduceClipRegion (0, 0, menu.getWidth(), menu.getHeight());
                lookAndFeel.drawPopupMenuBackground (g, menu.getWidth(), menu.getHeight());
            }

            // The 4 pixels here and 4 below the last item are the 8 that menuHeight starts from.
            int y = menu.getY() + 4;

            for (const auto& item : items)
            {
                const int height = itemHeight (item);
                // Restored at the end of each pass, so the origins of successive items do not add
                // up.
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (menu.getX(), y);
                g.reduceClipRegion (0, 0, menu.getWidth(), height);
                // The two nulls are the icon and the text colour, so no item brings its own.
                lookAndFeel.drawPopupMenuItem (g, { 0, 0, menu.getWidth(), height }, item.separator, item.active,
                                               item.highlighted, item.ticked, item.sub, item.text, item.shortcut,
                                               nullptr, nullptr);
                y += height;
            }
        }

    private:
        struct Item { const char* text; const char* shortcut; bool separator, active, highlighted, ticked, sub; };
        // After the plain first row, each one shows a different state: disabled, separator,
        // highlighted, ticked and with a submenu.
        static constexpr Item items[] = {
            { "Undo", "Ctrl+Z", false, true, false, false, false },
            { "Redo", "Shift+Ctrl+Z", false, false, false, false, false },
            { "", "", true, true, false, false, false },
            { "Copy Picture", "Ctrl+C", false, true, true, false, false },
            { "Show Original", "", false, true, false, true, false },
            { "Layer Presets", "", false, true, false, false, true },
        };

        SxMainWindowLookAndFeel lookAndFeel;
        static constexpr int barHeight = 24;

        static int itemHeight (const Item& item)   { return item.separator ? 10 : 26; }

        // Uses the same itemHeight as paint, so the background fits the rows: 8 + 5 * 26 + 10 =
        // 148.
        static int menuHeight()
        {
            int height = 8;

            for (const auto& item : items)
                height += itemHeight (item);

            return height;
        }
    };

    class TooltipPreview : public juce::Component
    {
    public:
        explicit TooltipPreview (const juce::String& tipText) : text (tipText)
        {
            // Measured by the same look-and-feel class that draws the tip, from the same text, so
            // the component follows the wording.
            const auto size = SxMainLookAndFeel::getTooltipSize (text);
            setSize (size.x, size.y);
        }

        void paint (juce::Graphics& g) override
        {
            lookAndFeel.drawTooltip (g, text, getWidth(), getHeight());
        }

    private:
        SxMainLookAndFeel lookAndFeel;
        juce::String text;
    };

    class BubblePreview : public juce::Component
    {
    public:
        BubblePreview() { setSize (200, 90); }

        void paint (juce::Graphics& g) override
        {
            juce::BubbleMessageComponent bubble;
            // The body spans y 4 to 64 and the tip points to y 86, inside the height of 90. The
            // call draws the shape, so the text is added below, within the body.
            lookAndFeel.drawBubble (g, bubble, { 40.0f, 86.0f }, { 4.0f, 4.0f, 192.0f, 60.0f });
            g.setColour (juce::Colour (0xfffafafa));
            g.setFont (juce::Font (12.0f));
            g.drawFittedText ("Drag a photo here or click\nthe photo button to start.", 14, 8, 172, 52,
                              juce::Justification::centred, 2);
        }

    private:
        SxMainWindowLookAndFeel lookAndFeel;
    };

    juce::Component* menusDemo()
    {
        auto* strip = new gallery::StateStrip();
        strip->add (new WindowMenuPreview(), "window menu bar and menu");
        strip->add (new TooltipPreview ("Paints the layer with long chalk strokes that follow the edges of the photo."),
                    "tooltip");
        strip->add (new BubblePreview(), "bubble");
        return strip;
    }
}

void addMenusSections (GalleryPage& page)
{
    // Of the 240, 18 go to the captions, so the tallest preview, at 210, has 6 pixels above and
    // below.
    page.addSection ("Menus, tooltips and bubbles", "SxMainWindowLookAndFeel, SxMainLookAndFeel", menusDemo(), 240);
}
