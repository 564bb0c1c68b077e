/*
 * Builds two panel frames and a busy overlay as samples and hands them to the page in one
 * captioned strip.
 */
#include "GallerySections.h"
#include "GalleryStyle.h"
#include "ui/SxActivityContainer.h"
#include "ui/SxPanelComponent.h"

namespace
{
    juce::Component* panelFrames()
    {
        auto* strip = new gallery::StateStrip();

        auto* panel = new SxPanelComponent();
        // The size and title are set before the frame is built. The overlay below gets no size
        // here, so it shows at its own.
        panel->setSize (320, 220);
        panel->setTitle ("Artistic Finish");
        panel->buildFrame();
        strip->add (panel, "SxPanelComponent");

        auto* dialog = new SxDialogPanelComponent();
        dialog->setSize (320, 220);
        dialog->setTitle ("Save Preset");
        dialog->buildFrame();
        dialog->buildDialogTitleBar();
        strip->add (dialog, "SxDialogPanelComponent");

        auto* overlay = new SxActivityContainer();
        overlay->setTitle ("Rendering...");
        overlay->startSpinner();
        strip->add (overlay, "SxActivityContainer");
        return strip;
    }
}

void addPanelsSections (GalleryPage& page)
{
    // Less 18 for the captions, 232 remain, so the 220 high frames have 6 pixels above and below.
    page.addSection ("Panel frames and busy overlay", "dialog frame, plain title strip, spinner", panelFrames(), 250);
}
