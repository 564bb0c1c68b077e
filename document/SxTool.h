#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "foundation/ImageRegion.h"
#include "ui/SxComponent.h"

class GenericAppDocument;
class SxToolCallback;

// A canvas tool: turns pointer input on the document view into an action on
// the picture. Every tool is also the image button that switches it on and
// owns a holder of its option controls. The main component makes one tool
// current at a time; the tool's own pointer and key operations (below) are
// called by the document view and the main component, never by JUCE.
class SxTool : public juce::ImageButton,
               public juce::Button::Listener,
               public juce::MultiTimer
{
public:
    explicit SxTool (const juce::String& componentName = {}, const juce::Image& normal = {},
                     const juce::Image& over = {}, const juce::Image& down = {});
    ~SxTool() override;

    // Rebuilds the tool's cursor for the current view scale.
    virtual void updateCursor() {}
    // The tool's own button asks the main component to make it current (or to clear it).
    void buttonClicked (juce::Button*) override;
    virtual void setActive (bool shouldBeActive);
    virtual void updateToolControls();
    void timerCallback (int) override {}
    virtual void prePaint (juce::Graphics&) {}
    virtual void paintOverlay (juce::Graphics&, const ImageRegion& pictureInView) {}
    virtual bool toolKeyPressed (const juce::KeyPress&) { return false; }
    virtual bool toolKeyStateChanged (bool isKeyDown) { return false; }
    virtual void beginStrokeAt (int x, int y) {}
    virtual void continueStrokeTo (int x, int y) {}
    virtual void endStrokeAt (int x, int y) {}
    virtual void toolMouseUp (const juce::MouseEvent&) {}
    virtual void toolMouseMove (const juce::MouseEvent&) {}
    virtual void toolMouseDown (const juce::MouseEvent&) {}
    virtual void toolMouseDrag (const juce::MouseEvent&) {}
    virtual void toolMouseEnter (const juce::MouseEvent&) {}
    virtual void toolMouseExit (const juce::MouseEvent&) {}

    bool isActive() const noexcept { return active; }

    void setListener (SxToolCallback* newListener) noexcept        { listener = newListener; }
    SxToolCallback* getListener() const noexcept                   { return listener; }
    void setDocumentView (GenericAppDocument* view);
    GenericAppDocument* getDocumentView() const;
    // Not a child of the button; the tool tab shows it, the tool deletes it.
    SxComponent* getControlHolder() const noexcept                 { return controlHolder.get(); }

protected:
    // The view may go first when the workspace is taken apart.
    juce::Component::SafePointer<GenericAppDocument> documentView;

private:
    void applyButtonImages();

    SxToolCallback* listener = nullptr;
    std::unique_ptr<SxComponent> controlHolder;
    juce::Image normalImage, overImage, activeImage;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTool)
};
