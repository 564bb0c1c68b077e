#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the interface's one dark look.
namespace uiimages::palette
{
    const juce::Colour ground     (0xff1c1e22);   // window background
    const juce::Colour panel      (0xff25282d);   // panels and rows
    const juce::Colour raisedTop  (0xff42464d);   // plates, top of the gradient
    const juce::Colour raised     (0xff30333a);   // plates, bottom of the gradient
    const juce::Colour edge       (0xff565b63);   // plate borders
    const juce::Colour shade      (0xff111214);   // dividers and insets
    const juce::Colour ink        (0xffc8cdd5);   // icons and text at rest
    const juce::Colour inkBright  (0xfff5f7fa);   // under the pointer
    const juce::Colour inkDim     (0xff62676f);   // disabled
    const juce::Colour inkOnLight (0xff363a40);   // icons made for light grounds
    const juce::Colour accent     (0xff3fa2f7);   // active and selected
    const juce::Colour accentDeep (0xff2473c4);
    const juce::Colour cyan       (0xff2bb6c8);
    const juce::Colour danger     (0xffe0544b);
    const juce::Colour success    (0xff4cbb6c);
}
