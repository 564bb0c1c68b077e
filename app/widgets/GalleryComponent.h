#pragma once

#include "GalleryPage.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/SxMainLookAndFeel.h"

// The gallery's main component: a header with one tab per page, and the
// page shown below it. It stands in for the workspace, so widgets that make
// themselves modal or report to the main component work as in the program.
class GalleryComponent : public juce::Component,
                         public GenericAppComponent
{
public:
    GalleryComponent();
    ~GalleryComponent() override;

    void showPage (int index);
    int getNumPages() const   { return pages.size(); }
    // The pages there will be, known before any widget is made.
    static int countPages();

    void enterModalPanel (juce::Component* panel, bool canvasInput) override;
    void exitModalPanel (juce::Component* panel) override;
    bool isCanvasInputEnabled() const override   { return canvasInputEnabled; }
    juce::Component* getMainComponent() override { return this; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    class Tab;
    SxMainLookAndFeel lookAndFeel;
    juce::OwnedArray<GalleryPage> pages;
    juce::OwnedArray<Tab> tabs;
    int currentPage = 0;
    bool canvasInputEnabled = true;

    static constexpr int headerHeight = 52;
};
