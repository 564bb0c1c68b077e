#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "platform/SxDownload.h"

class SxImageButton;
class SxPropertySet;

// What the notices and the news share: the product's folder, the files they
// keep there, the product tests of their black- and whitelists, and
// downloads of feeds and pictures. Everything that arrives from the maker's
// server is untrusted: sizes are capped and names become safe file names.
namespace onlinecontent
{
    // A feed, list or item is text; anything larger is not one of ours.
    constexpr size_t maximumTextBytes = 256 * 1024;
    constexpr size_t maximumPictureBytes = 8 * 1024 * 1024;
    // A cached item holds its picture as base-64 JPEG text.
    constexpr juce::int64 maximumCacheFileBytes = 16 * 1024 * 1024;
    // Larger than any notice or news picture the call-outs show.
    constexpr int maximumPictureSide = 4096;

    // <configuration folder>/<product name>: the folder of the notice and
    // news files.
    juce::File getProductFolder();

    // <cache folder>/<product name>: the folder of what is only a copy of
    // the server's (the news).
    juce::File getProductCacheFolder();

    // A name from outside made into one plain file name: letters, digits,
    // "-", "_" and "." only (others become "_"), no leading dot, at most 100
    // characters; "_" when nothing is left.
    juce::String safeFileName (const juce::String& name);

    // A comma-separated list text split into its trimmed entries; empty
    // entries stay. No entries for an empty text.
    juce::StringArray splitListEntries (const juce::String& text);

    // Whether the product's bundle identifier (lower case, trimmed) contains
    // one of the entries (lower case, trimmed); an empty entry matches every
    // identifier.
    bool matchesProduct (const juce::StringArray& entries);

    // A property-set file (its XML form); false and an empty set when it is
    // missing, too large or not a property set.
    bool readPropertySetFile (const juce::File& file, SxPropertySet& set);

    // Writes the set's XML form (UTF-8, line width 60) in place of the file,
    // through a temporary file beside it; creates the folder when missing.
    bool writePropertySetFile (const juce::File& file, const SxPropertySet& set);

    // Whether the boolean value of key in the property-set file is true.
    bool isFlagSet (const juce::File& file, const juce::String& key);

    // Sets each key of the property-set file to true ("1"), keeping the rest.
    bool setFlags (const juce::File& file, const juce::StringArray& keys);

    // The downloaded text; empty when the download failed.
    juce::String downloadText (const juce::String& address, const SxDownload::KeepGoing& keepGoing = {});

    // The picture at the address, decoded by our own readers; null when it
    // cannot be downloaded or decoded.
    juce::Image downloadPicture (const juce::String& address, const SxDownload::KeepGoing& keepGoing = {});

    // A picture from bytes of any format our readers know; null otherwise.
    juce::Image decodePicture (const void* data, size_t size);

    // The picture as JPEG bytes (quality 0.8) in JUCE's memory-block
    // base-64 text, and back.
    juce::String encodePictureAsBase64Jpeg (const juce::Image& picture);
    juce::Image decodeBase64Picture (const juce::String& text);

    // The picture button of a notice or a news item: "mainImageButton",
    // the picture in every state, rescaled with the button, proportions kept.
    std::unique_ptr<SxImageButton> makePictureButton (const juce::Image& picture, juce::Button::Listener* listener);

    // Whether the picture has a size (JUCE's null image has none).
    inline bool hasPicture (const juce::Image& picture)   { return picture.getWidth() != 0 || picture.getHeight() != 0; }
}
