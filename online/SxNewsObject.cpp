/*
 * Represents one news item in its two forms, the property list fetched from its address and the
 * cached property set, and decides whether this product may show it. A fetched item goes through
 * fetchNewsItem, a cached one through loadFromPropertySet; both must be followed by
 * fetchNewsPicture, which alone sets the complete flag. makePictureButton depends on that flag and
 * yields nothing before it is set. The item's name comes from its address and not from its
 * identifier.
 */
#include "SxNewsObject.h"
#include "OnlineContent.h"
#include "SxNewsControllerCallback.h"
#include "foundation/SxPropertySet.h"
#include "foundation/SxXmlReader.h"
#include "ui/SxImageButton.h"
#include <cstdlib>

SxNewsObject::SxNewsObject (const juce::String& itemAddress, SxNewsControllerCallback* callbackToUse,
                            SxNewsController* /*owner*/)
    : callback (callbackToUse), address (itemAddress)
{
}

SxNewsObject::~SxNewsObject() = default;

void SxNewsObject::buttonClicked (juce::Button*)
{
    if (callback != nullptr)
        callback->openURL (link);
}

juce::String SxNewsObject::rawNameOf (const juce::String& itemAddress)
{
    const auto trimmed = itemAddress.trimCharactersAtEnd ("/");
    // Without a slash lastIndexOfChar gives -1, so the segment starts at 0 and is the whole text.
    // "news/42.item/" loses its last slash, becomes "42.item" and ends as "42".
    const auto segment = trimmed.substring (trimmed.lastIndexOfChar ('/') + 1);
    const int dot = segment.lastIndexOfChar ('.');
    return dot >= 0 ? segment.substring (0, dot) : segment;
}

juce::String SxNewsObject::nameOf (const juce::String& itemAddress)
{
    return onlinecontent::safeFileName (rawNameOf (itemAddress));
}

int SxNewsObject::numericNameOf (const juce::String& itemAddress)
{
    // atoi's overflow is undefined; strtol clamps and the clamp is narrowed here.
    const auto value = std::strtol (rawNameOf (itemAddress).toRawUTF8(), nullptr, 10);
    // "42-spring" gives 42 and "spring" gives 0. The clamp matters where long is wider than int.
    return (int) juce::jlimit ((long) std::numeric_limits<int>::min(), (long) std::numeric_limits<int>::max(), value);
}

void SxNewsObject::fetchNewsItem (const SxDownload::KeepGoing& keepGoing)
{
    if (address.isEmpty())
        return;

    const auto xml = parseUntrustedXml (onlinecontent::downloadText (address, keepGoing));

    // A failed download or unreadable text leaves the fields as they were; a new item then has no
    // picture address and is not eligible.
    if (xml == nullptr)
        return;

    SxPropertySet set;
    set.loadFromPlist (*xml);
    identifier = set.getIntValue ("newsID", 0);
    pictureAddress = set.getValue ("imageURL");
    link = set.getValue ("navigateToURL");
    blacklistText = set.getValue ("blacklistString");
    whitelistText = set.getValue ("whitelistString");
}

void SxNewsObject::fetchNewsPicture (const SxDownload::KeepGoing& keepGoing)
{
    // Cleared first, so an item that is not eligible, or whose download fails, does not stay
    // complete from an earlier call.
    complete = false;

    if (! isEligible())
        return;

    // A picture decoded from the cache is kept, and nothing is downloaded for it.
    if (! onlinecontent::hasPicture (picture) && pictureAddress.isNotEmpty())
        picture = onlinecontent::downloadPicture (pictureAddress, keepGoing);

    complete = onlinecontent::hasPicture (picture);
}

SxImageButton* SxNewsObject::makePictureButton()
{
    // Made once; later calls return the same button, which this item owns.
    if (pictureButton == nullptr && complete)
        pictureButton = onlinecontent::makePictureButton (picture, this);

    return pictureButton.get();
}

bool SxNewsObject::isBlacklisted() const
{
    return onlinecontent::matchesProduct (onlinecontent::splitListEntries (blacklistText));
}

bool SxNewsObject::isWhitelisted() const
{
    const auto entries = onlinecontent::splitListEntries (whitelistText);
    // An empty whitelist admits every product, while a filled one must match.
    return entries.isEmpty() || onlinecontent::matchesProduct (entries);
}

bool SxNewsObject::isEligible() const
{
    // The blacklist wins: a product named in both lists does not get the item.
    return ! isBlacklisted() && isWhitelisted() && address.isNotEmpty() && pictureAddress.isNotEmpty();
}

void SxNewsObject::toPropertySet (SxPropertySet& set) const
{
    set.setValue ("newsID", juce::String (identifier));
    set.setValue ("blacklistString", blacklistText);
    set.setValue ("whitelistString", whitelistText);
    // The fetched list does not carry the item's own address, so it is stored here; the name and
    // the eligibility of a reloaded item depend on it.
    set.setValue ("newsURL", address);
    set.setValue ("imageURL", pictureAddress);
    set.setValue ("navigateToURL", link);

    if (picture.getWidth() >= 1 && picture.getHeight() >= 1)
        set.setValue ("image", onlinecontent::encodePictureAsBase64Jpeg (picture));
}

void SxNewsObject::loadFromPropertySet (const SxPropertySet& set)
{
    identifier = set.getIntValue ("newsID", 0);
    blacklistText = set.getValue ("blacklistString");
    whitelistText = set.getValue ("whitelistString");
    address = set.getValue ("newsURL");
    pictureAddress = set.getValue ("imageURL");
    link = set.getValue ("navigateToURL");

    if (! isEligible())
        return;

    // Without a stored image or a positive identifier the picture stays empty, and a later
    // fetchNewsPicture would have to download it.
    if (! set.containsKey ("image") || identifier <= 0)
        return;

    picture = onlinecontent::decodeBase64Picture (set.getValue ("image"));
}
