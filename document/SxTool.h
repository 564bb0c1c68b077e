#pragma once

#include "ui/SxComponent.h"
#include <memory>

class SxToolCallback;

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

    // The tool's settings, which the tool row shows while this is its tool.
    juce::Component* getOptionsComponent() const noexcept { return optionsComponent.get(); }

    // Told when the tool is switched on or off: the tool row, and one more.
    SxToolCallback* toolListener = nullptr;
    SxToolCallback* secondToolListener = nullptr;

private:
    bool active = false;
    std::unique_ptr<SxComponent> optionsComponent;
};
