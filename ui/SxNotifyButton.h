#pragma once

#include "SxMainMenuButton.h"

// A tool-bar button with a small count badge (0 to 9; hidden at 0).
class SxNotifyButton : public SxMainMenuButton
{
public:
    SxNotifyButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip);
    ~SxNotifyButton() override;

    // Clamps to 0..9, shows the badge for anything but 0.
    virtual void setCount (int newCount);
    int getCount() const noexcept                 { return count; }

    juce::ImageComponent& getBadge() noexcept     { return *badge; }
    juce::Label& getBadgeLabel() noexcept         { return *badgeLabel; }

private:
    int count = 0;
    std::unique_ptr<juce::ImageComponent> badge;
    std::unique_ptr<juce::Label> badgeLabel;
};
