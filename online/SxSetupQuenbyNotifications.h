#pragma once

#include <juce_events/juce_events.h>

class SxQuenbyNotification;

// Fetches one notice's feed and picture off the message thread, then wakes
// the panel through its asynchronous update.
class SxSetupQuenbyNotifications : public juce::Thread
{
public:
    SxSetupQuenbyNotifications (SxQuenbyNotification& notice, juce::AsyncUpdater& panel);
    ~SxSetupQuenbyNotifications() override;

    void run() override;

private:
    SxQuenbyNotification& notice;
    juce::AsyncUpdater& panel;
};
