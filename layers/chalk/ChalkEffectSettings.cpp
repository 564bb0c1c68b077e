/*
 * Turns stored text settings into checked numbers and colours, and hands out images that callers
 * own and may change. Numbers pass through one strict parser, and text it rejects gives the
 * caller's default. Stroke atlases are decoded once into a cache behind a lock, then cloned for
 * each request. Paper grain is likewise copied from a shared image, optionally one fitted to the
 * picture, in which case the scale it is laid at changes too.
 */
#include "layers/chalk/ChalkEffectSettings.h"
#include "layers/stack/LayerRenderContext.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "platform/PaperGrainTiling.h"
#include "platform/SxResourcePack.h"
#include "foundation/SxText.h"
#include <cmath>
#include <map>
#include <mutex>

namespace chalksettings
{
    namespace
    {
        // Decoded atlases by pack file, category and entry, kept for the
        // process: decoding one takes longer than the rest of a small render,
        // and a sheet changes its atlas, so every render gets a copy.
        struct AtlasCache
        {
            std::mutex lock;
            std::map<juce::String, SxImageRgbaBytes*> images;
        };

        AtlasCache& getAtlasCache()
        {
            // Never deleted, so no destructor at process exit can take the images from a thread
            // still rendering.
            static auto* cache = new AtlasCache();
            return *cache;
        }

        SxImageRgbaBytes* copyOfAtlas (const juce::String& category, const juce::String& entry)
        {
            auto& cache = getAtlasCache();
            // The pack's path is part of the key, so a different pack file gets entries of its
            // own.
            const auto key = resourcepack::findPackFile().getFullPathName() + "|" + category + "|" + entry;
            // Held through both the decode and the clone: a second thread asking for the same
            // atlas waits and finds it instead of decoding it again.
            const std::lock_guard<std::mutex> guard (cache.lock);
            auto found = cache.images.find (key);

            if (found == cache.images.end())
            {
                auto* decoded = loadResourceRgba (category, entry);

                if (decoded == nullptr)
                    return nullptr;

                found = cache.images.emplace (key, decoded).first;
            }

            auto* copy = found->second->clone();

            if (copy != nullptr && ! copy->hasPixels())
            {
                copy->release();
                return nullptr;
            }

            return copy;
        }

        bool readNumber (const SxPropertySet& dictionary, const juce::String& key, double& value)
        {
            if (! dictionary.containsKey (key))
                return false;

            // strtod's pointers lead into this string's own buffer, so it has to stay a named
            // local until the last check.
            const auto text = dictionary.getValue (key).trim();
            const auto* start = text.toRawUTF8();
            char* end = nullptr;
            value = std::strtod (start, &end);
            // The whole text must be one finite number: "12" passes, while "12px" leaves end at
            // the p, empty text leaves end at start, and "inf" parses but is not finite.
            return end != start && *end == 0 && std::isfinite (value);
        }
    }

    int readInt (const SxPropertySet& dictionary, const juce::String& key, int missingDefault)
    {
        double value = 0.0;

        // The range is tested before the cast, which is undefined for a double an int cannot hold.
        // "3.0" gives 3; "3.5" and "3000000000" give the default.
        if (! readNumber (dictionary, key, value) || value != std::floor (value)
             || value < -2147483648.0 || value > 2147483647.0)
            return missingDefault;

        return (int) value;
    }

    float readFloat (const SxPropertySet& dictionary, const juce::String& key, float missingDefault,
                     float minimum, float maximum)
    {
        double value = 0.0;

        if (! readNumber (dictionary, key, value))
            return missingDefault;

        return juce::jlimit (minimum, maximum, (float) value);
    }

    PackedColor readColor (const SxPropertySet& dictionary, const juce::String& key)
    {
        auto channel = [&] (const char* suffix)
        {
            return (uint8_t) juce::jlimit (0, 255, dictionary.getIntValue (key + suffix, 0));
        };

        return packed::make (channel (".alpha"), channel (".red"), channel (".green"), channel (".blue"));
    }

    void writeColor (SxPropertySet& dictionary, const juce::String& key, PackedColor color)
    {
        dictionary.setInt (key + ".red", packed::red (color));
        dictionary.setInt (key + ".green", packed::green (color));
        dictionary.setInt (key + ".blue", packed::blue (color));
        dictionary.setInt (key + ".alpha", packed::alpha (color));
    }

    SxImageRgbaBytes* loadStrokeAtlas (const juce::String& category, const juce::String& imageEntry,
                                       const juce::String& descriptionEntry, juce::String& description)
    {
        juce::MemoryBlock block;

        if (! readResourceData ("Charcoal", descriptionEntry, block) || block.isEmpty())
            return nullptr;

        const auto text = stringFromUntrustedUTF8 (block);

        if (text.isEmpty())
            return nullptr;

        // Set before the atlas is fetched, so a null result can still come with a new description.
        description = text;
        return copyOfAtlas (category, imageEntry);
    }

    juce::String getStrokeAtlasCategory (const LayerRenderContext& context, float& atlasScale)
    {
        if (! context.preview)
            return "Charcoal";

        // Written only for a preview; otherwise the caller's own value stands, so it must be set
        // beforehand.
        atlasScale = 0.25f;
        return "Charcoal_Small";
    }

    SxImageAlphaByte* copyPaperGrain (const juce::String& entry)
    {
        const auto* cached = loadPaperGrainCached (entry);

        if (cached == nullptr || ! cached->hasPixels())
            return nullptr;

        auto* copy = new SxImageAlphaByte (*cached);

        if (! copy->hasPixels())
        {
            copy->release();
            return nullptr;
        }

        return copy;
    }

    SxImageAlphaByte* copyStrokePaperGrain (const juce::String& entry, float& paperScale, float renderScale, int span)
    {
        if (renderScale <= 0.0f || span <= 0)
            return copyPaperGrain (entry);

        const auto scaled = loadPaperGrainForScale (entry, paperScale * renderScale, span);

        if (! scaled.fitted)
            return copyPaperGrain (entry);

        if (scaled.grain == nullptr || ! scaled.grain->hasPixels())
            return nullptr;

        auto* copy = new SxImageAlphaByte (*scaled.grain);

        if (! copy->hasPixels())
        {
            copy->release();
            return nullptr;
        }

        // The scale asked for above was paperScale * renderScale, so renderScale is divided out
        // again: a fitted scale of 0.8 at a renderScale of 2 makes paperScale 0.4. The failing
        // paths above leave paperScale alone.
        paperScale = scaled.scale / renderScale;
        return copy;
    }
}
