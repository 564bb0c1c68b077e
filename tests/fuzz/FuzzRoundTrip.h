#pragma once

// What the fuzz targets over stored dictionaries share: the input read as a
// property set, and the check that what a layer writes loads back unchanged.
#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "foundation/SxText.h"
#include "maincomponent/GenericAppComponent.h"
#include <cstdio>
#include <cstdlib>

namespace fuzzing
{
    // The binary form of a property set, or the XML form when the input starts with '<'.
    inline SxPropertySet readDictionary (const uint8_t* data, size_t size)
    {
        SxPropertySet stored;

        if (size > 0 && data[0] == '<')
        {
            stored.loadFromXmlString (stringFromUntrustedUTF8 (reinterpret_cast<const char*> (data), size));
        }
        else
        {
            juce::MemoryInputStream in (data, size, false);
            stored.loadFromStream (in);
        }

        return stored;
    }

    // A crash for the fuzzer unless the second form is the first.
    // LUMIVALE_FUZZ_DEBUG=1 shows both forms when a crash file is replayed.
    inline void requireSame (const SxPropertySet& first, const SxPropertySet& second)
    {
        if (second.getAllProperties() == first.getAllProperties())
            return;

        if (std::getenv ("LUMIVALE_FUZZ_DEBUG") != nullptr)
            std::fprintf (stderr, "%s\n----\n%s\n", first.toXmlString().toRawUTF8(), second.toXmlString().toRawUTF8());

        std::abort();
    }

    inline SxPropertySet savedState (Layer& layer)
    {
        SxPropertySet set;
        layer.saveState (set, {});
        return set;
    }

    // The application the layers ask for their bounds, and a small working
    // image the layers measure their strokes by; one for the process.
    struct LayerHost : public LayerCallback
    {
        LayerHost() { working.allocate (30, 20); }
        SxImageRgbaBytes* getWorkingImage() override { return &working; }

        HeadlessAppComponent app;
        SxImageRgbaBytes working;
    };

    inline LayerHost& layerHost()
    {
        static LayerHost instance;
        return instance;
    }

    // The stored settings loaded into a new layer, which is then prepared
    // (rendered, say) and saved; that form loaded into a second new layer
    // must save the same.
    template <class MakeLayer, class Prepare>
    void requireRoundTrip (const SxPropertySet& stored, LayerCallback& host, MakeLayer makeLayer, Prepare prepare)
    {
        auto first = makeLayer();
        first->setLayerCallback (&host);
        first->loadState (stored, {});
        prepare (*first);
        const auto once = savedState (*first);

        auto second = makeLayer();
        second->setLayerCallback (&host);
        second->loadState (once, {});
        requireSame (once, savedState (*second));
    }

    template <class MakeLayer>
    void requireRoundTrip (const SxPropertySet& stored, LayerCallback& host, MakeLayer makeLayer)
    {
        requireRoundTrip (stored, host, makeLayer, [] (Layer&) {});
    }
}
