/*
 * Runs one notice's two fetches in order on a worker thread, the feed first and then the picture,
 * and wakes the panel unless a stop was requested.
 */
#include "SxSetupQuenbyNotifications.h"
#include "SxQuenbyNotification.h"

SxSetupQuenbyNotifications::SxSetupQuenbyNotifications (SxQuenbyNotification& noticeToFill, juce::AsyncUpdater& panelToWake)
    : juce::Thread ({}), notice (noticeToFill), panel (panelToWake)
{
}

SxSetupQuenbyNotifications::~SxSetupQuenbyNotifications()
{
    // No time limit, because the thread still uses the notice and the panel by reference.
    stopThread (-1);
}

void SxSetupQuenbyNotifications::run()
{
    const auto keepGoing = [this] { return ! threadShouldExit(); };

    notice.fetchNotice (keepGoing);

    if (! threadShouldExit())
        notice.fetchNoticePicture (keepGoing);

    // The panel waits for this thread before it reads the notice.
    if (! threadShouldExit())
        panel.triggerAsyncUpdate();
}
