#pragma once

namespace juce { class String; }

// How a picture notice reaches the main component.
class SxAdvertisementCallback
{
public:
    virtual ~SxAdvertisementCallback() = default;

    // Opens the address in the default browser.
    virtual void openURL (const juce::String& address) = 0;
};
