#pragma once

#include "SxLayoutComponent.h"
#include "SxControlChangedCallback.h"
#include "SxTabSegmentButton.h"
#include "SxToolCallback.h"

class SxMainTabComponentCallback;
class SxSlider;

// One tab page of a layer's control panel: a layout container with a tab
// button of its own. Its component name is the page title, which the tab
// shows in its message bubble. Pages always leave room for the scroll bar.
class SxMainTabComponent : public SxLayoutComponent,
                           public SxToolCallback,
                           public SxControlChangedCallback
{
public:
    SxMainTabComponent (bool fullWidth, bool hasScrollBar);
    ~SxMainTabComponent() override;

    void setName (const juce::String& newName) override;
    void rebuild (int rowGap, int topMargin) override;
    void modalDismiss() override {}
    void paint (juce::Graphics&) override {}
    void resized() override {}

    virtual void setHomeButtonImages (const juce::Image& normal, const juce::Image& down, const juce::Image& selected);
    // Installs a tab button the owner made itself; it shows the page title.
    void setHomeButton (SxTabSegmentButton* button);
    virtual void addControlFlagged (juce::Component* control);
    virtual void addControlTriple (juce::Component* first, juce::Component* second, juce::Component* third,
                                   bool keepOwnBounds = false);
    // The page's first slider whose name contains the text (its controller's lookup).
    virtual SxSlider* findSliderByName (const juce::String& text);

    void toolChanged() override {}
    void toolActiveChanged (SxTool*, bool) override {}
    void controlChanged (juce::Component*) override {}

    const juce::String& getPageTitle() const noexcept   { return pageTitle; }
    SxTabSegmentButton* getHomeButton() const noexcept  { return homeButton.getComponent(); }
    // Hands the tab button to a tab row, which owns it from then on.
    SxTabSegmentButton* takeHomeButton();

    SxMainTabComponentCallback* pageCallback = nullptr;

private:
    void replaceHomeButton (SxTabSegmentButton* newButton);
    void makeDefaultHomeButton();

    juce::Component::SafePointer<SxTabSegmentButton> homeButton;
    bool ownsHomeButton = false;
    juce::String pageTitle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxMainTabComponent)
};
