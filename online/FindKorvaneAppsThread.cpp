#include "FindKorvaneAppsThread.h"
#include "SxProShareSendToAppController.h"

FindKorvaneAppsThread::FindKorvaneAppsThread (SxProShareSendToAppController& h)
    : juce::Thread ({}), holder (h)
{
}

FindKorvaneAppsThread::~FindKorvaneAppsThread()
{
    stopThread (10000);
}

void FindKorvaneAppsThread::run()
{
    holder.loadApplicationIcons();
}
