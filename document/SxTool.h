#pragma once

#include "ui/SxComponent.h"

// A canvas tool that edits the document view's picture. Tools belong to the
// layer that made them; the main component switches one on at a time.
class SxTool : public SxComponent
{
public:
    explicit SxTool (const juce::String& componentName = {});
    ~SxTool() override;

    // Whether the tool is switched on (it is the document view's current tool).
    bool isActive() const noexcept { return active; }
    virtual void setActive (bool shouldBeActive);

    // Rebuilds the tool's cursor for the current view scale.
    virtual void updateCursor() {}

private:
    bool active = false;
};
