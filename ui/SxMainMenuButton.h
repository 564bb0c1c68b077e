#pragma once

#include "SxImageButton.h"
#include "SxImageComponent.h"

// A tool-bar button: an icon on a plate that shows only under the mouse and
// while pressed. With reportsPressAndRelease the main component is told of
// the press, the release and the next exit after a press.
class SxMainMenuButton : public SxImageButton
{
public:
    SxMainMenuButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip);
    ~SxMainMenuButton() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isPressMarked() const noexcept   { return pressMark; }
    SxImageComponent& getIcon() noexcept  { return *icon; }

    bool reportsPressAndRelease = false;

private:
    std::unique_ptr<SxImageComponent> icon;
    bool pressMark = false;

    bool reports() const;
    void report();
};
