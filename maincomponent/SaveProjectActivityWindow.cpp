/*
 * Has the owner write the project on the worker thread and keeps its answer for the caller to read
 * after the job.
 */
#include "SaveProjectActivityWindow.h"
#include "GenericAppComponentLayers.h"

SaveProjectActivityWindow::SaveProjectActivityWindow (GenericAppComponentLayers* o, const juce::File& file)
    : ThreadedActivityWindow ("Saving Project...", WhenLeft::finishTheJob), owner (o), target (file)
{
}

void SaveProjectActivityWindow::run()
{
    problem = owner != nullptr ? owner->writeProjectFile (target) : juce::String ("there is no workspace to save");
}
