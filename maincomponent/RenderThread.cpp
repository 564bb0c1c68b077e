#include "RenderThread.h"
#include "GenericAppComponentLayers.h"
#include "foundation/FailureReason.h"
#include "layers/stack/LayerManager.h"

RenderThread::RenderThread (GenericAppComponentLayers& o, const ImageRegion& a, int s)
    : juce::Thread ("Rendering..."), owner (o), ownerPointer (&o), area (a), serial (s)
{
}

RenderThread::~RenderThread()
{
    stopThread (-1);
}

void RenderThread::run()
{
    juce::String failure;

    // The picture itself is picked up by the completion pass from the layers' caches.
    // A failure is told too: the window waits for this message to end the render.
    try
    {
        if (auto* manager = owner.getLayerManager())
            manager->composeLayers (&area, false, false);
    }
    catch (...)
    {
        failure = describeCurrentException();
    }

    if (! threadShouldExit())
        (new RenderPreviewCompleteMessage (ownerPointer, serial, failure))->post();
}

RenderPreviewCompleteMessage::RenderPreviewCompleteMessage (juce::Component::SafePointer<juce::Component> o, int s,
                                                            const juce::String& why)
    : owner (o), serial (s), failure (why)
{
}

void RenderPreviewCompleteMessage::messageCallback()
{
    if (auto* component = dynamic_cast<GenericAppComponentLayers*> (owner.getComponent()))
        component->previewRenderCompleted (serial, failure);
}
