// The pastel and conte layers' settings as presets, projects and undo
// snapshots bring them: the binary form (or the XML form when the input
// starts with '<'), loaded into a pastel or a conte layer (picked by the
// input's last byte) over a small working image, saved, and loaded into a
// second layer of the same kind. What the layer writes must load back unchanged.
#include "layers/ConteEffect.h"
#include "layers/LayerCallback.h"
#include "layers/PastelEffect.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "foundation/SxText.h"
#include "maincomponent/GenericAppComponent.h"
#include <cstdlib>
#include <memory>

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

    std::unique_ptr<Layer> makeKind (int kind)
    {
        if (kind % 2 == 0)
            return std::make_unique<PastelEffect>();

        return std::make_unique<ConteEffect>();
    }

    SxPropertySet saved (Layer& layer)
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

    const int kind = size > 0 ? data[size - 1] : 0;
    auto first = makeKind (kind);
    first->setLayerCallback (&setup().host);
    first->loadState (stored, {});
    const auto once = saved (*first);

    auto second = makeKind (kind);
    second->setLayerCallback (&setup().host);
    second->loadState (once, {});

    if (saved (*second).getAllProperties() != once.getAllProperties())
        std::abort();

    return 0;
}
