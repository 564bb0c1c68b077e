#pragma once

#include "ui/SxComponent.h"

class SxImageButton;
class SxImageComponent;
class SxThreeImageButton;

// The start-up tips window: picture pages shown one at a time over the main
// component, with arrows, page dots and an optional "More Info..." button in
// a bar under the page. A click on the page turns to the next one and on the
// last page closes the window; a click beside it or Escape closes it too, and a photo
// dropped on it is opened by the main component. While open it is the main
// component's modal panel; it deletes itself when it closes.
class SxInfoWizardController : public SxComponent,
                               public juce::Button::Listener,
                               public juce::FileDragAndDropTarget
{
public:
    // Opens the window when forced or when it has not opened by itself
    // before (the setting "SxInfoWizardControllerShouldOpen_" + tips name),
    // and returns it; null when it is not to be shown. The window belongs to
    // the main component and deletes itself on closing: keep no pointer.
    static SxInfoWizardController* open (const juce::Array<juce::Image>& pages, const juce::String& tipsName, bool force,
                                         const juce::String& infoPage, float width, float height);

    // Whether the window opens: forced, or the setting allows it (missing counts as yes).
    static bool shouldOpen (const juce::String& tipsName, bool force);
    static juce::String getSettingKey (const juce::String& tipsName);

    ~SxInfoWizardController() override;

    virtual void updateBackgroundPath();
    void buttonClicked (juce::Button* button) override;
    virtual void updatePageDots();
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void modalDismiss() override;
    // Escape closes the window, as a click beside it does.
    bool keyPressed (const juce::KeyPress& key) override;

    int getCurrentPage() const noexcept        { return currentPage; }
    int getNumPages() const noexcept           { return pages.size(); }
    bool isClosing() const noexcept            { return closing; }

    static constexpr int bottomBarHeight = 35;

private:
    SxInfoWizardController (const juce::Array<juce::Image>& pages, const juce::String& infoPage, float width, float height);

    SxImageButton* addArrow (const juce::String& name, const juce::String& imageName, const juce::String& left, bool visible);
    void refresh();
    // Ends the modal state through the main component; the window goes once
    // the current callback has returned.
    void close();

    juce::Array<juce::Image> pages;
    int currentPage = 0;
    juce::String infoPage;
    juce::Path outline;
    SxImageButton* rightButton = nullptr;
    SxImageButton* leftButton = nullptr;
    SxThreeImageButton* urlButton = nullptr;
    SxComponent* pageHolder = nullptr;
    juce::Array<SxImageComponent*> pageDots;
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxInfoWizardController)
};
