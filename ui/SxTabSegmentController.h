#pragma once

#include "SxComponent.h"

class SxTabSegmentButton;
class SxMainTabController;

// The row of image tabs above a layer's pages, with a highlight behind the
// selected tab. The selected tab takes no clicks; clicking another shows its
// message in a bubble and tells the page controller.
class SxTabSegmentController : public SxComponent,
                               public juce::Button::Listener
{
public:
    SxTabSegmentController();
    ~SxTabSegmentController() override;

    // The row owns the button from now on.
    virtual void addTabButton (SxTabSegmentButton* button);
    virtual void selectTab (int index, bool notify, bool remember);
    void buttonClicked (juce::Button*) override;
    virtual void removeAllTabButtons();
    virtual void layoutTabButtons();

    void paint (juce::Graphics&) override;

    int getNumTabButtons() const noexcept                   { return tabButtons.size(); }
    SxTabSegmentButton* getTabButton (int index) const      { return tabButtons[index]; }
    SxTabSegmentButton* getCurrentButton() const noexcept   { return currentButton; }
    SxComponent* getRow() const noexcept                    { return row; }

    SxMainTabController* owner = nullptr;
    bool centred = true;
    int tabSpacing = 14;
    juce::Colour highlightColour { 0xff343434 };
    juce::Colour backgroundColour { 0x00ffffff };

private:
    juce::Array<SxTabSegmentButton*> tabButtons;
    SxComponent* row = nullptr;
    SxTabSegmentButton* currentButton = nullptr;
    // Message bubbles still fading; each deletes itself when done.
    juce::Array<juce::Component::SafePointer<juce::Component>> bubbles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTabSegmentController)
};
