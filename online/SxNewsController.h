#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/SxControlChangedCallback.h"
#include "ui/SxPopoverComboBoxCallback.h"

class SxNewsControllerCallback;
class SxNewsObject;
class SxNewsPopoverComboBox;
class SxSetupNewsObjects;

// The in-app news: downloads the maker's news list and the items new to it
// once per run, caches every item in the product's folder (and drops the
// items the list no longer names), counts the unread ones for the news
// button's badge and opens the news popover when the button is pressed.
// Nothing is reported when anything fails.
class SxNewsController : public juce::Component,
                         public juce::Button::Listener,
                         public juce::AsyncUpdater,
                         public SxControlChangedCallback,
                         public SxPopoverComboBoxCallback
{
public:
    SxNewsController();
    ~SxNewsController() override;

    // The hand-back from the download thread.
    void handleAsyncUpdate() override;

    virtual juce::Array<juce::File> listCachedNewsFiles();
    virtual void loadCachedNews();
    // Loads the cached items, then starts the download (once per run).
    virtual void startNewsDownload();
    void buttonClicked (juce::Button*) override {}
    // The news button was pressed: opens the popover at it.
    void controlChanged (juce::Component* sender) override;
    void popoverItemChosen (SxPopoverComboBox* box, int index) override;
    void popoverDismissed (SxPopoverComboBox* box) override;
    virtual bool isNewsCached (const juce::String& name);
    virtual void writeNewsCache (SxNewsObject& item);
    // The list on the maker's server; empty (and nothing fetched) until the
    // server is set.
    virtual juce::String newsListURL();

    // The main component's form of opening the popover.
    void showNewsPopover (juce::Component* newsButton)   { controlChanged (newsButton); }

    // The maker's server ("https://host"), given by the main component.
    void setServerAddress (const juce::String& address)  { serverAddress = address.trimCharactersAtEnd ("/"); }

    // "News" in the product's cache folder (~/.cache/Lumivale/News).
    static juce::File getNewsFolder();
    static juce::File getViewedFlagsFile();

    // Waits until a running download has ended; its hand-back is then pending.
    void waitForDownload();
    bool isDownloading() const noexcept                  { return downloadThread != nullptr; }
    int getNumItems() const noexcept                     { return items.size(); }
    SxNewsObject* getItem (int index) const noexcept     { return items[index]; }
    SxNewsPopoverComboBox* getOpenPopover() const;
    // Whether the popover would count the item as read.
    bool isViewed (const SxNewsObject& item) const;

    SxNewsControllerCallback* callback = nullptr;

private:
    void stopDownload();
    void pruneCache();
    void sortItems();
    void markAllViewed();

    juce::String serverAddress;
    std::unique_ptr<SxSetupNewsObjects> downloadThread;
    juce::OwnedArray<SxNewsObject> items, newItems;
    juce::Array<int> listedIdentifiers;
    bool started = false;
    juce::Component::SafePointer<juce::Component> openPopover;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxNewsController)
};
