/*
 * Checks a set of text properties in its two stored forms, XML and binary, together with the
 * images and child sets it can hold. The helpers turn a set into bytes and back, so that results
 * can be compared with byte lists written by hand. The forms differ in two ways the tests pin
 * down: an XML load replaces what the set held, while a binary load merges into it, and images go
 * into the XML form. Images are counted by reference, so the tests that create one also release
 * their own reference.
 */
#include <gtest/gtest.h>
#include "foundation/SxPropertySet.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxImageAlphaByte.h"

namespace
{
    juce::MemoryBlock bytes (std::initializer_list<int> values)
    {
        juce::MemoryBlock block;
        // Copies the first byte of each int, which is the low one on a little-endian machine;
        // values must fit in one byte.
        for (int v : values)
            block.append (&v, 1);
        return block;
    }

    juce::MemoryBlock binaryForm (const SxPropertySet& set)
    {
        juce::MemoryOutputStream out;
        set.saveToStream (out);
        return out.getMemoryBlock();
    }

    SxPropertySet loadBinary (const juce::MemoryBlock& block)
    {
        SxPropertySet set;
        // The stream reads the block in place without a copy, so the block has to outlive it, as
        // it does here.
        juce::MemoryInputStream in (block, false);
        set.loadFromStream (in);
        return set;
    }

    // The keys come in stored order, so comparing the list checks order as well as content.
    juce::StringArray keysOf (const SxPropertySet& set)
    {
        return set.getAllProperties().getAllKeys();
    }
}

TEST (PropertySet, FloatsUseSixSignificantDigits)
{
    // 1234567 keeps only six digits and comes back as 1234570, so larger or finer values do not
    // survive exactly. Negative zero is written without its sign.
    const std::pair<float, const char*> cases[] = {
        { 0.5f, "0.5" }, { 1000.0f, "1000" }, { 1.0f / 3.0f, "0.333333" },
        { 1234567.0f, "1.23457e+06" }, { 0.00001f, "1e-05" }, { -2.25f, "-2.25" }, { 0.0f, "0" }, { -0.0f, "0" },
    };

    for (auto& [value, text] : cases)
    {
        SxPropertySet set;
        set.setFloat ("v", value);
        EXPECT_EQ (set.getValue ("v"), juce::String (text)) << value;
    }
}

TEST (PropertySet, TypedSettersAndGetters)
{
    SxPropertySet set;
    set.setInt ("i", -42);
    set.setBool ("b", true);
    set.setBool ("c", false);
    set.setString ("s", "text");

    EXPECT_EQ (set.getValue ("i"), "-42");
    EXPECT_EQ (set.getValue ("b"), "1");
    EXPECT_EQ (set.getValue ("c"), "0");
    EXPECT_EQ (set.getIntValue ("i"), -42);
    EXPECT_FLOAT_EQ (set.getFloatValue ("missing", 7.5f), 7.5f);
    EXPECT_TRUE (set.getBoolValue ("b"));
}

TEST (PropertySet, KeysAreCaseSensitive)
{
    // JUCE's string pair list ignores case unless told otherwise, in which case the second call
    // would overwrite the first.
    SxPropertySet set;
    set.setInt ("Count", 3);
    set.setInt ("count", 5);
    EXPECT_EQ (set.getIntValue ("Count"), 3);
    EXPECT_EQ (set.getIntValue ("count"), 5);
    EXPECT_EQ (set.getAllProperties().size(), 2);
}

