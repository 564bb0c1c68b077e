/*
 * Checks that the base layer of a stack passes on the image it was given and keeps a byte mask of
 * the same size, which it zeroes inside the region asked for. A render call reads the region from
 * its context and leaves the clipped region and the mask there. Region bounds are inclusive, so a
 * 4 by 3 image gives 0 to 3 across and 0 to 2 down.
 */
#include <gtest/gtest.h>
#include "TestLayers.h"
#include "layers/stack/StaticImageLayer.h"
#include "foundation/SxImageAlphaByte.h"

namespace
{
    int countMaskBytes (const SxImageAlphaByte& mask, uint8_t value)
    {
        int count = 0;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                count += mask.getRow (y)[x] == value ? 1 : 0;
        return count;
    }
}

TEST (StaticImageLayer, HandsOnItsImageAndClearsTheMaskInsideTheRegion)
{
    OwnedImage photo (makeTestPhoto (4, 3));
    StaticImageLayer layer;
    layer.setImage (photo.get());

    LayerRenderContext whole;
    EXPECT_EQ (layer.getRenderedImage (whole), photo.get());
    EXPECT_EQ (whole.region, ImageRegion::of (0, 0, 3, 2));
    ASSERT_NE (whole.baseMask, nullptr);
    EXPECT_EQ (whole.baseMask, layer.getBaseMask());
    EXPECT_EQ (whole.baseMask->width, 4);
    EXPECT_EQ (whole.baseMask->height, 3);
    EXPECT_FALSE (layer.isDirty());

    // Only the part of the region inside the image is cleared; the rest of the mask keeps its bytes.
    auto* mask = layer.getBaseMask();
    // Filled with 255 first, so that a zero can only come from the next render.
    std::memset (mask->pixels, 255, mask->getNumBytes());

    LayerRenderContext partly;
    // Columns -2 to 1 and rows 1 to 5 are clipped to columns 0 to 1 and rows 1 to 2, which makes
    // the four cleared bytes counted below.
    partly.region = ImageRegion::of (-2, 1, 1, 5);
    layer.getRenderedImage (partly);

    EXPECT_EQ (partly.region, ImageRegion::of (0, 1, 1, 2));
    EXPECT_EQ (layer.getBaseMask(), mask);
    EXPECT_EQ (countMaskBytes (*mask, 0), 4);
    EXPECT_EQ (mask->getRow (1)[0], 0);
    EXPECT_EQ (mask->getRow (2)[1], 0);
    EXPECT_EQ (mask->getRow (1)[2], 255);
    EXPECT_EQ (mask->getRow (0)[0], 255);
}

TEST (StaticImageLayer, NewWorkingImageSizeGivesANewMask)
{
    OwnedImage small (makeTestPhoto (4, 3));
    OwnedImage large (makeTestPhoto (6, 5));
    StaticImageLayer layer;
    LayerRenderContext context;

    layer.setImage (small.get());
    layer.getRenderedImage (context);

    layer.setImage (large.get());
    // The first render left the small image's region in the context, which would confine the
    // second one to it.
    context = {};
    layer.getRenderedImage (context);

    ASSERT_NE (layer.getBaseMask(), nullptr);
    EXPECT_EQ (layer.getBaseMask()->width, 6);
    EXPECT_EQ (layer.getBaseMask()->height, 5);
    EXPECT_EQ (countMaskBytes (*layer.getBaseMask(), 0), 30);
    EXPECT_EQ (context.region, ImageRegion::of (0, 0, 5, 4));
}

TEST (StaticImageLayer, WithoutAnImageThereIsNothingToCompose)
{
    StaticImageLayer layer;
    LayerRenderContext context;
    EXPECT_EQ (layer.getRenderedImage (context), nullptr);

    LayerManager manager;
    manager.appendLayer (new StaticImageLayer());
    EXPECT_EQ (manager.composeLayers (nullptr, false, true), nullptr);
}

TEST (StaticImageLayer, DuplicateHasTheSettingsButNoImage)
{
    OwnedImage photo (makeTestPhoto (4, 3));
    StaticImageLayer layer;
    layer.setImage (photo.get());
    layer.setName ("Photo");
    layer.setOpacity (0.5f);
    layer.setVisible (false);

    std::unique_ptr<Layer> copy (layer.createInstance());
    copy->copyFrom (&layer);

    auto* duplicate = dynamic_cast<StaticImageLayer*> (copy.get());
    ASSERT_NE (duplicate, nullptr);
    // The image pointer is not copied, so a duplicate needs setImage before it can render.
    EXPECT_EQ (duplicate->getImage(), nullptr);
    EXPECT_EQ (duplicate->getName(), "Photo");
    EXPECT_EQ (duplicate->getOpacity(), 0.5f);
    EXPECT_FALSE (duplicate->isVisible());
    EXPECT_EQ (duplicate->getDisplayName(), "Layer");
}
