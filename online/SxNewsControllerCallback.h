#pragma once

namespace juce { class String; }

// How the news controller reaches the main component.
class SxNewsControllerCallback
{
public:
    virtual ~SxNewsControllerCallback() = default;

    // The news button shows while there are items; its badge is the unread count.
    virtual void newsCountChanged (int itemCount, int unreadCount) = 0;
    // Opens the address in the default browser.
    virtual void openURL (const juce::String& address) = 0;
};
