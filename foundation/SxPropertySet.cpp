/*
 * Holds text properties together with lists of images, alpha images and child sets; text and
 * images go to and from plist-shaped XML, text alone to and from a binary stream. Each list runs
 * parallel to an array of paths or names, so both must grow together. loadFromPlist only notes an
 * image's stored text; getImage or getAlphaImage decodes it on first request, and createXml writes
 * text not yet decoded back unchanged. An entry holding an image owns one count of it, given back
 * in releaseLists.
 */
#include "SxPropertySet.h"
#include "SxImageRgbaBytes.h"
#include "SxImageAlphaByte.h"
#include "SxImageStoredForms.h"
#include "SxText.h"
#include "SxXmlReader.h"
#include <algorithm>
#include <cstring>
#include <unordered_set>

SxPropertySet::SxPropertySet()
    : juce::PropertySet (false)
{
}

SxPropertySet::SxPropertySet (const SxPropertySet& other)
    : juce::PropertySet (other)
{
    copyListsFrom (other);
}

SxPropertySet& SxPropertySet::operator= (const SxPropertySet& other)
{
    // Without this test releaseLists would empty the very lists about to be copied.
    if (this == &other)
        return *this;

    releaseLists();
    copyListsFrom (other);
    // The text goes last: the base assignment calls propertyChanged(), which then finds the lists
    // already replaced.
    juce::PropertySet::operator= (other);
    return *this;
}

SxPropertySet::~SxPropertySet()
{
    releaseLists();
}

// Assigning the vectors copies bare pointers, so the counts are taken first by hand. The lists
// here are overwritten, so they must hold no images on entry. Pending entries are copied with
// their text, and each copy decodes its own.
void SxPropertySet::copyListsFrom (const SxPropertySet& other)
{
    for (auto& entry : other.images)
        if (entry.image != nullptr)
            entry.image->retain();
    images = other.images;
    imagePaths = other.imagePaths;

    for (auto& entry : other.alphaImages)
        if (entry.image != nullptr)
            entry.image->retain();
    alphaImages = other.alphaImages;
    alphaImagePaths = other.alphaImagePaths;

    childSets = other.childSets;
    childSetNames = other.childSetNames;
}

// Clearing the vectors would drop the pointers without giving back their counts, so each image is
// released first; one that others still hold lives on.
void SxPropertySet::releaseLists()
{
    for (auto& entry : images)
        releaseAndClear (entry.image);
    for (auto& entry : alphaImages)
        releaseAndClear (entry.image);

    images.clear();
    imagePaths.clear();
    alphaImages.clear();
    alphaImagePaths.clear();
    childSets.clear();
    childSetNames.clear();
}

void SxPropertySet::setInt (juce::StringRef key, int value)          { juce::PropertySet::setValue (key, juce::String (value)); }

// Negative zero is written as "0": the reader takes "-0" back as 0, and a value
// must read back as the one written.
void SxPropertySet::setFloat (juce::StringRef key, float value)
{
    juce::PropertySet::setValue (key, juce::String (value == 0.0f ? 0.0 : (double) value));
}

void SxPropertySet::setBool (juce::StringRef key, bool value)        { juce::PropertySet::setValue (key, juce::String (value ? "1" : "0")); }
void SxPropertySet::setString (juce::StringRef key, const juce::String& value) { juce::PropertySet::setValue (key, value); }

// A null element is stored as empty text. Text written here is read back by getXmlValue.
void SxPropertySet::setValue (juce::StringRef key, const juce::XmlElement* xml)
{
    juce::PropertySet::setValue (key, xml == nullptr ? juce::String()
                                                    : xml->toString (juce::XmlElement::TextFormat().singleLine()));
}

float SxPropertySet::getFloatValue (juce::StringRef key, float defaultValue) const
{
    return (float) getDoubleValue (key, (double) defaultValue);
}

// The set takes a count of its own, so the caller keeps the one it had. A path already listed is
// left with its first image.
void SxPropertySet::addImage (SxImageRgbaBytes* image, const juce::String& path)
{
    if (image == nullptr || imagePaths.contains (path))
        return;

    image->retain();
    images.push_back ({ image, {}, false });
    imagePaths.add (path);
}

void SxPropertySet::addAlphaImage (SxImageAlphaByte* image, const juce::String& path)
{
    if (image == nullptr || alphaImagePaths.contains (path))
        return;

    image->retain();
    alphaImages.push_back ({ image, {}, false });
    alphaImagePaths.add (path);
}

// The set is stored as a copy, so later changes to the caller's do not reach it; a name already
// used keeps its first set.
void SxPropertySet::addChildSet (const SxPropertySet& set, const juce::String& name)
{
    if (childSetNames.contains (name))
        return;

    childSets.push_back (set);
    childSetNames.add (name);
}

