/*
 * Runs picture writing and printing as jobs on one dispatch queue. Each job returns a problem
 * text, and a non-empty one is posted back to the message thread for the caller's handler.
 */
#include "PictureOutput.h"

void PictureOutput::run (std::function<juce::String()> job, ProblemHandler onProblem)
{
    queue.dispatchAsync ([job = std::move (job), onProblem = std::move (onProblem)]
    {
        const auto problem = job();

        // An empty text means success, and then the handler is not called at all.
        if (problem.isNotEmpty())
            juce::MessageManager::callAsync ([onProblem, problem] { onProblem (problem); });
    });
}

void PictureOutput::writePicture (SharedPicture picture, const juce::File& target, const PictureWriteOptions& options,
                                  ProblemHandler onProblem)
{
    // The captures are copies, and the shared pointer keeps the pixels alive until the job has
    // run.
    run ([picture, target, options] { return ImageFileWriter::writePictureFile (*picture, target, options); },
         std::move (onProblem));
}

void PictureOutput::print (SharedPicture picture, const juce::String& destination, const juce::String& jobTitle,
                           ProblemHandler onProblem)
{
    // The job holds its own share of the printer, so setPrinter may replace it meanwhile. The
    // printer is created only by getPrinter, so that or setPrinter must come before print.
    run ([usedPrinter = printer, picture, destination, jobTitle]
         {
             return usedPrinter->printPicture (*picture, destination, jobTitle);
         },
         std::move (onProblem));
}

PhotoPrinter& PictureOutput::getPrinter()
{
    if (printer == nullptr)
        printer = PhotoPrinter::createSystemPrinter();

    return *printer;
}
