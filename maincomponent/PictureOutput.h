#pragma once

#include "platform/ImageFileWriter.h"
#include "platform/PhotoPrinter.h"
#include "platform/SxDispatchQueue.h"
#include <functional>
#include <memory>

// Where finished pictures go off the message thread: picture files and the
// printers. Encoding a full-size picture or laying out its page takes
// seconds, so the workspace stays usable meanwhile; a problem comes back on
// the message thread.
class PictureOutput
{
public:
    using SharedPicture = std::shared_ptr<SxImageRgbaBytes>;
    // Called on the message thread with why a write or a print job failed.
    using ProblemHandler = std::function<void (const juce::String& problem)>;

    void writePicture (SharedPicture picture, const juce::File& target, const PictureWriteOptions& options,
                       ProblemHandler onProblem);
    void print (SharedPicture picture, const juce::String& destination, const juce::String& jobTitle,
                ProblemHandler onProblem);
    // Waits for pictures and pages still being written.
    void finishWrites()  { queue.waitUntilEmpty(); }

    // The system's printers unless a stand-in was set.
    PhotoPrinter& getPrinter();
    void setPrinter (std::unique_ptr<PhotoPrinter> newPrinter)  { printer = std::move (newPrinter); }

private:
    void run (std::function<juce::String()> job, ProblemHandler onProblem);

    SxDispatchQueue queue;
    // Shared with a print job still under way on the queue.
    std::shared_ptr<PhotoPrinter> printer;
};
