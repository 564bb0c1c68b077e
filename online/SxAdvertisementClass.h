#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/SxControlChangedCallback.h"

class SxAdvertisementCallback;
class SxCallOutBox;
class SxComponent;
class SxQuenbyNotification;
class SxSetupQuenbyNotifications;

// The maker's picture notice: fetched from the maker's server (or taken from
// a notice left in the product's folder) and shown once in a call-out at the
// main component's "productsButton". A notice that has been shown and closed
// is recorded and never shown again. Nothing is reported when anything fails.
class SxAdvertisementClass : public juce::Component,
                             public juce::Button::Listener,
                             public juce::AsyncUpdater,
                             public SxControlChangedCallback
{
public:
    SxAdvertisementClass();
    ~SxAdvertisementClass() override;

    // The hand-back from the download thread.
    void handleAsyncUpdate() override;

    virtual juce::Array<juce::File> listRememberedNoticeFiles();
    virtual void loadRememberedNotices();
    virtual void showNotice (SxQuenbyNotification& notice);
    // Shows a remembered notice, or starts fetching one from the feed. A
    // check while a notice is being fetched or shown does nothing.
    virtual void checkForNotice();
    virtual void deleteNoticeContent();
    virtual void closeNotice();
    // Closes the current notice and records it as seen.
    void buttonClicked (juce::Button*) override;
    // The call-out was dismissed.
    void controlChanged (juce::Component* sender) override;
    virtual bool isNoticeSeen (const SxQuenbyNotification& notice);
    virtual void markNoticeSeen (SxQuenbyNotification& notice);
    // The feed on the maker's server; empty (and nothing fetched) until the
    // server is set.
    virtual juce::String noticeFeedURL();

    // The maker's server ("https://host"), given by the main component.
    void setServerAddress (const juce::String& address)   { serverAddress = address.trimCharactersAtEnd ("/"); }

    static juce::File getRememberedNoticesFolder();
    static juce::File getSeenNoticesFile();

    // Waits until a running download has ended; its hand-back is then pending.
    void waitForDownload();
    bool isDownloading() const noexcept                     { return downloadThread != nullptr; }
    SxQuenbyNotification* getCurrentNotice() const noexcept { return currentNotice.get(); }
    SxCallOutBox* getCallOutBox() const noexcept;
    SxComponent* getContent() const noexcept                { return content; }
    int getNumRememberedNotices() const noexcept            { return rememberedNotices.size(); }

    // The content's size for a picture: fitted into 512 x 512, plus one.
    static juce::Point<int> contentSizeFor (int pictureWidth, int pictureHeight);

    SxAdvertisementCallback* callback = nullptr;

private:
    void stopDownload();
    void deleteCallOut();
    juce::Rectangle<int> productsButtonArea (juce::Component& main) const;

    juce::String serverAddress;
    SxComponent* content = nullptr;
    // A child of the main component, which may delete it first when it goes.
    juce::Component::SafePointer<SxCallOutBox> callOut;
    std::unique_ptr<SxSetupQuenbyNotifications> downloadThread;
    bool loadRemembered = true;
    std::unique_ptr<SxQuenbyNotification> currentNotice;
    juce::OwnedArray<SxQuenbyNotification> rememberedNotices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxAdvertisementClass)
};
