#include "GallerySections.h"
#include "GalleryStyle.h"
#include "ui/SxActivityContainer.h"
#include "ui/SxInputCloseComponent.h"
#include "ui/SxPanelComponent.h"
#include "ui/SxRoundRectangleButton.h"
#include "ui/SxRoundedComponent.h"
#include "maincomponent/GenericAppComponent.h"

namespace
{
    juce::Component* panelFrames()
    {
        auto* strip = new gallery::StateStrip();

        auto* panel = new SxPanelComponent();
        panel->setSize (320, 220);
        panel->setTitle ("Artistic Finish");
        panel->buildFrame();
        strip->add (panel, "SxPanelComponent");

        // As the colour picker's panel wears it.
        auto* dialog = new SxDialogPanelComponent();
        dialog->setSize (320, 220);
        dialog->setTitle ("Select Color");
        dialog->buildFrame();
        strip->add (dialog, "SxDialogPanelComponent");

        auto* overlay = new SxActivityContainer();
        overlay->setTitle ("Rendering...");
        overlay->startSpinner();
        strip->add (overlay, "SxActivityContainer");
        return strip;
    }
}

namespace
{
    // Opens an about-box style pop-up over the window; a click beside it closes it.
    void openPopUp()
    {
        auto* workspace = getAppComponent() != nullptr ? getAppComponent()->getMainComponent() : nullptr;

        if (workspace == nullptr)
            return;

        auto* popUp = new SxInputCloseComponent ("aboutBox");
        workspace->addAndMakeVisible (popUp);
        popUp->setBounds ("(parent.width / 2) - 180, (parent.height / 2) - 120, left + 360, top + 240");

        auto* plate = new SxRoundedComponent ("aboutPlate", false, false, true, false, 4.5f);
        popUp->addAndMakeVisible (plate);
        sx::setBounds (*plate, "0, 0, left + parent.width, top + parent.height");

        auto* text = new juce::Label ("aboutText", "Lumivale 1.1.1\n\nClick beside this box to close it.");
        text->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
        text->setJustificationType (juce::Justification::centred);
        text->setInterceptsMouseClicks (false, false);
        popUp->addAndMakeVisible (text);
        sx::setBounds (*text, "40, 40, parent.width - 40, parent.height - 40");
    }

    juce::Component* popUpDemo()
    {
        auto* strip = new gallery::StateStrip();
        auto* open = new SxRoundRectangleButton ("openPopUpButton", "Show a pop-up", {}, 6,
                                                 0xd4c34fff, 0x818181ff, 0x272727ff, 0x313131ff);
        open->setSize (130, 28);
        open->onClick = [] { openPopUp(); };
        strip->add (open, "SxInputCloseComponent on an SxRoundedComponent");
        return strip;
    }
}

void addPanelsSections (GalleryPage& page)
{
    page.addSection ("Panel frames and busy overlay", "panel and dialog frames, spinner", panelFrames(), 250);
    page.addSection ("Pop-up", "closes on a click or drop beside it", popUpDemo(), 60);
}
