#pragma once

#include "SxComponent.h"
#include "SxProShareDialogCallback.h"

class SxColorComponent;
class SxScroller;

// The share panel: a scrolling list of section headings and rows (icon and
// name); a click hands the row's id to the callback, Escape asks it to close.
class SxProShareController : public SxComponent,
                             public juce::Button::Listener
{
public:
    explicit SxProShareController (SxProShareDialogCallback* callback);
    ~SxProShareController() override;

    virtual void addHeading (const juce::String& text);
    virtual void addShareItem (const juce::String& name, const juce::Image& icon, int itemID);
    void buttonClicked (juce::Button* button) override;
    virtual void clearItems();
    virtual void createScroller();

    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override {}
    bool keyPressed (const juce::KeyPress& key) override;

    bool isBuilt() const noexcept           { return built; }
    // The vertical position of the next element: the content's height so far.
    int getContentHeight() const noexcept   { return y; }
    juce::Array<int> getItemIDs() const;

private:
    struct ShareObject
    {
        juce::String name { "Blank" };
        juce::Image icon;
        int id = 0;
    };

    void addSeparator (int left, int top, int width);
    static juce::Label* makeLabel (const juce::String& text, float fontHeight);
    void resizeContent();

    SxProShareDialogCallback* callback;
    juce::OwnedArray<ShareObject> items;
    SxScroller* scroller = nullptr;
    SxColorComponent* content = nullptr;
    int rowHeight = 32, gap = 8, leftMargin = 20, y = 8;
    bool built = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxProShareController)
};
