#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The gallery's own chrome, in the product's dark palette.
namespace gallery
{
    const juce::Colour backgroundColour (0xff171717);
    const juce::Colour headerColour (0xff202020);
    const juce::Colour cardColour (0xff232323);
    const juce::Colour cardEdgeColour (0xff303030);
    const juce::Colour headingColour (0xffd8d8d8);
    const juce::Colour noteColour (0xff7c7c7c);
    const juce::Colour captionColour (0xff9a9a9a);
    const juce::Colour accentColour (0xff4ebfd0);

    inline juce::Font headingFont()   { return juce::Font (12.0f, juce::Font::bold).withExtraKerningFactor (0.08f); }
    inline juce::Font noteFont()      { return juce::Font (11.5f, juce::Font::plain); }
    inline juce::Font captionFont()   { return juce::Font (11.0f, juce::Font::plain); }

    // A small grey caption under a widget, naming the state it shows.
    class Caption : public juce::Component
    {
    public:
        explicit Caption (const juce::String& captionText) : text (captionText) { setInterceptsMouseClicks (false, false); }

        void paint (juce::Graphics& g) override
        {
            g.setColour (captionColour);
            g.setFont (captionFont());
            g.drawText (text, getLocalBounds(), juce::Justification::centred);
        }

    private:
        juce::String text;
    };

    // A row of widgets, each centred in an equal cell above its caption.
    // The strip owns the widgets and captions.
    class StateStrip : public juce::Component
    {
    public:
        ~StateStrip() override { deleteAllChildren(); }

        // The widget keeps its own size; cells share the width equally.
        void add (juce::Component* widget, const juce::String& caption)
        {
            addAndMakeVisible (widget);
            auto* label = new Caption (caption);
            addAndMakeVisible (label);
            cells.add ({ widget, label });
        }

        void resized() override
        {
            if (cells.isEmpty())
                return;

            const int cellWidth = getWidth() / cells.size();
            const int captionHeight = 18;

            for (int i = 0; i < cells.size(); ++i)
            {
                const juce::Rectangle<int> cell (i * cellWidth, 0, cellWidth, getHeight());
                auto* widget = cells.getReference (i).widget;
                widget->setTopLeftPosition (cell.getCentreX() - widget->getWidth() / 2,
                                            (getHeight() - captionHeight - widget->getHeight()) / 2);
                cells.getReference (i).caption->setBounds (cell.getX(), getHeight() - captionHeight, cellWidth, captionHeight);
            }
        }

    private:
        struct Cell { juce::Component* widget; juce::Component* caption; };
        juce::Array<Cell> cells;
    };
}
