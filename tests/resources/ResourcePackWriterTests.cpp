/*
 * Builds a three-entry pack for versions 0 and 1, checks the resulting bytes one position at a
 * time, then writes the same pack to disk and reads an entry back through the reader. The byte
 * checks pin the layout: index position, entry data, index length, index. The read-back proves
 * that the reader agrees with it. The reader takes its file from resourcepack::setPackFile, so the
 * test clears that setting before deleting the scratch folder.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "resources/ResourcePackWriter.h"
#include "platform/SxResourcePack.h"
#include "foundation/SxPropertySet.h"

namespace
{
    int64_t int64At (const juce::MemoryBlock& block, size_t position)
    {
        // The position counts bytes, so the block pointer becomes a char pointer before the
        // addition.
        return (int64_t) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (block.getData()) + position);
    }

    juce::MemoryBlock bytes (std::initializer_list<uint8_t> values)
    {
        std::vector<uint8_t> v (values);
        return juce::MemoryBlock (v.data(), v.size());
    }
}

TEST (ResourcePackWriter, WritesTheLayoutTheReaderReads)
{
    const auto folder = lumivale::test::scratchFolder().getNonexistentChildFile ("pack-writer", "", false);
    folder.createDirectory();

    for (int version : { 0, 1 })
    {
        ResourcePackWriter writer (version);
        writer.addEntry ("Edges", "aNone.png", bytes ({ 1, 2, 3 }));
        writer.addEntry ("Canvas", "Grain_t.png", bytes ({ 9 }));
        writer.addEntry ("Edges", "Edges_01.png", bytes ({ 4, 5 }));
        const auto block = writer.build();

        // Entries follow the 8-byte header in the order added; the index comes last.
        const auto indexPosition = int64At (block, 0);
        // The entries hold 3, 1 and 2 bytes, so the index starts at 8 + 6 = 14. Later checks use
        // this value as an offset, hence the assertion that stops the test.
        ASSERT_EQ (indexPosition, 8 + 3 + 1 + 2);
        const auto* raw = static_cast<const uint8_t*> (block.getData());
        const uint8_t key = version >= 1 ? resourcePackKeyByte : 0;
        EXPECT_EQ (raw[8], 1 ^ key);
        EXPECT_EQ (raw[11], 9 ^ key);
        EXPECT_EQ (raw[13], 5 ^ key);
        // The length word at 14 counts only the index bytes after its own 8.
        ASSERT_EQ (int64At (block, (size_t) indexPosition) + indexPosition + 8, (int64_t) block.getSize());

        SxPropertySet index;
        juce::MemoryInputStream in (raw + indexPosition + 8, block.getSize() - (size_t) indexPosition - 8, false);
        index.loadFromStream (in);
        EXPECT_EQ (index.getAllProperties().getAllKeys(), juce::StringArray ({ "binaryFileVersion", "Edges", "Canvas" }));
        EXPECT_EQ (index.getIntValue ("binaryFileVersion"), version);

        SxPropertySet edges;
        ASSERT_TRUE (edges.loadFromXmlString (index.getValue ("Edges")));
        EXPECT_EQ (edges.getIntValue ("Count"), 2);
        EXPECT_EQ (edges.getValue ("Name1"), "Edges_01.png");
        // Locations count from the start of the pack: 8 + 3 + 1 = 12. The Canvas entry in between
        // takes no number in the Edges section.
        EXPECT_EQ (edges.getIntValue ("Location1"), 12);
        EXPECT_EQ (edges.getIntValue ("Size1"), 2);

        const auto file = folder.getChildFile ("pack" + juce::String (version) + ".bin");
        ASSERT_TRUE (writer.writeTo (file));
        resourcepack::setPackFile (file);
        juce::MemoryBlock read;
        ASSERT_TRUE (readResourceData ("Edges", "Edges_01", read));
        EXPECT_EQ (read, bytes ({ 4, 5 }));
        EXPECT_EQ (resourceEntryNames ("Edges", false), juce::StringArray ({ "aNone", "Edges_01" }));
    }

    resourcepack::setPackFile (juce::File());
    folder.deleteRecursively();
}
