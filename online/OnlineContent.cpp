/*
 * Supplies notices and news with folders, flag files, feed texts and pictures. Downloads and file
 * reads pass a size limit along, and pictures from the network and from cached text both end in
 * decodePicture(), so the same limits hold for either. Flags are changed by reading the whole
 * property set, altering it and writing it back. Failures come back as false, an empty text or a
 * null image, without a reason.
 */
#include "OnlineContent.h"
#include "foundation/AtomicFileWriter.h"
#include "foundation/SxPropertySet.h"
#include "maincomponent/GenericAppComponent.h"
#include "platform/ImageFileReader.h"
#include "platform/SxProductFolders.h"
#include "foundation/UntrustedFileInputStream.h"
#include "ui/SxImageButton.h"

namespace
{
    juce::String productFolderName()
    {
        // The name becomes a single folder level, so it goes through safeFileName(); a fixed name
        // stands in while there is no application component.
        auto* app = getAppComponent();
        return onlinecontent::safeFileName (app != nullptr ? app->getProductName() : juce::String ("Lumivale"));
    }
}

namespace onlinecontent
{
    juce::File getProductFolder()
    {
        return SxProductFolders::getUserConfigFolder().getChildFile (productFolderName());
    }

    juce::File getProductCacheFolder()
    {
        return SxProductFolders::getUserCacheFolder().getChildFile (productFolderName());
    }

    juce::String safeFileName (const juce::String& name)
    {
        juce::String safe;

        // The ASCII test is needed because isLetterOrDigit() accepts accented and other foreign
        // letters too. For example, "a b/é.png" becomes "a_b__.png".
        for (auto c : name)
            safe << ((c < 128 && juce::CharacterFunctions::isLetterOrDigit (c)) || c == '-' || c == '_' || c == '.'
                         ? c : (juce::juce_wchar) '_');

        // Replaces the leading dot instead of dropping it: ".." becomes "_.", which no longer
        // means the parent folder.
        while (safe.startsWithChar ('.'))
            safe = "_" + safe.substring (1);

        // Names that differ only in replaced characters or beyond the 100th come out the same, so
        // callers can't count on distinct files for distinct names.
        safe = safe.substring (0, 100);
        return safe.isEmpty() ? juce::String ("_") : safe;
    }

    juce::StringArray splitListEntries (const juce::String& text)
    {
        juce::StringArray entries;

        if (text.isNotEmpty())
        {
            entries.addTokens (text, ",", {});
            entries.trim();
        }

        return entries;
    }

    bool matchesProduct (const juce::StringArray& entries)
    {
        auto* app = getAppComponent();
        const auto identifier = (app != nullptr ? app->getBundleIdentifier() : juce::String()).toLowerCase().trim();

        // This is a substring test: the entry "com.maker" also takes in "com.maker.app", so a
        // short entry can reach several products.
        for (const auto& entry : entries)
            if (identifier.contains (entry.toLowerCase().trim()))
                return true;

        return false;
    }

    bool readPropertySetFile (const juce::File& file, SxPropertySet& set)
    {
        set.clear();
        juce::MemoryBlock bytes;

        if (UntrustedFileInputStream::readWhole (file, maximumCacheFileBytes, bytes).isNotEmpty())
            return false;

        if (! set.loadFromXmlString (bytes.toString()))
        {
            // Clears whatever a failed load may have left, so that false comes with an empty set
            // here as well.
            set.clear();
            return false;
        }

        return true;
    }

    bool writePropertySetFile (const juce::File& file, const SxPropertySet& set)
    {
        // createDirectory() also succeeds when the folder is already there, so only a folder that
        // can't be made ends the write.
        if (! file.getParentDirectory().createDirectory())
            return false;

        auto format = juce::XmlElement::TextFormat();
        format.customEncoding = "UTF-8";
        format.lineWrapLength = 60;

        juce::MemoryOutputStream text;
        set.createXml ("plist")->writeTo (text, format);

        return AtomicFileWriter::writeBytes (file, text.getData(), text.getDataSize()).isEmpty();
    }

    bool isFlagSet (const juce::File& file, const juce::String& key)
    {
        SxPropertySet set;
        // A file that can't be read counts as a flag not set.
        return readPropertySetFile (file, set) && set.getBoolValue (key, false);
    }

