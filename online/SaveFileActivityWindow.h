#pragma once

#include "ui/ThreadedActivityWindow.h"

class SxImageRgbaBytes;
class SxProShareSendToAppController;

// Writes the picture to be sent as a PNG file on the worker thread while the
// busy overlay reads "Saving...".
class SaveFileActivityWindow : public ThreadedActivityWindow
{
public:
    SaveFileActivityWindow (SxProShareSendToAppController* holder, const SxImageRgbaBytes& picture,
                            const juce::String& pictureName);

    void run() override;

    // The file written, once the job has ended without a problem.
    const juce::File& getWrittenFile() const noexcept  { return written; }
    // Empty when the file was written, otherwise what went wrong.
    const juce::String& getProblem() const noexcept    { return problem; }

private:
    SxProShareSendToAppController* holder;
    const SxImageRgbaBytes& picture;
    juce::String pictureName;
    juce::File written;
    juce::String problem;
};
