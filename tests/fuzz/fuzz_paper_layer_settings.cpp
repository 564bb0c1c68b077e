// The Paper layer's settings as presets, projects and undo snapshots bring
// them: the binary form (or the XML form when the input starts with '<'),
// loaded into a Paper layer over a small working image, saved, and loaded
// into a second layer. What the layer writes must load back unchanged.
#include "layers/CanvasEffectV2.h"
#include "layers/LayerCallback.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "foundation/SxText.h"
#include "maincomponent/GenericAppComponent.h"
#include <cstdlib>

namespace
{
    struct Host : public LayerCallback
    {
        Host() { working.allocate (30, 20); }
        SxImageRgbaBytes* getWorkingImage() override { return &working; }
        SxImageRgbaBytes working;
    };

    struct Setup
    {
        HeadlessAppComponent app;
        Host host;
    };

    Setup& setup()
    {
        static Setup instance;
        return instance;
    }

    SxPropertySet saved (CanvasEffectV2& layer)
    {
        SxPropertySet set;
        layer.saveState (set, {});
        return set;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    setup();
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

    CanvasEffectV2 first;
    first.setLayerCallback (&setup().host);
    first.loadState (stored, {});
    const auto once = saved (first);

    CanvasEffectV2 second;
    second.setLayerCallback (&setup().host);
    second.loadState (once, {});

    if (saved (second).getAllProperties() != once.getAllProperties())
        std::abort();

    return 0;
}
