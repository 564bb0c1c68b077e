#pragma once

#include "InstallRunner.h"
#include <sys/types.h>

// The install helper as a child process, talked to through its standard input
// and output. The command is an argument list, never a shell line: for the
// installer "pkexec" HELPER "serve", for tests HELPER "serve" alone.
class InstallHelperProcess : public InstallRunner
{
public:
    explicit InstallHelperProcess (juce::StringArray command);
    ~InstallHelperProcess() override;

    // The installer's command: the helper beside the running program, through pkexec.
    static juce::StringArray privilegedCommand();

    juce::Result start() override;
    juce::Result run (const juce::StringArray& request) override;
    void stop() override;

private:
    bool readLine (juce::String& line);

    const juce::StringArray command;
    pid_t child = -1;
    int toHelper = -1, fromHelper = -1;
    std::string pending;

    JUCE_DECLARE_NON_COPYABLE (InstallHelperProcess)
};
