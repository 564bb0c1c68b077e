#pragma once

#include <juce_events/juce_events.h>

class SxNewsController;
class SxNewsControllerCallback;
class SxNewsObject;

// Downloads the news list and the items not yet cached, off the message
// thread; fills the controller's new-items and listed-identifiers lists and
// then wakes the controller through its asynchronous update.
class SxSetupNewsObjects : public juce::Thread
{
public:
    SxSetupNewsObjects (const juce::String& listAddress, juce::OwnedArray<SxNewsObject>& newItems,
                        juce::Array<int>& listedIdentifiers, SxNewsController& controller,
                        SxNewsControllerCallback* callback);
    ~SxSetupNewsObjects() override;

    void run() override;

    // Items downloaded in one run at most.
    static constexpr int maximumDownloads = 50;

private:
    void readList();

    juce::String listAddress;
    juce::OwnedArray<SxNewsObject>& newItems;
    juce::Array<int>& listedIdentifiers;
    SxNewsController& controller;
    SxNewsControllerCallback* callback;
};