    bool setFlags (const juce::File& file, const juce::StringArray& keys)
    {
        SxPropertySet set;
        // The answer is left unchecked: a missing or unreadable file gives an empty set, and the
        // write below then starts the file anew with just these flags.
        readPropertySetFile (file, set);

        // The image-count keys are the writer's own; they are written afresh.
        set.removeValue ("propertyImageCount");
        set.removeValue ("propertyAlphaImageCount");

        for (const auto& key : keys)
            if (key.isNotEmpty())
                set.setValue (key, "1");

        return writePropertySetFile (file, set);
    }

    juce::String downloadText (const juce::String& address, const SxDownload::KeepGoing& keepGoing)
    {
        juce::MemoryBlock bytes;

        if (! SxDownload::fetch (address, maximumTextBytes, bytes, keepGoing))
            return {};

        return bytes.toString();
    }

    juce::Image downloadPicture (const juce::String& address, const SxDownload::KeepGoing& keepGoing)
    {
        juce::MemoryBlock bytes;

        if (! SxDownload::fetch (address, maximumPictureBytes, bytes, keepGoing))
            return {};

        return decodePicture (bytes.getData(), bytes.getSize());
    }

    juce::Image decodePicture (const void* data, size_t size)
    {
        if (data == nullptr || size == 0)
            return {};

        PictureLimits limits;
        // The pixel limit follows from the side: 4096 times 4096 is 16777216, which only a square
        // picture of the largest side reaches.
        limits.maxSide = maximumPictureSide;
        limits.maxPixels = (juce::int64) maximumPictureSide * maximumPictureSide;

        const auto decoded = ImageFileReader::readPicture (data, size, limits);

        // A picture that was cut short is refused like one that can't be decoded, so callers get a
        // whole picture or a null one.
        if (! decoded.isValid() || decoded.truncated)
            return {};

        return decoded.image->createJuceImage();
    }

    juce::String encodePictureAsBase64Jpeg (const juce::Image& picture)
    {
        if (picture.getWidth() < 1 || picture.getHeight() < 1)
            return {};

        // Only a starting size, a quarter of a byte for each pixel: 800 by 600 reserves 120000
        // bytes, and the stream grows if the JPEG needs more.
        juce::MemoryOutputStream jpeg ((size_t) picture.getWidth() * (size_t) picture.getHeight() / 4);
        juce::JPEGImageFormat format;
        format.setQuality (0.8f);

        if (! format.writeImageToStream (picture, jpeg))
            return {};

        return jpeg.getMemoryBlock().toBase64Encoding();
    }

    juce::Image decodeBase64Picture (const juce::String& text)
    {
        // Limits the text by its count of characters before anything is parsed or allocated from
        // it.
        if (text.isEmpty() || (size_t) text.length() > (size_t) maximumCacheFileBytes)
            return {};

        // JUCE's form is "<size>.<characters>"; it allocates the stated size
        // as it stands and writes every character's bits without a bounds
        // check, so the count of characters must be exactly what the size needs.
        const int dot = text.indexOfChar ('.');
        const auto statedSize = text.substring (0, dot).getLargeIntValue();
        const auto characters = (juce::int64) (text.length() - dot - 1);

        // Each character carries 6 bits, rounded up: 10 bytes are 80 bits, and (80 + 5) / 6 gives
        // 14, so "10." must be followed by exactly 14 characters. A text with no dot has dot at -1
        // and is refused here too.
        if (dot <= 0 || statedSize <= 0 || (statedSize * 8 + 5) / 6 != characters)
            return {};

        juce::MemoryBlock bytes;

        if (! bytes.fromBase64Encoding (text))
            return {};

        return decodePicture (bytes.getData(), bytes.getSize());
    }

    std::unique_ptr<SxImageButton> makePictureButton (const juce::Image& picture, juce::Button::Listener* listener)
    {
        auto button = std::make_unique<SxImageButton> ("mainImageButton");
        button->setImages (false, true, true,
                           picture, 1.0f, juce::Colours::transparentBlack,
                           picture, 1.0f, juce::Colours::transparentBlack,
                           picture, 1.0f, juce::Colours::transparentBlack, 0.0f);
        // The button keeps a plain pointer to the listener, which must outlive the button or be
        // removed from it first.
        button->addListener (listener);
        return button;
    }
}
