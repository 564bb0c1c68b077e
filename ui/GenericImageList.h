#pragma once

#include "SxComponent.h"
#include "SxControlChangedCallback.h"
#include "GenericImageListCallback.h"
#include "EaseComponentAnimator.h"
#include "ImageListModalContainer.h"

class SxCheckbox;
class SxScroller;

// Lets the user choose one image of a resource-pack category from a grid of
// thumbnails. A small opener button shows the chosen image; clicking it
// slides a panel in from the workspace's right edge over the effect
// controls. A choice moves the selection frame, puts its image on the opener,
// closes the panel (unless auto-close is off) and tells the callback.
class GenericImageList : public SxComponent,
                         public juce::Button::Listener,
                         public juce::MultiTimer,
                         public juce::ChangeListener,
                         public juce::AsyncUpdater,
                         public SxControlChangedCallback,
                         public juce::KeyListener
{
public:
    // Every owner passes false, false, a text and false: the flags select
    // presentations nothing uses.
    GenericImageList (bool fullWindow, bool callOut, const juce::String& callOutBounds, bool framed);
    ~GenericImageList() override;

    virtual bool isOpen() const                        { return open; }
    virtual void toggleOpen();
    virtual void build();
    virtual void releasePanel();
    // Called by the panel as it goes, whoever deletes it: the buttons' badges
    // and caption go first and nothing of the panel is pointed at afterwards.
    void panelGoing();
    virtual void setImageCategory (const juce::String& categoryName);
    // The name the layers use for setImageCategory.
    void setImageFromPath (const juce::String& categoryName)   { setImageCategory (categoryName); }
    virtual void setColumns (int count);
    void controlChanged (juce::Component* sender) override;
    // The component's own key handler stays in view beside the listener's.
    using SxComponent::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;
    void buttonClicked (juce::Button*) override;
    // Indices outside the category are clamped to it.
    virtual void selectImageIndex (int index);
    virtual void selectImageByName (const juce::String& text);
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void handleAsyncUpdate() override;
    void timerCallback (int timerId) override;
    virtual void requestClose()                        { closePanel(); }
    virtual void closePanel();
    virtual void buildPanel();
    virtual void destroyPanel();

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}

    // An entry's picture, decoded once per process through the image cache.
    static juce::Image entryImage (const juce::String& category, const juce::String& entryName);

    const juce::StringArray& getEntryNames() const noexcept      { return entryNames; }
    ImageListModalContainer* getContainer() const noexcept       { return container.getComponent(); }
    SxScroller* getScroller() const noexcept                     { return scroller; }
    const juce::Array<juce::ImageButton*>& getThumbnails() const noexcept   { return thumbnails; }
    juce::Component* getSelectionFrame() const noexcept          { return selectionFrame; }
    SxCheckbox* getAutoCloseCheckbox() const noexcept            { return autoCloseCheckbox; }
    juce::Button* getCloseButton() const noexcept                { return closeButton; }
    juce::Point<int> getSavedViewPosition() const noexcept       { return savedViewPosition; }
    int getGap() const noexcept                                  { return gap; }
    EaseComponentAnimator& getAnimator() noexcept                { return animator; }

    GenericImageListCallback* callback = nullptr;
    int columns = 0;
    int thumbnailSize = 100;
    bool showsOpenerButton = false;
    bool showsSelectionFrame = true;
    bool showsNumbers = true;
    juce::String title = "null";

    juce::ImageButton* openerButton = nullptr;
    int selectedIndex = 0;

    static constexpr int openTimer = 100, closedTimer = 101, reportTimer = 102, endModalTimer = 103;

private:
    void openPanel();
    void buildOpener();
    void showOnOpener (int index);
    void moveSelectionFrameTo (juce::Component& thumbnail);
    bool isSliding() const;

    juce::String category;
    juce::StringArray entryNames;
    int entryCount = 0;
    bool open = false;
    juce::Point<int> savedViewPosition;
    EaseComponentAnimator animator;

    // Owned; while the panel is open it is a child of the main component.
    juce::Component::SafePointer<ImageListModalContainer> container;
    SxScroller* scroller = nullptr;
    juce::Component* inner = nullptr;
    juce::Array<juce::ImageButton*> thumbnails;
    juce::Component* selectionFrame = nullptr;
    SxCheckbox* autoCloseCheckbox = nullptr;
    juce::Button* closeButton = nullptr;
    int gap = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericImageList)
};
