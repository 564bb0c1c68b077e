#include "GallerySections.h"
#include "GalleryStyle.h"
#include "foundation/UiImageTable.h"
#include "ui/SxCheckbox.h"
#include "ui/SxColorButton.h"
#include "ui/SxNotifyButton.h"
#include "ui/SxRoundRectangleButton.h"
#include "ui/SxThreeImageButton.h"

namespace
{
    // Shows a button as if under the mouse or pressed, for the picture.
    template <typename ButtonType>
    ButtonType* inState (ButtonType* button, juce::Button::ButtonState state)
    {
        button->setState (state);
        return button;
    }

    juce::Component* dialogButtons()
    {
        auto* strip = new gallery::StateStrip();
        auto make = [] (const juce::String& text, bool highlighted)
        {
            auto* button = new SxThreeImageButton (text.removeCharacters (" .") + "Button", text, highlighted);
            button->setSize (96, 27);
            return button;
        };

        strip->add (make ("Cancel", false), "plain");
        strip->add (inState (make ("Done", false), juce::Button::buttonOver), "plain, hover");
        strip->add (inState (make ("More Info...", false), juce::Button::buttonDown), "plain, pressed");
        strip->add (make ("Apply", true), "highlighted");

        auto* disabled = make ("Apply Text", true);
        sx::setEnabled (*disabled, false);
        strip->add (disabled, "highlighted, disabled");
        return strip;
    }

    juce::Component* roundButtons()
    {
        auto* strip = new gallery::StateStrip();
        auto make = [] (const juce::String& text, PackedColor outline, PackedColor fill)
        {
            auto* button = new SxRoundRectangleButton (text.removeCharacters (" ") + "Button", text, text, 6,
                                                       outline, packed::make (255, 250, 250, 250),
                                                       fill, packed::make (255, 78, 191, 208));
            button->setSize (110, 28);
            return button;
        };

        const auto grey = packed::make (255, 110, 110, 110);
        const auto dark = packed::make (255, 52, 52, 52);
        const auto teal = packed::make (255, 46, 128, 142);
        strip->add (make ("Randomize", grey, dark), "normal");
        strip->add (inState (make ("Randomize", grey, dark), juce::Button::buttonDown), "pressed");
        strip->add (make ("Reset", teal, packed::make (255, 30, 70, 78)), "accent");
        strip->add (inState (make ("Reset", teal, packed::make (255, 30, 70, 78)), juce::Button::buttonDown), "accent, pressed");
        return strip;
    }

    juce::Component* colourChips()
    {
        auto* strip = new gallery::StateStrip();
        auto chip = [] (juce::Colour colour, juce::Colour frame, bool framed)
        {
            auto* button = new SxColorButton ("colorChip", colour, frame, framed);
            button->setSize (44, 28);
            return button;
        };

        const juce::Colour umber (61, 43, 31);
        strip->add (chip (umber, juce::Colours::white, true), "framed swatch");
        strip->add (inState (chip (umber, juce::Colours::white, true), juce::Button::buttonOver), "hover");
        strip->add (inState (chip (umber, juce::Colours::white, true), juce::Button::buttonDown), "pressed");
        strip->add (chip (juce::Colour (0xffd9a441), juce::Colours::black, true), "black frame");
        strip->add (inState (chip (juce::Colour (0x00000000), juce::Colours::black, false), juce::Button::buttonOver), "hot area, hover");
        strip->add (inState (chip (juce::Colour (0x00000000), juce::Colours::black, false), juce::Button::buttonDown), "hot area, pressed");
        return strip;
    }

    juce::Component* checkboxes()
    {
        auto* strip = new gallery::StateStrip();
        strip->add (new SxCheckbox ("showToolTips", "Show tooltips", nullptr), "unchecked");

        auto* checked = new SxCheckbox ("useImageLocation", "Save next to the photo", nullptr);
        checked->setChecked (true);
        strip->add (checked, "checked");
        return strip;
    }

    juce::Component* toolBarButtons()
    {
        auto* strip = new gallery::StateStrip();
        auto menuButton = [] (const char* name, const char* icon)
        {
            return new SxMainMenuButton (name, UiImageTable::getImage (icon), "Tooltip");
        };

        strip->add (menuButton ("randomButton", "icon-random"), "at rest");
        strip->add (inState (menuButton ("randomButton", "icon-random"), juce::Button::buttonOver), "hover");
        strip->add (inState (menuButton ("originalButton", "icon-original"), juce::Button::buttonDown), "pressed");

        for (int count : { 0, 3, 12 })
        {
            auto* news = new SxNotifyButton ("newsButton", UiImageTable::getImage ("icon_news"), "News");
            news->setCount (count);
            strip->add (news, "badge " + juce::String (count));
        }

        return strip;
    }
}

void addButtonsSections (GalleryPage& page)
{
    page.addSection ("Dialog buttons", "SxThreeImageButton", dialogButtons(), 70);
    page.addSection ("Rounded buttons", "SxRoundRectangleButton", roundButtons(), 70);
    page.addSection ("Colour chips", "SxColorButton", colourChips(), 70);
    page.addSection ("Checkboxes", "SxCheckbox", checkboxes(), 60);
    page.addSection ("Tool bar", "SxMainMenuButton, SxNotifyButton", toolBarButtons(), 66);
}
