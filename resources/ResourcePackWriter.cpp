/*
 * Collects named blocks of data in memory and lays them out as one binary pack. addEntry only
 * appends; build makes one pass over the entries, writing their data while it notes names,
 * positions and sizes in a property set per category, then appends the index and goes back to fill
 * in the header. writeTo builds afresh and hands the bytes to AtomicFileWriter, so entries added
 * after one build are part of the next.
 */
#include "ResourcePackWriter.h"
#include "foundation/AtomicFileWriter.h"
#include "foundation/SxPropertySet.h"
#include "platform/SxResourcePack.h"

ResourcePackWriter::ResourcePackWriter (int binaryFileVersion)
    : version (binaryFileVersion)
{
}

void ResourcePackWriter::addEntry (const juce::String& category, const juce::String& storedName, const juce::MemoryBlock& data)
{
    entries.push_back ({ category, storedName, data });
}

juce::MemoryBlock ResourcePackWriter::build() const
{
    juce::MemoryOutputStream out;
    out.writeInt64 (0);   // the index position, filled in below

    juce::StringArray categoryOrder;
    std::vector<SxPropertySet> categories;

    for (auto& entry : entries)
    {
        // The same number indexes categoryOrder and categories, so the two must grow together.
        int c = categoryOrder.indexOf (entry.category);

        if (c < 0)
        {
            c = categoryOrder.size();
            categoryOrder.add (entry.category);
            categories.emplace_back();
            categories.back().setInt ("Count", 0);
        }

        auto& set = categories[(size_t) c];
        // Count doubles as the next free number: a category's first entry goes under Name0,
        // Location0 and Size0 and raises Count to 1.
        const int i = set.getIntValue ("Count");
        // Positions count from the start of the pack, header included, so the first entry lies at
        // 8. They are stored as int, hence the limit below.
        const auto location = out.getPosition();
        jassert (location + (juce::int64) entry.data.getSize() < std::numeric_limits<int32_t>::max());

        set.setString ("Name" + juce::String (i), entry.name);
        set.setInt ("Location" + juce::String (i), (int) location);
        set.setInt ("Size" + juce::String (i), (int) entry.data.getSize());
        set.setInt ("Count", i + 1);

        if (version >= 1)
        {
            // The XOR works on a copy, which keeps the entries unchanged for another build.
            juce::MemoryBlock scrambled (entry.data);
            auto* bytes = static_cast<uint8_t*> (scrambled.getData());
            for (size_t b = 0; b < scrambled.getSize(); ++b)
                bytes[b] ^= resourcePackKeyByte;
            out.write (scrambled.getData(), scrambled.getSize());
        }
        else
        {
            out.write (entry.data.getData(), entry.data.getSize());
        }
    }

    SxPropertySet index;
    index.setInt ("binaryFileVersion", version);
    for (int c = 0; c < categoryOrder.size(); ++c)
        index.setString (categoryOrder[c], categories[(size_t) c].toXmlString());

    juce::MemoryOutputStream indexBytes;
    index.saveToStream (indexBytes);

    // The header points at the index length, not at the index itself.
    const auto indexPosition = out.getPosition();
    out.writeInt64 ((juce::int64) indexBytes.getDataSize());
    out.write (indexBytes.getData(), indexBytes.getDataSize());

    auto block = out.getMemoryBlock();
    // Low byte first: position 1000 (0x3E8) is stored as E8 03 and six zero bytes.
    for (int i = 0; i < 8; ++i)
        static_cast<uint8_t*> (block.getData())[i] = (uint8_t) ((uint64_t) indexPosition >> (8 * i));
    return block;
}

bool ResourcePackWriter::writeTo (const juce::File& file) const
{
    const auto block = build();
    return AtomicFileWriter::writeBytes (file, block.getData(), block.getSize()).isEmpty();
}
