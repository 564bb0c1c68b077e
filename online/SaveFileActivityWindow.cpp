/*
 * Has the holder save the picture on the worker thread and keeps the file and any problem for
 * afterwards. The picture is held by reference, so it must stay alive until the job has ended.
 */
#include "SaveFileActivityWindow.h"
#include "SxProShareSendToAppController.h"

SaveFileActivityWindow::SaveFileActivityWindow (SxProShareSendToAppController* h, const SxImageRgbaBytes& image,
                                                const juce::String& name)
    : ThreadedActivityWindow ("Saving...", WhenLeft::finishTheJob), holder (h), picture (image), pictureName (name)
{
}

void SaveFileActivityWindow::run()
{
    problem = holder != nullptr ? holder->savePicture (picture, pictureName, written)
                                : juce::String ("there is nothing to send it with");
}
