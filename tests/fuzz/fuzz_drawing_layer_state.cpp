// A drawing layer's stored settings as presets, projects and undo snapshots
// bring them: the binary form (or the XML form when the input starts with
// '<'), loaded onto a small working image, rendered (the masks are replayed
// from the strokes), written again and read back. What the layer writes
// must load back unchanged.
#include "layers/LayerCallback.h"
#include "layers/StudioBaseEffect.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "foundation/SxText.h"
#include "maincomponent/GenericAppComponent.h"
#include <cstdio>
#include <cstdlib>

namespace
{
    struct Setup : public LayerCallback
    {
        Setup()
        {
            photo.allocate (32, 24);
            photo.fill (packed::make (255, 10, 20, 30));
        }

        SxImageRgbaBytes* getWorkingImage() override { return &photo; }

        HeadlessAppComponent app;
        SxImageRgbaBytes photo;
    };

    Setup& setup()
    {
        static Setup instance;
        return instance;
    }

    SxPropertySet written (StudioBaseEffect& layer)
    {
        SxPropertySet set;
        layer.saveState (set, {});
        return set;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& host = setup();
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

    StudioBaseEffect layer;
    layer.setLayerCallback (&host);
    layer.loadState (stored, {});

    LayerRenderContext context;
    context.inputImage = context.baseImage = &host.photo;
    layer.getRenderedImage (context);

    const auto first = written (layer);

    StudioBaseEffect reloaded;
    reloaded.setLayerCallback (&host);
    reloaded.loadState (first, {});

    if (written (reloaded).getAllProperties() != first.getAllProperties())
    {
        // LUMIVALE_FUZZ_DEBUG=1 shows both forms when a crash file is replayed.
        if (std::getenv ("LUMIVALE_FUZZ_DEBUG") != nullptr)
            std::fprintf (stderr, "%s\n----\n%s\n", first.toXmlString().toRawUTF8(),
                          written (reloaded).toXmlString().toRawUTF8());

        __builtin_trap();
    }

    return 0;
}
