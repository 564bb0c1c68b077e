#pragma once

#include "SxComponent.h"
#include "SxTabPageOwner.h"

class SxMainTabComponent;
class SxTabSegmentController;

// Switches the stacked tab pages of the current layer. All pages stay visible
// children; the selected one has alpha 1, the others alpha 0. The pages belong
// to the layer, which may destroy them at any time, so they are held weakly.
class SxMainTabController : public SxComponent,
                            public juce::MultiTimer
{
public:
    SxMainTabController();
    ~SxMainTabController() override;

    virtual void removeAllPages();
    virtual void addPage (SxMainTabComponent* page);
    virtual void layoutTabButtons();
    virtual void selectPage (SxMainTabComponent* page);
    virtual void selectPageIndex (int index, bool remember);
    virtual void reservedOperation() {}
    void timerCallback (int) override {}

    int getNumPages() const noexcept                { return pages.size(); }
    SxMainTabComponent* getPage (int index) const;
    int getSelectedIndex() const noexcept           { return selectedIndex; }

    // The layer whose pages are shown.
    SxTabPageOwner* linkedLayer = nullptr;
    SxTabSegmentController* tabRow = nullptr;

private:
    juce::Array<juce::Component::SafePointer<SxMainTabComponent>> pages;
    int selectedIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxMainTabController)
};
