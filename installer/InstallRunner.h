#pragma once

#include <juce_core/juce_core.h>

// Carries out install requests (see InstallRequest) with administrator rights.
// start() gets the rights (it may ask for the password) and stop() gives them
// up; run() waits for the request's answer.
class InstallRunner
{
public:
    virtual ~InstallRunner() = default;

    virtual juce::Result start() = 0;
    virtual juce::Result run (const juce::StringArray& request) = 0;
    virtual void stop() = 0;
};