namespace
{
    // An entry read from a file starts pending with text only. A good decode leaves the image and
    // drops the text; a failed one leaves null and keeps the text, so createXml can still write
    // it.
    template <class Entry, class Decoder>
    auto* decodePendingImage (Entry& entry, Decoder decode)
    {
        if (entry.pending)
        {
            entry.image = decode (entry.storedText);
            // Cleared even on failure, so bad data is not decoded again on each call.
            entry.pending = false;

            // Kept only while it is the one copy of the image: a set written
            // again carries the data it was read with.
            if (entry.image != nullptr)
                entry.storedText = {};
        }

        return entry.image;
    }
}

// The index is not checked and must lie within the list. The lock keeps two callers from decoding
// one entry at once. No count is added for the caller, who must retain the image to keep it beyond
// the set's own hold.
SxImageRgbaBytes* SxPropertySet::getImage (int index) const
{
    const juce::ScopedLock sl (getLock());
    return decodePendingImage (images[(size_t) index], readImageFromStoredText);
}

SxImageAlphaByte* SxPropertySet::getAlphaImage (int index) const
{
    const juce::ScopedLock sl (getLock());
    return decodePendingImage (alphaImages[(size_t) index], readAlphaImageFromStoredText);
}

SxPropertySet SxPropertySet::getChildSet (const juce::String& name) const
{
    const int index = childSetNames.indexOf (name);
    return index >= 0 ? childSets[(size_t) index] : SxPropertySet();
}

std::unique_ptr<juce::XmlElement> SxPropertySet::createXml (const juce::String&) const
{
    // The image keys are put into a copy, so the set itself does not gain them. A loaded set may
    // already have count and data keys, which are overwritten in the copy.
    SxPropertySet copy (*this);

    // An image not asked for since it was read is written as it was stored.
    const auto writeEntry = [&copy] (auto& entry, const juce::String& prefix)
    {
        if (entry.image != nullptr)
            entry.image->writeImageToDictionary (copy, prefix, false);
        else
            copy.setString (prefix + "_data", entry.storedText);
    };

    copy.setInt ("propertyImageCount", (int) images.size());
    for (size_t i = 0; i < images.size(); ++i)
    {
        writeEntry (images[i], "propertyImage" + juce::String ((int) i));
        copy.setString ("propertyPath" + juce::String ((int) i), imagePaths[(int) i]);
    }

    copy.setInt ("propertyAlphaImageCount", (int) alphaImages.size());
    for (size_t i = 0; i < alphaImages.size(); ++i)
    {
        writeEntry (alphaImages[i], "propertyAlphaImage" + juce::String ((int) i));
        copy.setString ("propertyAlphaPath" + juce::String ((int) i), alphaImagePaths[(int) i]);
    }

    const juce::ScopedLock sl (getLock());

    auto root = std::make_unique<juce::XmlElement> ("plist");
    auto* dict = root->createNewChildElement ("dict");
    auto& props = copy.getAllProperties();

    // From the back, each put in front: JUCE's append walks the whole list.
    for (int i = props.size(); --i >= 0;)
    {
        // The value goes in before its key because each is put in front: two pairs a and b end as
        // key a, value a, key b, value b.
        auto* value = new juce::XmlElement ("string");
        value->addTextElement (props.getAllValues()[i]);
        dict->prependChildElement (value);

        auto* key = new juce::XmlElement ("key");
        key->addTextElement (props.getAllKeys()[i]);
        dict->prependChildElement (key);
    }

    return root;
}

namespace
{
    // JUCE's StringPairArray::set looks for its key among all the keys before
    // it, so a file of n keys would cost n * n / 2 comparisons. Files are read
    // through this instead: one hash lookup a key, with set's order and its
    // "a repeated key keeps its place and takes the last value".
    class LinearPairAppender
    {
    public:
        // Keeps references to the arrays, so nothing else may add or remove keys while it is in
        // use, or the positions go stale. Keys already present are indexed, so new values can
        // replace theirs.
        explicit LinearPairAppender (juce::StringPairArray& pairs)
            // The arrays are the pairs' own members, not const objects.
            : keys (const_cast<juce::StringArray&> (pairs.getAllKeys())),
              values (const_cast<juce::StringArray&> (pairs.getAllValues()))
        {
            positions.reserve ((size_t) keys.size());

            for (int i = 0; i < keys.size(); ++i)
                positions.emplace (keys[i], i);
        }

        void set (const juce::String& key, const juce::String& value)
        {
            // emplace changes nothing when the key exists and hands back its old position. Setting
            // a=1, b=2, a=3 leaves a=3, b=2.
            const auto placed = positions.emplace (key, keys.size());

            if (placed.second)
            {
                keys.add (key);
                values.add (value);
            }
            else
            {
                values.getReference (placed.first->second) = value;
            }
        }

