#pragma once

#include <juce_core/juce_core.h>

class SxProShareSendToAppController;

// Finds the applications to send pictures to, and their icons, off the message thread.
class FindKorvaneAppsThread : public juce::Thread
{
public:
    explicit FindKorvaneAppsThread (SxProShareSendToAppController& holder);
    ~FindKorvaneAppsThread() override;

    void run() override;

private:
    SxProShareSendToAppController& holder;
};
