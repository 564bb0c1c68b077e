/*
 * Builds JUCE's colour selector with a fixed set of sections, then names its sliders and restyles
 * their text boxes.
 */
#include "SxColorSelector.h"

int SxColorSelector::sectionFlags (bool showsAlpha)
{
    int flags = juce::ColourSelector::showColourAtTop
              | juce::ColourSelector::showSliders
              | juce::ColourSelector::showColourspace;

    if (showsAlpha)
        flags |= juce::ColourSelector::showAlphaChannel;

    return flags;
}

SxColorSelector::SxColorSelector (bool showsAlpha)
    : juce::ColourSelector (sectionFlags (showsAlpha), 4, 7),
      alphaShown (showsAlpha)
{
    // Names go by child order, which relies on JUCE adding its sliders as red, green, blue, alpha;
    // the cast skips children that are not sliders.
    static const char* const names[] = { "Red", "Green", "Blue", "Alpha" };
    int index = 0;

    // The selector shows each slider's name beside it.
    for (auto* child : getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            if (index < 4)
                slider->setName (names[index++]);

            slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 20);
        }
    }
}