        // Drops the given keys in one pass.
        void removeAll (const std::unordered_map<juce::String, int>& unwanted)
        {
            if (unwanted.empty())
                return;

            juce::StringArray keptKeys, keptValues;

            for (int i = 0; i < keys.size(); ++i)
            {
                if (unwanted.count (keys[i]) == 0)
                {
                    keptKeys.add (keys[i]);
                    keptValues.add (values[i]);
                }
            }

            keys.swapWith (keptKeys);
            values.swapWith (keptValues);
            // Positions behind a dropped key have shifted: without b, the c in a, b, c moves from
            // 2 to 1.
            positions.clear();

            for (int i = 0; i < keys.size(); ++i)
                positions.emplace (keys[i], i);
        }

        const std::unordered_map<juce::String, int>& getPositions() const noexcept { return positions; }

    private:
        juce::StringArray& keys;
        juce::StringArray& values;
        std::unordered_map<juce::String, int> positions;
    };
}

void SxPropertySet::loadFromPlist (const juce::XmlElement& root)
{
    const juce::ScopedLock sl (getLock());

    clear();
    auto& props = getAllProperties();
    LinearPairAppender appender (props);

    // Element names are not looked at: the first child is taken as the dictionary and its children
    // as key, value, key, value. A last key without a value gets empty text.
    if (auto* dict = root.getFirstChildElement())
    {
        for (auto* keyElement = dict->getFirstChildElement(); keyElement != nullptr;)
        {
            auto* valueElement = keyElement->getNextElement();
            appender.set (keyElement->getAllSubText(),
                          valueElement != nullptr ? valueElement->getAllSubText() : juce::String());

            keyElement = valueElement != nullptr ? valueElement->getNextElement() : nullptr;
        }
    }

    // Images are listed now and decoded when asked for; their path keys are consumed.
    std::unordered_map<juce::String, int> pathKeys;

    const auto valueOf = [&] (const juce::String& key) -> juce::String
    {
        const auto found = appender.getPositions().find (key);
        return found != appender.getPositions().end() ? props.getAllValues()[found->second] : juce::String();
    };

    const auto listStoredImages = [&] (const char* countKey, const char* dataPrefix, const char* pathPrefix,
                                       auto& entries, juce::StringArray& paths)
    {
        // Counts come from files: every listed image needs at least its data key,
        // so no honest count exceeds the number of properties.
        const int count = juce::jlimit (0, props.size(), getIntValue (countKey, 0));
        std::unordered_set<juce::String> seenPaths;

        // A stated 2000000000 in a file of 10 properties gives at most 10 rounds.
        for (int i = 0; i < count; ++i)
        {
            const auto pathKey = pathPrefix + juce::String (i);
            const auto stored = valueOf (dataPrefix + juce::String (i) + "_data");
            const auto path = valueOf (pathKey);

            // An entry without data does not claim its path, since the test on the text comes
            // first. Skipped entries leave no gap: with 0 kept and 1 empty, 2 is added right after
            // 0 in both lists.
            if (stored.isNotEmpty() && seenPaths.insert (path).second)
            {
                entries.push_back ({ nullptr, stored, true });
                paths.add (path);
            }

            pathKeys.emplace (pathKey, 0);
        }
    };

    listStoredImages ("propertyImageCount", "propertyImage", "propertyPath", images, imagePaths);
    listStoredImages ("propertyAlphaImageCount", "propertyAlphaImage", "propertyAlphaPath", alphaImages, alphaImagePaths);

    // Both lists are read by now, so one pass removes the path keys of both. Count and data keys
    // stay as ordinary properties.
    appender.removeAll (pathKeys);

    // The appender wrote past PropertySet's own setters, so the change has to be announced here.
    if (props.size() > 0)
        propertyChanged();
}

// Layout: a 32-bit count, then each key and value as UTF-8 with a zero byte after it; the single
// pair a=1 takes 4 + 2 + 2 = 8 bytes. Image and child lists are not written.
void SxPropertySet::saveToStream (juce::OutputStream& stream) const
{
    auto& props = getAllProperties();
    stream.writeInt (props.size());

    for (int i = 0; i < props.size(); ++i)
    {
        const auto& key = props.getAllKeys()[i];
        const auto& value = props.getAllValues()[i];
        stream.write (key.toRawUTF8(), key.getNumBytesAsUTF8());
        stream.writeByte (0);
        stream.write (value.toRawUTF8(), value.getNumBytesAsUTF8());
        stream.writeByte (0);
    }
}

namespace
{
    // Reads ahead through its own buffer so multi-megabyte values are found
    // with one scan instead of a virtual call per byte. The source is put back
    // at the first unread byte when it can seek.
    class ZeroTerminatedReader
    {
    public:
        ZeroTerminatedReader (juce::InputStream& s, int size)
            : source (s), startPosition (s.getPosition()), bufferSize (size)
        {
            buffer.allocate ((size_t) bufferSize, false);
        }

