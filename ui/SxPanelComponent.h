#pragma once

#include "SxComponent.h"

// The frame every dialog and pop-up panel wears: image strips 27 pixels high
// at the top and bottom, a centred title in the top strip and a dark inner
// area. Dialogs give it a size and title, call buildFrame, then add their
// controls to the panel itself.
class SxPanelComponent : public SxComponent
{
public:
    SxPanelComponent();

    void setTitle (const juce::String& newTitle);
    const juce::String& getTitle() const noexcept   { return title; }

    virtual void buildFrame();
    virtual void buildTitleBar (juce::Component& container);

    // Null until the frame is built.
    juce::Label* getTitleLabel() const noexcept     { return titleLabel; }

    static constexpr int stripHeight = 27;

private:
    juce::String title;
    juce::Label* titleLabel = nullptr;
};

// The frame as the base of dialogs, with a plain title strip of its own.
class SxDialogPanelComponent : public SxPanelComponent
{
public:
    SxDialogPanelComponent();

    virtual void buildDialogTitleBar();
};
