/*
 * Builds three sections of static display components: labels, colour areas with selection frames,
 * and rounded plates. Labels sit in a component that positions them and paints their measured
 * widths underneath, while the other samples are given a size first and then added with a caption
 * to a strip. No state is shared between the sections and nothing here reacts to input.
 */
#include "GallerySections.h"
#include "GalleryStyle.h"
#include "ui/ColorComponent.h"
#include "ui/SxColorComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxRoundedComponent.h"
#include "ui/WhiteTurquoiseBorderComponent.h"

namespace
{
    // Labels in the sizes the panels use, each underlined by its measured width.
    class LabelsDemo : public juce::Component
    {
    public:
        LabelsDemo()
        {
            add ("panelTitle", "Select Color", 15.0f, juce::Font::plain);
            add ("caption", "Stroke Length", 12.0f, juce::Font::plain);
            add ("smallCaption", "Show tooltips", 11.0f, juce::Font::plain);
            add ("boldCaption", "Artistic Finish", 12.0f, juce::Font::bold);
        }

        // The labels array holds plain pointers; ownership lies with the child list, so the labels
        // are deleted once, here.
        ~LabelsDemo() override { deleteAllChildren(); }

        void resized() override
        {
            int x = 0;

            for (auto* label : labels)
            {
                // The extra 10 keeps the text from being squeezed by its own measured width.
                // Labels start at fixed steps of 250, so a longer text does not push the next one
                // along.
                label->setBounds (x, 8, label->getTextWidth() + 10, 26);
                x += 250;
            }
        }

        void paint (juce::Graphics& g) override
        {
            for (auto* label : labels)
            {
                g.setColour (gallery::accentColour.withAlpha (0.8f));
                const int border = label->getBorderSize().getLeft();
                // The bar starts after the left border and is shortened by the same amount, so it
                // ends at label x plus getTextWidth(). With a border of 5 and a measure of 90 it
                // covers 5 to 90, while the number below still prints 90.
                g.fillRect (label->getX() + border, label->getBottom() + 4, label->getTextWidth() - border, 2);
                g.setColour (gallery::captionColour);
                g.setFont (gallery::captionFont());
                g.drawText (juce::String (label->getTextWidth()) + " px", label->getX() + border, label->getBottom() + 10, 120, 16,
                            juce::Justification::centredLeft);
            }
        }

    private:
        juce::Array<SxLabel*> labels;

        void add (const juce::String& name, const juce::String& text, float height, int style)
        {
            auto* label = new SxLabel (name, text);
            label->setFont (juce::Font (height, style));
            label->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
            addAndMakeVisible (label);
            labels.add (label);
        }
    };

    SxColorComponent* swatch (PackedColor color)
    {
        auto* component = new SxColorComponent();
        component->setColor (color);
        // The strip is handed no dimensions along with a sample, so the size is set here;
        // framedSwatch also depends on it.
        component->setSize (72, 54);
        return component;
    }

    // A swatch with a selection frame laid over it, as the pickers show one.
    juce::Component* framedSwatch (PackedColor color, bool thick)
    {
        auto* holder = swatch (color);
        // The casts give both branches one common type, which the conditional operator needs for
        // two different classes.
        juce::Component* frame = thick ? static_cast<juce::Component*> (new WhiteTurquoiseThickBorderComponent ("frame"))
                                       : static_cast<juce::Component*> (new WhiteTurquoiseBorderComponent ("frame"));
        holder->addAndMakeVisible (frame);
        // Copies the size swatch() has already set, 72 by 54. The frame is not resized afterwards,
        // so resizing the holder later would leave it behind.
        frame->setBounds (holder->getLocalBounds());
        return holder;
    }

    juce::Component* areasDemo()
    {
        auto* strip = new gallery::StateStrip();
        strip->add (swatch (packed::make (255, 201, 110, 58)), "packed colour");
        strip->add (swatch (packed::make (255, 62, 103, 148)), "packed colour");

        auto* plain = new ColorComponent();
        // Takes a juce::Colour directly, unlike the swatches, which take a PackedColor.
        plain->colour = juce::Colour (0xff202020);
        plain->setSize (72, 54);
        strip->add (plain, "inner area 0xff202020");

        strip->add (framedSwatch (packed::make (255, 140, 140, 140), false), "thin frame");
        strip->add (framedSwatch (packed::make (255, 94, 122, 74), true), "thick frame");
        return strip;
    }

    juce::Component* platesDemo()
    {
        auto* strip = new gallery::StateStrip();

        // Going by the captions, the third flag is the shadow and the first the header: this plate
        // sets just the third, and the next one adds the first.
        auto* about = new SxRoundedComponent ("aboutBox", false, false, true, false, 4.5f);
        about->setSize (250, 170);
        strip->add (about, "shadow (about box)");

        auto* signature = new SxRoundedComponent ("signatureDialog", true, false, true, false, 4.5f);
        signature->setSize (250, 170);
        strip->add (signature, "header and shadow");

        auto* footer = new SxRoundedComponent ("footerPlate", true, true, false, true, 10.0f);
        footer->setSize (200, 140);
        strip->add (footer, "top corners, header, footer");
        return strip;
    }
}

void addDisplaySections (GalleryPage& page)
{
    // The labels need 60 of these 64 pixels: they end at 34, and the pixel counts run from 44 to
    // 60.
    page.addSection ("Labels", "SxLabel, underlined by getTextWidth", new LabelsDemo(), 64);
    page.addSection ("Colour areas and frames", "SxColorComponent, ColorComponent, WhiteTurquoise frames", areasDemo(), 86);
    // The tallest plates are 170 high, which leaves 26 of the 196 for captions.
    page.addSection ("Rounded plates", "SxRoundedComponent", platesDemo(), 196);
}
