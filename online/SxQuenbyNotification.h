#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "platform/SxDownload.h"

class SxAdvertisementCallback;
class SxAdvertisementClass;
class SxImageButton;
class SxPropertySet;

// One picture notice: fetched from the notice feed or remembered in the
// product's folder. Its picture button opens the notice's link.
class SxQuenbyNotification : public juce::Button::Listener
{
public:
    SxQuenbyNotification (const juce::String& feedAddress, SxAdvertisementCallback* callback, SxAdvertisementClass* owner);
    ~SxQuenbyNotification() override;

    // The picture was clicked: the link is opened and the notice closed.
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override {}

    // Downloads and reads the feed (any thread).
    void fetchNotice (const SxDownload::KeepGoing& keepGoing = {});

    // Decides whether the notice may be shown (not blacklisted, not seen)
    // and downloads its picture when it has none yet (any thread). The
    // notice is ready to show when it then has a picture.
    void fetchNoticePicture (const SxDownload::KeepGoing& keepGoing = {});
    bool isReadyToShow() const noexcept                { return readyToShow; }

    // The picture button, made on the message thread once the notice is ready.
    SxImageButton* makePictureButton();
    SxImageButton* getPictureButton() const noexcept   { return pictureButton.get(); }

    bool isBlacklisted() const;

    // Fills the notice from a remembered notice's property set.
    void loadFromPropertySet (const SxPropertySet& set);

    const juce::String& getIdentifier() const noexcept      { return identifier; }
    const juce::String& getFeedAddress() const noexcept     { return feedAddress; }
    const juce::String& getPictureAddress() const noexcept  { return pictureAddress; }
    const juce::String& getLink() const noexcept            { return link; }
    const juce::StringArray& getBlacklist() const noexcept  { return blacklistEntries; }
    const juce::Image& getPicture() const noexcept          { return picture; }
    void setPicture (const juce::Image& newPicture)         { picture = newPicture; }

private:
    SxAdvertisementCallback* callback;
    SxAdvertisementClass* owner;
    juce::String feedAddress, identifier, pictureAddress, link, blacklistText;
    juce::StringArray blacklistEntries;
    juce::Image picture;
    bool readyToShow = false;
    std::unique_ptr<SxImageButton> pictureButton;

    JUCE_DECLARE_NON_COPYABLE (SxQuenbyNotification)
};
