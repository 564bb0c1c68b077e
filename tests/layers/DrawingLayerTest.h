#pragma once

// The fixture of the drawing layer base's tests: a photo, the composition
// of the layers below it, and a host handing out the working image.
#include <gtest/gtest.h>
#include "TestDrawingLayers.h"

inline OwnedImage filledImage (int width, int height, PackedColor colour)
{
    OwnedImage image (new SxImageRgbaBytes (width, height));
    image->fill (colour);
    return image;
}

class DrawingLayerTest : public ::testing::Test
{
protected:
    DrawingLayerTest()
    {
        resetSharedDrawingSettings();
        host.workingImage = photo.get();
    }

    ~DrawingLayerTest() override { resetSharedDrawingSettings(); }

    // The layer directly above the base image: its input is the base itself.
    LayerRenderContext firstLayerContext()
    {
        LayerRenderContext context;
        context.inputImage = photo.get();
        context.baseImage = photo.get();
        return context;
    }

    // A layer higher up: its input is what the layers below composed.
    LayerRenderContext higherLayerContext()
    {
        auto context = firstLayerContext();
        context.inputImage = below.get();
        return context;
    }

    RecordingAppComponent app;
    OwnedImage photo { makeTestPhoto (8, 6) };
    OwnedImage below { filledImage (8, 6, packed::make (255, 10, 20, 30)) };
    WorkingImageCallback host;
};

inline void expectEveryPixel (const SxImageRgbaBytes* image, PackedColor expected, const char* what)
{
    ASSERT_NE (image, nullptr) << what;

    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            ASSERT_EQ (image->getPixel (x, y), expected) << what << " at " << x << ", " << y;
}

inline SxPropertySet savedState (StudioBaseEffect& layer)
{
    SxPropertySet dictionary;
    layer.saveState (dictionary, {});
    return dictionary;
}
