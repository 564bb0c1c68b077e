#include "RenderThread.h"
#include "GenericAppComponentLayers.h"
#include "layers/stack/LayerManager.h"

RenderThread::RenderThread (GenericAppComponentLayers& o, const ImageRegion& a, int serial)
    : juce::Thread ("Rendering..."), owner (o), area (a),
      completion (new RenderPreviewCompleteMessage (&o, serial))
{
}

RenderThread::~RenderThread()
{
    stopThread (-1);
}

void RenderThread::run()
{
    // The picture itself is picked up by the completion pass from the layers' caches.
    // A failure is told too: the window waits for this message to end the render.
    if (auto* manager = owner.getLayerManager())
    {
        juce::String why;
        manager->composeLayers (&area, false, false, &why);
        completion->setFailure (why);
    }

    completion->post();
}

RenderPreviewCompleteMessage::RenderPreviewCompleteMessage (juce::Component::SafePointer<juce::Component> o, int s)
    : owner (o), serial (s)
{
}

void RenderPreviewCompleteMessage::messageCallback()
{
    if (auto* component = dynamic_cast<GenericAppComponentLayers*> (owner.getComponent()))
        component->previewRenderCompleted (serial, failure);
}
