#include "GallerySections.h"
#include "GalleryStyle.h"
#include "foundation/UiImageTable.h"
#include "ui/SxCheckbox.h"
#include "ui/SxColorButton.h"
#include "ui/SxNotifyButton.h"
#include "ui/SxRoundRectangleButton.h"
#include "ui/SxScaleToFillImageButton.h"
#include "ui/SxThreeImageButton.h"

namespace
{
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
        strip->add (make ("Done", false), "plain, hover", juce::Button::buttonOver);
        strip->add (make ("More Info...", false), "plain, pressed", juce::Button::buttonDown);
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

        // The host modes' apply button, in its own colour words.
        auto apply = []
        {
            auto* button = new SxRoundRectangleButton ("savePhotoButton", "Apply to Photo", {}, 6,
                                                       0xd4c34fff, 0x818181ff, 0x272727ff, 0x313131ff);
            button->setSize (120, 28);
            return button;
        };

        const auto grey = packed::make (255, 110, 110, 110);
        const auto dark = packed::make (255, 52, 52, 52);
        strip->add (apply(), "normal");
        strip->add (apply(), "pressed", juce::Button::buttonDown);
        strip->add (make ("Randomize", grey, dark), "plain");
        strip->add (make ("Randomize", grey, dark), "plain, pressed", juce::Button::buttonDown);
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
        strip->add (chip (umber, juce::Colours::white, true), "hover", juce::Button::buttonOver);
        strip->add (chip (umber, juce::Colours::white, true), "pressed", juce::Button::buttonDown);
        strip->add (chip (juce::Colour (0xffd9a441), juce::Colours::black, true), "black frame");
        strip->add (chip (juce::Colour (0x00000000), juce::Colours::black, false), "hot area, hover", juce::Button::buttonOver);
        strip->add (chip (juce::Colour (0x00000000), juce::Colours::black, false), "hot area, pressed", juce::Button::buttonDown);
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

    juce::Component* imageButtons()
    {
        auto* strip = new gallery::StateStrip();
        const juce::Colour none (0x00000000);

        auto randomColour = [none]
        {
            const auto normal = UiImageTable::getImage ("butn_randcolor");
            const auto active = UiImageTable::getImage ("butn_randcolor_active");
            auto* button = new SxImageButton ("randomColorButton");
            button->setImages (false, true, true, normal, 1.0f, none, normal, 1.0f, none, active, 1.0f, none);
            button->setSize (30, 30);
            return button;
        };

        strip->add (randomColour(), "image button");
        strip->add (randomColour(), "image button, pressed", juce::Button::buttonDown);

        // Preset thumbnails: a picture of any shape covers the whole button.
        auto thumbnail = [none] (const char* imageName)
        {
            const auto picture = UiImageTable::getImage (imageName);
            auto* button = new SxScaleToFillImageButton ("presetThumbnail");
            button->setImages (false, true, true, picture, 1.0f, none, picture, 1.0f, juce::Colour (0x18ffffff),
                               picture, 0.85f, none);
            button->setSize (96, 64);
            return button;
        };

        strip->add (thumbnail ("wizard-lum-1"), "scale to fill");
        strip->add (thumbnail ("wizard-lum-2"), "scale to fill, hover", juce::Button::buttonOver);
        strip->add (thumbnail ("wizard-lum-3"), "scale to fill, pressed", juce::Button::buttonDown);
        return strip;
    }

    juce::Component* toolBarButtons()
    {
        auto* strip = new gallery::StateStrip();
        auto menuButton = [] (const char* name, const char* icon, const char* tooltip)
        {
            return new SxMainMenuButton (name, UiImageTable::getImage (icon), tooltip);
        };

        strip->add (menuButton ("getPhotoButton", "tool_get-photo", "Load a photo from your hard drive."), "at rest");
        strip->add (menuButton ("undoButton", "tool_undo", "Undo the last edit"), "hover", juce::Button::buttonOver);
        strip->add (menuButton ("originalButton", "tool_original",
                                "Hold down to view the original image for a quick comparison."),
                    "pressed", juce::Button::buttonDown);

        for (int count : { 0, 3, 12 })
        {
            auto* news = new SxNotifyButton ("newsButton", UiImageTable::getImage ("tool_news"), "News from Korvane");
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
    page.addSection ("Image buttons", "SxImageButton, SxScaleToFillImageButton", imageButtons(), 96);
    page.addSection ("Tool bar", "SxMainMenuButton, SxNotifyButton", toolBarButtons(), 66);
}
