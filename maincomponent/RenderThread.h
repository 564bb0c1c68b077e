#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "foundation/ImageRegion.h"

class GenericAppComponentLayers;
class RenderPreviewCompleteMessage;

// The preview render: composes the main layer stack over an area of the
// working image on a worker thread, which brings every dirty layer's cached
// output up to date, then posts its completion to the message thread.
class RenderThread : public juce::Thread
{
public:
    RenderThread (GenericAppComponentLayers& owner, const ImageRegion& area, int serial);
    ~RenderThread() override;

    void run() override;

    const ImageRegion& getArea() const noexcept  { return area; }

private:
    GenericAppComponentLayers& owner;
    const ImageRegion area;
    // Made with the thread on the message thread: a render that failed for
    // want of memory still has its message to post.
    juce::ReferenceCountedObjectPtr<RenderPreviewCompleteMessage> completion;

    JUCE_DECLARE_NON_COPYABLE (RenderThread)
};

// Tells the main component, on the message thread, that the preview render
// numbered serial has finished, or why it failed (empty when it did not). A
// render that has been stopped in the meantime is not the current one any
// more, and its message does nothing.
class RenderPreviewCompleteMessage : public juce::CallbackMessage
{
public:
    RenderPreviewCompleteMessage (juce::Component::SafePointer<juce::Component> owner, int serial);

    // Set by the render thread before it posts the message.
    void setFailure (const juce::String& why) noexcept  { failure = why; }

    void messageCallback() override;

private:
    juce::Component::SafePointer<juce::Component> owner;
    const int serial;
    juce::String failure;
};
