/*
 * Handles one notice, a picture button with a link, that comes from a feed or from a remembered
 * property set. fetchNotice or loadFromPropertySet fills in the fields; fetchNoticePicture then
 * applies the blacklist and the owner's record of seen notices and sets readyToShow. A press on
 * the button opens the link and asks the owner to close the notice.
 */
#include "SxQuenbyNotification.h"
#include "OnlineContent.h"
#include "SxAdvertisementCallback.h"
#include "SxAdvertisementClass.h"
#include "foundation/SxPropertySet.h"
#include "foundation/SxXmlReader.h"
#include "ui/SxImageButton.h"

SxQuenbyNotification::SxQuenbyNotification (const juce::String& address, SxAdvertisementCallback* callbackToUse,
                                            SxAdvertisementClass* ownerPanel)
    : callback (callbackToUse), owner (ownerPanel), feedAddress (address)
{
}

SxQuenbyNotification::~SxQuenbyNotification()
{
    // A shown button sits in the call-out's content; it leaves it before it goes.
    if (pictureButton != nullptr)
        if (auto* parent = pictureButton->getParentComponent())
            parent->removeChildComponent (pictureButton.get());
}

void SxQuenbyNotification::buttonClicked (juce::Button*)
{
    if (callback != nullptr)
        callback->openURL (link);

    if (owner != nullptr)
        owner->closeNotice();
}

void SxQuenbyNotification::fetchNotice (const SxDownload::KeepGoing& keepGoing)
{
    if (feedAddress.isEmpty())
        return;

    const auto text = onlinecontent::downloadText (feedAddress, keepGoing);
    const auto xml = parseUntrustedXml (text);

    // Text that cannot be parsed leaves the notice as it was.
    if (xml == nullptr)
        return;

    SxPropertySet set;
    set.loadFromPlist (*xml);
    identifier = set.getValue ("notificationID");
    pictureAddress = set.getValue ("imageURL");
    link = set.getValue ("navigateToURL");
    blacklistText = set.getValue ("blacklist");
    blacklistEntries.addArray (onlinecontent::splitListEntries (blacklistText));
}

void SxQuenbyNotification::fetchNoticePicture (const SxDownload::KeepGoing& keepGoing)
{
    // Cleared first, so a blacklisted or already seen notice is not ready, and its picture is not
    // downloaded.
    readyToShow = false;

    if (isBlacklisted())
        return;

    // The owner is asked about this very notice, so its fields must have been filled in before.
    if (owner != nullptr && owner->isNoticeSeen (*this))
        return;

    // A picture remembered from an earlier run is used as it is, without a download.
    if (! onlinecontent::hasPicture (picture) && pictureAddress.isNotEmpty())
        picture = onlinecontent::downloadPicture (pictureAddress, keepGoing);

    readyToShow = onlinecontent::hasPicture (picture);
}

SxImageButton* SxQuenbyNotification::makePictureButton()
{
    // Does not look at readyToShow, so that check is the caller's; once made, the same button is
    // returned again.
    if (pictureButton == nullptr)
        pictureButton = onlinecontent::makePictureButton (picture, this);

    return pictureButton.get();
}

bool SxQuenbyNotification::isBlacklisted() const
{
    return onlinecontent::matchesProduct (blacklistEntries);
}

void SxQuenbyNotification::loadFromPropertySet (const SxPropertySet& set)
{
    identifier = set.getValue ("notificationID");

    // A stored picture counts only together with an identifier; otherwise the picture is left for
    // fetchNoticePicture to download.
    if (set.containsKey ("image") && identifier.isNotEmpty())
        picture = onlinecontent::decodeBase64Picture (set.getValue ("image"));

    // The remembered form names this key "blacklistString", while the feed read by fetchNotice
    // names it "blacklist".
    blacklistText = set.getValue ("blacklistString");
    feedAddress = set.getValue ("notificationURL");
    pictureAddress = set.getValue ("imageURL");
    link = set.getValue ("navigateToURL");

    // A remembered notice is kept from the products its blacklist names, as a fetched one is.
    blacklistEntries = onlinecontent::splitListEntries (blacklistText);
}
