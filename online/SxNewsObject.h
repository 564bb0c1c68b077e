#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "platform/SxDownload.h"

class SxImageButton;
class SxNewsController;
class SxNewsControllerCallback;
class SxPropertySet;

// One news item: a picture with a link, listed by its address on the
// maker's server, kept for products its black- and whitelists allow.
class SxNewsObject : public juce::Button::Listener
{
public:
    SxNewsObject (const juce::String& address, SxNewsControllerCallback* callback, SxNewsController* controller);
    ~SxNewsObject() override;

    // Opens the item's link.
    void buttonClicked (juce::Button*) override;

    // Downloads and reads the item (any thread).
    void fetchNewsItem (const SxDownload::KeepGoing& keepGoing = {});
    // Downloads the picture of an eligible item that has none yet (any
    // thread); the item is then complete when it has a picture.
    void fetchNewsPicture (const SxDownload::KeepGoing& keepGoing = {});
    bool isComplete() const noexcept                     { return complete; }

    // The picture button of a complete item (message thread).
    SxImageButton* makePictureButton();
    SxImageButton* getPictureButton() const noexcept     { return pictureButton.get(); }

    bool isBlacklisted() const;
    bool isWhitelisted() const;
    bool isEligible() const;

    // The cache form, and back.
    void toPropertySet (SxPropertySet& set) const;
    void loadFromPropertySet (const SxPropertySet& set);

    // The last segment of the address without its extension, as a safe file name.
    juce::String getName() const                         { return nameOf (address); }
    int getNumericName() const                           { return numericNameOf (address); }
    static juce::String nameOf (const juce::String& address);
    // The number the name starts with, read as atoi reads it (0 without one).
    static int numericNameOf (const juce::String& address);

    const juce::String& getAddress() const noexcept         { return address; }
    int getIdentifier() const noexcept                      { return identifier; }
    const juce::String& getPictureAddress() const noexcept  { return pictureAddress; }
    const juce::String& getLink() const noexcept            { return link; }
    const juce::Image& getPicture() const noexcept          { return picture; }

private:
    static juce::String rawNameOf (const juce::String& address);

    SxNewsControllerCallback* callback;
    juce::String address;
    int identifier = 0;
    juce::Image picture;
    juce::String pictureAddress, link, blacklistText, whitelistText;
    bool complete = false;
    std::unique_ptr<SxImageButton> pictureButton;

    JUCE_DECLARE_NON_COPYABLE (SxNewsObject)
};
