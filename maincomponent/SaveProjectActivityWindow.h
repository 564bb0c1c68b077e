#pragma once

#include "ui/ThreadedActivityWindow.h"

class GenericAppComponentLayers;

// Writes a project file on the worker thread while the busy overlay reads
// "Saving Project..." and the workspace waits.
class SaveProjectActivityWindow : public ThreadedActivityWindow
{
public:
    SaveProjectActivityWindow (GenericAppComponentLayers* owner, const juce::File& target);

    void run() override;

    // Empty when the file was written, otherwise what went wrong.
    const juce::String& getProblem() const noexcept  { return problem; }

private:
    GenericAppComponentLayers* owner;
    juce::File target;
    juce::String problem;
};
