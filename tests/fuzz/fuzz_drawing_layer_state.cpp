// A drawing layer's stored settings as presets, projects and undo snapshots
// bring them: the binary form (or the XML form when the input starts with
// '<'), loaded onto a small working image, rendered (the masks are replayed
// from the strokes), written again and read back. What the layer writes
// must load back unchanged.
#include "FuzzRoundTrip.h"
#include "layers/drawing/StudioBaseEffect.h"
#include <memory>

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
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& host = setup();
    const auto stored = fuzzing::readDictionary (data, size);

    fuzzing::requireRoundTrip (stored, host, [] { return std::make_unique<StudioBaseEffect>(); },
                               [&host] (Layer& layer)
                               {
                                   LayerRenderContext context;
                                   context.inputImage = context.baseImage = &host.photo;
                                   layer.getRenderedImage (context);
                               });
    return 0;
}