        ~ZeroTerminatedReader()
        {
            // Started at 100 with 10 bytes consumed of a full buffer, the source goes back to 110.
            // With nothing left in the buffer it already stands at the right place.
            if (end > pos)
                source.setPosition (startPosition + consumed);
        }

        // Refills the buffer as a side effect, so a false result means buffer[pos] can be read.
        bool isExhausted()
        {
            return pos >= end && ! refill();
        }

        bool readInt32 (int32_t& value)
        {
            uint8_t bytes[4];

            // Taken byte by byte because the four may lie across two buffer fills.
            for (auto& b : bytes)
            {
                if (isExhausted())
                    return false;
                b = buffer[(size_t) pos++];
                ++consumed;
            }

            value = (int32_t) juce::ByteOrder::littleEndianInt (bytes);
            return true;
        }

        // Text that runs past the buffer is gathered in pieces until its zero or the end of the
        // source; a missing last zero still gives the text so far. growthStep must be above 0,
        // since it divides.
        juce::String readString (int growthStep)
        {
            juce::MemoryBlock collected;
            size_t used = 0;

            while (! isExhausted())
            {
                const auto* start = buffer.get() + pos;
                const auto* zero = static_cast<const uint8_t*> (std::memchr (start, 0, (size_t) (end - pos)));
                const int take = zero != nullptr ? (int) (zero - start) : end - pos;

                if (zero != nullptr && used == 0)
                {
                    // The whole string is in the buffer: take it from there.
                    auto s = stringFromUntrustedUTF8 (reinterpret_cast<const char*> (start), (size_t) take);
                    pos += take + 1;
                    consumed += take + 1;
                    return s;
                }

                // Rounds up past the need: 5000 bytes with a step of 4096 gives (5000 / 4096 + 1)
                // * 4096 = 8192.
                if (used + (size_t) take > collected.getSize())
                    collected.setSize (((used + (size_t) take) / (size_t) growthStep + 1) * (size_t) growthStep);

                std::memcpy (static_cast<uint8_t*> (collected.getData()) + used, start, (size_t) take);
                used += (size_t) take;
                pos += take;
                consumed += take;

                if (zero != nullptr)
                {
                    ++pos;
                    ++consumed;
                    break;
                }
            }

            return stringFromUntrustedUTF8 (static_cast<const char*> (collected.getData()), used);
        }

    private:
        // Overwrites the buffer, so it may run only when the bytes in it are all consumed. A read
        // error counts as the end.
        bool refill()
        {
            pos = 0;
            end = source.read (buffer.get(), bufferSize);
            if (end < 0)
                end = 0;
            return end > 0;
        }

        juce::InputStream& source;
        const juce::int64 startPosition;
        const int bufferSize;
        juce::HeapBlock<uint8_t> buffer;
        int pos = 0, end = 0;
        juce::int64 consumed = 0;
    };
}

// Adds to what the set holds: a key already there takes the new value. The count is only an upper
// limit, as the loop stops when the data runs out.
void SxPropertySet::loadFromStream (juce::InputStream& stream)
{
    ZeroTerminatedReader reader (stream, streamBufferSize);

    int32_t count = 0;
    if (! reader.readInt32 (count) || count <= 0)
        return;

    const juce::ScopedLock sl (getLock());
    LinearPairAppender appender (getAllProperties());

    for (int32_t i = 0; i < count; ++i)
    {
        if (reader.isExhausted())
            break;

        const auto key = reader.readString (streamBufferSize);
        // The value is read even when the key is empty, so that the next pair starts at the right
        // byte.
        const auto value = reader.readString (streamBufferSize);

        if (key.isNotEmpty())
            appender.set (key, value);
    }
}

juce::String SxPropertySet::toXmlString() const
{
    return createXml ("plist")->toString (juce::XmlElement::TextFormat().singleLine());
}

std::unique_ptr<juce::XmlElement> SxPropertySet::getXmlValue (juce::StringRef key) const
{
    return parseUntrustedXml (getValue (key));
}

bool SxPropertySet::loadFromXmlString (const juce::String& text)
{
    auto xml = parseUntrustedXml (text);

    // Text that does not parse leaves the set as it was.
    if (xml == nullptr)
        return false;

    loadFromPlist (*xml);
    return true;
}

// One number sets both the buffer size and the growth step; 0 or less becomes 1. A stream that can
// seek is left just behind the zero.
juce::String readStringWithGrowth (juce::InputStream& stream, int growthStep)
{
    ZeroTerminatedReader reader (stream, juce::jmax (1, growthStep));
    return reader.readString (juce::jmax (1, growthStep));
}
