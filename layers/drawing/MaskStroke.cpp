/*
 * Packs a list of points and an optional size pair into one dictionary string, and unpacks it
 * again. Writing makes only the binary form in base-64. Reading tells it from the older XML by a
 * leading '<', which base-64 text cannot contain. The list is emptied first, so a missing or
 * unreadable value leaves it empty and the size pair untouched.
 */
#include "layers/drawing/MaskStroke.h"
#include "foundation/SxPropertySet.h"
#include "foundation/SxText.h"
#include <cmath>

namespace
{
    bool isFinite (juce::Point<float> p) noexcept
    {
        return std::isfinite (p.x) && std::isfinite (p.y);
    }

    void readOldXmlForm (juce::Array<juce::Point<float>>& points, const juce::XmlElement& xml)
    {
        SxPropertySet list;
        list.loadFromPlist (xml);

        // Each point needs keys of its own, so a count beyond the number of
        // keys only describes points that are not there.
        const int count = juce::jlimit (0, list.getAllProperties().size(), list.getIntValue ("Count", 0));

        for (int i = 0; i < count; ++i)
        {
            const auto xKey = "Item=" + juce::String (i) + "ValueX";
            const auto yKey = "Item=" + juce::String (i) + "ValueY";

            // A point neither of whose keys is there is not in the data.
            if (! list.containsKey (xKey) && ! list.containsKey (yKey))
                continue;

            // A point with just one of its keys is kept, the other coordinate read as 0.
            const juce::Point<float> p (list.getFloatValue (xKey, 0.0f), list.getFloatValue (yKey, 0.0f));

            if (isFinite (p))
                points.add (p);
        }
    }
}

void writePointList (const juce::Array<juce::Point<float>>& points, juce::Point<float> sizePair,
                     SxPropertySet& dictionary, const juce::String& key)
{
    juce::MemoryOutputStream out;
    out.writeInt (points.size());

    for (const auto& p : points)
    {
        out.writeFloat (p.x);
        out.writeFloat (p.y);
    }

    // A pair of 0, 0 is left out, so a reader then keeps the size it already had.
    if (sizePair.x != 0.0f || sizePair.y != 0.0f)
    {
        out.writeFloat (sizePair.x);
        out.writeFloat (sizePair.y);
    }

    dictionary.setString (key, out.getMemoryBlock().toBase64Encoding());
}

void readPointList (juce::Array<juce::Point<float>>& points, juce::Point<float>& sizePair,
                    const SxPropertySet& dictionary, const juce::String& key)
{
    points.clearQuick();

    const auto value = dictionary.getValue (key, {});

    if (value.isEmpty())
        return;

    if (value.trimStart().startsWithChar ('<'))
    {
        if (auto xml = dictionary.getXmlValue (key))
            readOldXmlForm (points, *xml);

        return;
    }

    juce::MemoryBlock block;

    if (! decodeUntrustedBase64 (value, block) || block.getSize() < 4)
        return;

    juce::MemoryInputStream in (block, false);
    // Four bytes go to the count and eight to each pair. Two points and a size pair make 28 bytes,
    // so held is 3 while claimed is 2, and the eight bytes left over are the size.
    const int64_t held = ((int64_t) block.getSize() - 4) / 8;
    const int64_t claimed = in.readInt();
    // A negative claim reads no points, and a claim of 10 with 3 held reads 3.
    const int count = (int) juce::jlimit ((int64_t) 0, held, claimed);

    points.ensureStorageAllocated (count);

    for (int i = 0; i < count; ++i)
    {
        const float x = in.readFloat();
        const float y = in.readFloat();

        // A dropped point has still used up its eight bytes, so the next one is read from the
        // right place.
        if (isFinite ({ x, y }))
            points.add ({ x, y });
    }

    // The size pair follows the points only when the count told the truth.
    if (claimed >= 0 && claimed <= held && in.getNumBytesRemaining() >= 8)
    {
        const float width = in.readFloat();
        const float height = in.readFloat();
        const juce::Point<float> pair (width, height);

        if (isFinite (pair))
            sizePair = pair;
    }
}
