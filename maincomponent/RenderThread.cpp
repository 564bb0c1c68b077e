#include "RenderThread.h"
#include "GenericAppComponentLayers.h"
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
    // The picture itself is picked up by the completion pass from the layers' caches.
    if (auto* manager = owner.getLayerManager())
        manager->composeLayers (&area, false, false);

    if (! threadShouldExit())
        (new RenderPreviewCompleteMessage (ownerPointer, serial))->post();
}

RenderPreviewCompleteMessage::RenderPreviewCompleteMessage (juce::Component::SafePointer<juce::Component> o, int s)
    : owner (o), serial (s)
{
}

void RenderPreviewCompleteMessage::messageCallback()
{
    if (auto* component = dynamic_cast<GenericAppComponentLayers*> (owner.getComponent()))
        component->previewRenderCompleted (serial);
}
