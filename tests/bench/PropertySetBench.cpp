/*
 * Times how a property set comes back from its two stored forms. The binary benchmark saves once
 * and times only the loading, while the XML one writes and parses the text in every iteration, so
 * their figures do not compare directly.
 */
#include <benchmark/benchmark.h>
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"

// A layer stack with a full-size mask image: the binary and XML forms of
// presets and undo snapshots carry megabytes of base-64 text.
static void BM_PropertySetBinaryRoundTrip (benchmark::State& state)
{
    SxPropertySet set;
    set.setString ("big", juce::String::repeatedString ("0123456789abcdef", 1 << 20));
    juce::MemoryOutputStream out;
    set.saveToStream (out);

    for (auto _ : state)
    {
        // The false makes the stream read out's memory in place, so out must outlive it and stay
        // unchanged during the loop.
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        SxPropertySet loaded;
        loaded.loadFromStream (in);
        benchmark::DoNotOptimize (loaded.getAllProperties().size());
    }

    // Gives the rate in stored bytes, about 16 MB of text for each iteration.
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) out.getDataSize());
}
BENCHMARK (BM_PropertySetBinaryRoundTrip)->Unit (benchmark::kMillisecond);

static void BM_PropertySetXmlWithImage (benchmark::State& state)
{
    auto* image = new SxImageRgbaBytes (1500, 1000);
    for (size_t i = 0; i < image->getNumBytes(); ++i)
        image->pixels[i] = (uint8_t) (i * 31 >> 4);

    SxPropertySet set;
    set.addImage (image, "photo");
    image->release();

    for (auto _ : state)
    {
        SxPropertySet loaded;
        loaded.loadFromXmlString (set.toXmlString());
        benchmark::DoNotOptimize (loaded.getNumImages());
    }
}
BENCHMARK (BM_PropertySetXmlWithImage)->Unit (benchmark::kMillisecond);