TEST (PropertySet, SegmentWorkedExampleXml)
{
    SxPropertySet set;
    set.setFloat ("mPt1.x", 10.0f);
    set.setFloat ("mPt1.y", 20.5f);
    set.setFloat ("mPt2.x", 300.0f);
    set.setFloat ("mPt2.y", 1.0f / 3.0f);

    auto xml = set.createXml ("Effect");
    ASSERT_NE (xml, nullptr);
    // The root tag is "plist" although another name was passed in; readers cannot rely on that
    // name.
    EXPECT_EQ (xml->getTagName(), "plist");

    auto* dict = xml->getFirstChildElement();
    ASSERT_NE (dict, nullptr);
    EXPECT_EQ (dict->getTagName(), "dict");

    const char* expected[] = { "mPt1.x", "10", "mPt1.y", "20.5", "mPt2.x", "300", "mPt2.y", "0.333333",
                               "propertyImageCount", "0", "propertyAlphaImageCount", "0" };
    // Four properties and the two image counts make six pairs, each a key element followed by a
    // string element.
    ASSERT_EQ (dict->getNumChildElements(), 12);

    for (int i = 0; i < 12; ++i)
    {
        auto* e = dict->getChildElement (i);
        EXPECT_EQ (e->getTagName(), i % 2 == 0 ? "key" : "string");
        EXPECT_EQ (e->getAllSubText(), expected[i]);
    }
}

TEST (PropertySet, EmptySetForms)
{
    SxPropertySet set;
    // The binary form is only the four-byte pair count here, while the XML form still writes both
    // image counts, which makes four elements.
    EXPECT_EQ (binaryForm (set), bytes ({ 0, 0, 0, 0 }));
    EXPECT_EQ (set.createXml ("x")->getFirstChildElement()->getNumChildElements(), 4);
}

