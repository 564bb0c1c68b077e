// Stack dictionaries and layer presets as presets, projects, undo snapshots
// and host settings bring them: the binary form (or the XML form when the
// input starts with '<'), read into a stack over a small photo, composed,
// written again and read back. What the stack writes must load back unchanged.
#include "FuzzRoundTrip.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/StaticImageLayer.h"
#include "layers/stack/SubLayer.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "maincomponent/GenericAppComponent.h"

namespace
{
    struct Setup
    {
        Setup()
        {
            registerLayerPrototype (new Layer());
            gSubLayerEffectRegistry.registerPrototype (new SubLayer());
            photo.allocate (8, 8);
            photo.fill (packed::make (255, 10, 20, 30));
        }

        HeadlessAppComponent app;   // at most ten layers
        SxImageRgbaBytes photo;
    };

    Setup& setup()
    {
        static Setup instance;
        return instance;
    }

    void resetStack (LayerManager& manager)
    {
        auto* base = new StaticImageLayer();
        base->setImage (&setup().photo);
        manager.appendLayer (base);
    }

    SxPropertySet written (LayerManager& manager, const LayerStateOptions& options)
    {
        SxPropertySet set;
        manager.writeLayerStack (set, options);
        return set;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    setup();
    const auto stored = fuzzing::readDictionary (data, size);

    LayerManager manager;
    resetStack (manager);
    manager.readLayerStack (stored, nullptr, {});

    if (auto* composed = manager.composeLayers (nullptr, false, true))
        composed->release();

    const auto first = written (manager, {});

    LayerManager reloaded;
    resetStack (reloaded);
    reloaded.readLayerStack (first, nullptr, {});

    fuzzing::requireSame (first, written (reloaded, {}));

    // As an undo snapshot (fast path or rebuild), then as a layer preset.
    LayerStateOptions snapshot;
    snapshot.snapshot = true;
    manager.readLayerStack (stored, nullptr, snapshot);
    manager.appendLayerPreset (stored, nullptr);

    for (auto* layer : manager.getLayers())
        layer->setSelected (true);

    SxPropertySet preset;
    manager.writeLayerPreset (preset);

    manager.setReleaseBuffers (true);
    if (auto* composed = manager.composeLayers (nullptr, false, true))
        composed->release();

    return 0;
}
