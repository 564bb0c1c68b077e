#include "FindKorvaneAppsThread.h"
#include "SxProShareSendToAppController.h"

FindKorvaneAppsThread::FindKorvaneAppsThread (SxProShareSendToAppController& h)
    : juce::Thread ({}), holder (h)
{
}

FindKorvaneAppsThread::~FindKorvaneAppsThread()
{
    // Never killed: it reads the holder's list, and stops at its next file.
    stopThread (-1);
}

void FindKorvaneAppsThread::run()
{
    holder.loadApplicationIcons();
}