TEST (PropertySet, XmlTextIsByteExact)
{
    SxPropertySet set;
    set.setInt ("LayerCount", 2);
    auto xml = set.createXml ("plist");

    // Compared as text, because key order, spacing and the declaration are all part of what gets
    // stored.
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine()),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict><key>LayerCount</key><string>2</string>"
               "<key>propertyImageCount</key><string>0</string><key>propertyAlphaImageCount</key><string>0</string></dict></plist>");

    // A set nested in another keeps its XML declaration.
    SxPropertySet outer;
    outer.setValue ("EffectDictionary", xml.get());
    EXPECT_TRUE (outer.getValue ("EffectDictionary").startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

TEST (PropertySet, BinaryWorkedExample)
{
    SxPropertySet set;
    set.setInt ("LayerCount", 2);
    set.setInt ("SelectedLayer", 1);

    // A little-endian count of pairs, then each key and value closed by a zero byte: 4 + (11 + 2)
    // + (14 + 2) = 33 bytes.
    const auto expected = bytes ({ 0x02, 0, 0, 0,
                                   'L', 'a', 'y', 'e', 'r', 'C', 'o', 'u', 'n', 't', 0, '2', 0,
                                   'S', 'e', 'l', 'e', 'c', 't', 'e', 'd', 'L', 'a', 'y', 'e', 'r', 0, '1', 0 });
    EXPECT_EQ (expected.getSize(), 33u);
    EXPECT_EQ (binaryForm (set), expected);

    auto loaded = loadBinary (expected);
    EXPECT_EQ (keysOf (loaded), juce::StringArray ({ "LayerCount", "SelectedLayer" }));
    EXPECT_EQ (loaded.getValue ("SelectedLayer"), "1");
}

TEST (PropertySet, BinaryReaderToleratesDamagedStreams)
{
    // The count is an upper limit, not a promise: reading stops at the end of the data, and a
    // count of zero or below reads nothing. A pair with an empty key is dropped but still used up:
    // with a count of 2 only "a" is kept and "b" is never reached.
    struct Case { const char* what; juce::MemoryBlock data; juce::StringArray keys; };
    const Case cases[] = {
        { "count larger than the pairs", bytes ({ 3, 0, 0, 0, 'a', 0, '1', 0, 'b', 0, '2', 0 }), { "a", "b" } },
        { "count zero", bytes ({ 0, 0, 0, 0, 'a', 0, '1', 0 }), {} },
        { "count negative", bytes ({ 0xff, 0xff, 0xff, 0xff, 'a', 0, '1', 0 }), {} },
        { "short count", bytes ({ 1, 0 }), {} },
        { "empty key consumes a pair", bytes ({ 2, 0, 0, 0, 0, 'x', 0, 'a', 0, '1', 0, 'b', 0, '2', 0 }), { "a" } },
        { "value cut by the end", bytes ({ 1, 0, 0, 0, 'a', 0, '1', '2' }), { "a" } },
        { "huge count, no data", bytes ({ 0xff, 0xff, 0xff, 0x7f }), {} },
    };

    for (auto& c : cases)
        EXPECT_EQ (keysOf (loadBinary (c.data)), c.keys) << c.what;
}

TEST (PropertySet, BinaryLoadMergesInPlace)
{
    SxPropertySet set;
    set.setInt ("LayerCount", 2);

    SxPropertySet source;
    source.setInt ("LayerCount", 3);
    source.setInt ("SelectedLayer", 1);
    auto block = binaryForm (source);

    juce::MemoryInputStream in (block, false);
    set.loadFromStream (in);
    // The repeated key keeps its place and takes the new value, and the new key goes to the end.
    EXPECT_EQ (keysOf (set), juce::StringArray ({ "LayerCount", "SelectedLayer" }));
    EXPECT_EQ (set.getValue ("LayerCount"), "3");
}

TEST (PropertySet, BinaryLoadLeavesStreamAfterTheSet)
{
    SxPropertySet source;
    source.setString ("a", "1");
    juce::MemoryOutputStream out;
    source.saveToStream (out);
    out.write ("TAIL", 4);

    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    SxPropertySet set;
    set.loadFromStream (in);
    // The reader takes exactly its own pairs and no byte more, so other data can follow a set in
    // the same stream.
    EXPECT_EQ (in.readEntireStreamAsString(), "TAIL");
}

TEST (PropertySet, LargeValuesRoundTrip)
{
    SxPropertySet set;
    const juce::String big = juce::String::repeatedString ("abcdefghij", 100000); // spans several buffers
    set.setString ("big", big);
    set.setString ("after", "x");

    auto loaded = loadBinary (binaryForm (set));
    EXPECT_EQ (loaded.getValue ("big"), big);
    // The value behind the large one shows that reading goes on at the right byte.
    EXPECT_EQ (loaded.getValue ("after"), "x");
}

TEST (PropertySet, PlistReaderGoesByPosition)
{
    // Tag names do not matter: the children of the root's first element are taken in turn as key
    // and value. A last key without a value gets empty text, and a root without children is a
    // valid, empty set.
    struct Case { const char* xml; std::vector<std::pair<const char*, const char*>> pairs; };
    const Case cases[] = {
        { "<plist><dict><key>a</key><string>1</string><key>b</key></dict></plist>", { { "a", "1" }, { "b", "" } } },
        { "<x><y><k>a</k><v>1</v><k>b</k><v>2</v></y></x>", { { "a", "1" }, { "b", "2" } } },
        { "<plist><dict><key>a</key><string>1</string><key>b</key><string>2</string><key>a</key><string>3</string></dict></plist>",
          { { "a", "3" }, { "b", "2" } } },
        { "<plist/>", {} },
    };

    for (auto& c : cases)
    {
        SxPropertySet set;
        // This property must be gone afterwards, since an XML load starts from an empty set.
        set.setString ("old", "value");
        ASSERT_TRUE (set.loadFromXmlString (c.xml)) << c.xml;

        auto& props = set.getAllProperties();
        ASSERT_EQ (props.size(), (int) c.pairs.size()) << c.xml;

        for (size_t i = 0; i < c.pairs.size(); ++i)
        {
            EXPECT_EQ (props.getAllKeys()[(int) i], c.pairs[i].first);
            EXPECT_EQ (props.getAllValues()[(int) i], c.pairs[i].second);
        }
    }
}

TEST (PropertySet, ImagesTravelInTheXmlForm)
{
    auto* rgba = new SxImageRgbaBytes (3, 2);
    rgba->fill (packed::make (255, 10, 20, 30));
    auto* alpha = new SxImageAlphaByte (2, 2);
    alpha->pixels[3] = 200;

    SxPropertySet set;
    set.setString ("name", "value");
    set.addImage (rgba, "photo");
    set.addImage (rgba, "photo"); // same path: refused, not retained
    set.addAlphaImage (alpha, "mask");
    // One reference is held here and one by the set. A third would mean the refused second call
    // had kept one too, and the image would leak.
    EXPECT_EQ (rgba->getReferenceCount(), 2);
    rgba->release();
    alpha->release();

    SxPropertySet loaded;
    ASSERT_TRUE (loaded.loadFromXmlString (set.toXmlString()));
    ASSERT_EQ (loaded.getNumImages(), 1);
    ASSERT_EQ (loaded.getNumAlphaImages(), 1);
    // The loaded set is the only owner. The pointer returned is borrowed, so it is not released
    // here.
    EXPECT_EQ (loaded.getImage (0)->getReferenceCount(), 1);
    EXPECT_EQ (loaded.getImagePath (0), "photo");
    EXPECT_EQ (loaded.getAlphaImagePath (0), "mask");
    EXPECT_EQ (loaded.getImage (0)->getPixel (2, 1), packed::make (255, 10, 20, 30));
    EXPECT_EQ (loaded.getAlphaImage (0)->pixels[3], 200);

    // Counts and data keys stay after a load; path keys are consumed.
    EXPECT_TRUE (loaded.containsKey ("propertyImageCount"));
    EXPECT_TRUE (loaded.containsKey ("propertyImage0_data"));
    EXPECT_FALSE (loaded.containsKey ("propertyPath0"));

    // The count and data keys left over from the load must not be written beside the fresh ones as
    // a second image.
    auto again = loaded.createXml ("plist");
    SxPropertySet reloaded;
    reloaded.loadFromPlist (*again);
    EXPECT_EQ (reloaded.getNumImages(), 1);
    EXPECT_EQ (reloaded.getValue ("name"), "value");
}

TEST (PropertySet, HostileImageCountsAreBounded)
{
    const char* xml = "<plist><dict><key>propertyImageCount</key><string>2147483647</string>"
                      "<key>propertyAlphaImageCount</key><string>-5</string></dict></plist>";
    SxPropertySet set;
    ASSERT_TRUE (set.loadFromXmlString (xml));
    // The count is 2147483647 but no image data follows, so none are made; a negative count gives
    // none either.
    EXPECT_EQ (set.getNumImages(), 0);
    EXPECT_EQ (set.getNumAlphaImages(), 0);
}

TEST (PropertySet, CopiesShareImagesByReference)
{
    auto* image = new SxImageRgbaBytes (1, 1);
    {
        SxPropertySet a;
        a.addImage (image, "p");
        a.addChildSet (SxPropertySet(), "child");
        {
            SxPropertySet b (a);
            // One reference here, one for a and one for b. The assignment below adds a fourth.
            EXPECT_EQ (image->getReferenceCount(), 3);
            SxPropertySet c;
            c = b;
            // Assigned to itself through another name, as a caller holding a reference would.
            const auto& same = c;
            // Assigning must not clear the target before copying, or the image and the child set
            // would be lost here; the count has to stay at 4.
            c = same;
            EXPECT_EQ (image->getReferenceCount(), 4);
            EXPECT_EQ (c.getNumChildSets(), 1);
        }
        // Leaving the inner block destroys b and c, and each gives back its reference.
        EXPECT_EQ (image->getReferenceCount(), 2);
    }
    EXPECT_EQ (image->getReferenceCount(), 1);
    image->release();
}

TEST (PropertySet, ChildSets)
{
    SxPropertySet child;
    child.setInt ("x", 1);

    SxPropertySet set;
    set.addChildSet (child, "layer");
    // The child was copied when it was added, so this change does not reach the set.
    child.setInt ("x", 2);
    set.addChildSet (child, "layer"); // name taken: unchanged

    EXPECT_EQ (set.getChildSet ("layer").getIntValue ("x"), 1);
    // An unknown name gives an empty set, and names are case-sensitive like keys.
    EXPECT_EQ (set.getChildSet ("missing").getAllProperties().size(), 0);
    EXPECT_EQ (set.getChildSet ("Layer").getAllProperties().size(), 0);
}

// Both readers keep JUCE's order and "a repeated key keeps its place and
// takes the last value", over a set large enough that a reader comparing
// each key with all before it would take many seconds.
TEST (PropertySet, LargeSetsReadInOrderWithTheLastValueOfARepeatedKey)
{
    constexpr int count = 50000;
    juce::MemoryOutputStream xml, binary;
    xml << "<plist><dict>";
    // One more than the number of different keys, because the repeated "k7" is written as a pair
    // of its own.
    binary.writeInt (count + 1);

    // One call writes the pair to both forms, so the two readers get the same content.
    const auto addPair = [&] (const juce::String& key, const juce::String& value)
    {
        xml << "<key>" << key << "</key><string>" << value << "</string>";
        binary.writeString (key);     // each with its zero byte
        binary.writeString (value);
    };

    for (int i = 0; i < count; ++i)
        addPair ("k" + juce::String (i), juce::String (i));

    addPair ("k7", "again");
    xml << "</dict></plist>";

    SxPropertySet fromXml;
    ASSERT_TRUE (fromXml.loadFromXmlString (xml.toString()));
    const auto fromBinary = loadBinary (binary.getMemoryBlock());

    for (const SxPropertySet* set : std::initializer_list<const SxPropertySet*> { &fromXml, &fromBinary })
    {
        const auto& keys = set->getAllProperties().getAllKeys();
        // The 50001 pairs must come out as 50000 keys, with "k7" still at place 7.
        ASSERT_EQ (keys.size(), count);
        EXPECT_EQ (keys[7], "k7");
        EXPECT_EQ (keys[count - 1], "k" + juce::String (count - 1));
        EXPECT_EQ (set->getValue ("k7"), "again");
        EXPECT_EQ (set->getValue ("k49999"), "49999");
    }
}

TEST (PropertySet, StoredImagesAreDecodedWhenAskedFor)
{
    auto* rgba = new SxImageRgbaBytes (3, 2);
    rgba->fill (packed::make (255, 10, 20, 30));
    SxPropertySet set;
    set.addImage (rgba, "photo");
    rgba->release();
    const auto text = set.toXmlString();

    // An entry that states 32767 x 32767 pixels: a set that never asks for it
    // costs nothing, and asking gives no image rather than gigabytes.
    juce::MemoryOutputStream bomb;
    {
        // The inner block matters: the compressor writes its last bytes when it is destroyed, and
        // only then is the stream complete.
        juce::GZIPCompressorOutputStream zip (bomb, 9);
        zip.writeByte (0);
        zip.writeShort (32767);
        zip.writeShort (32767);
        const juce::HeapBlock<char> zeros (1 << 20, true);
        zip.write (zeros, 1 << 20);
    }
    const auto bombText = bomb.getMemoryBlock().toBase64Encoding();
    // If the count were not found in the text, nothing would be replaced, and the expected count
    // of 2 below would fail.
    const auto hostile = text.replace ("<key>propertyImageCount</key><string>1</string>",
                                       "<key>propertyImageCount</key><string>2</string><key>propertyImage1_data</key><string>"
                                       + bombText + "</string><key>propertyPath1</key><string>bomb</string>");

    SxPropertySet loaded;
    ASSERT_TRUE (loaded.loadFromXmlString (hostile));
    // The count and the paths are known before any pixel data is decoded.
    ASSERT_EQ (loaded.getNumImages(), 2);
    EXPECT_EQ (loaded.getImagePath (1), "bomb");

    // Written again before anything asked: the stored data goes out as it came in.
    SxPropertySet again;
    ASSERT_TRUE (again.loadFromXmlString (loaded.toXmlString()));
    EXPECT_EQ (again.getValue ("propertyImage1_data"), bombText);

    // The failed image is asked for only now, after the set was written out; the good one beside
    // it still decodes.
    EXPECT_EQ (loaded.getImage (1), nullptr);
    ASSERT_NE (loaded.getImage (0), nullptr);
    EXPECT_EQ (loaded.getImage (0)->getPixel (1, 1), packed::make (255, 10, 20, 30));
    // Both calls must give the same object, so the decoded image is kept and not decoded anew each
    // time.
    EXPECT_EQ (loaded.getImage (0), loaded.getImage (0));

    // A copy made before the image was asked for decodes its own.
    SxPropertySet copy (again);
    ASSERT_NE (copy.getImage (0), nullptr);
    EXPECT_EQ (copy.getImage (0)->width, 3);
}
