#include "StrokeMediaTestSupport.h"
#include "app/blockmeter/BlockMeasure.h"
#include "layers/chalk/ChalkEffect.h"
#include "layers/chalk/CharcoalEffect.h"
#include "layers/conte/ConteEffect.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "foundation/SxImageRgbaBytes.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// The picture a user saves is drawn at the photo's full size, several times
// the working size the media make their colour sources, fields and grounds
// at. Read there pixel by pixel without blending, each working pixel shows as
// a square in the tone laid under the strokes. These renders take a photo
// four times the working size through the paths that read such fields.
namespace
{
    constexpr int photoWidth = 1600, photoHeight = 1000, workingSide = 400;

    // A value in 0..1 of its own at every corner of a lattice of `cell`
    // photo pixels, blended linearly between them.
    float mottleAt (int x, int y, float cell)
    {
        const auto corner = [] (int u, int v)
        {
            uint32_t h = (uint32_t) u * 0x85ebca6bu ^ (uint32_t) v * 0xc2b2ae35u;
            h ^= h >> 15;
            h *= 0x2c1b3c6du;
            h ^= h >> 13;
            return (float) (h & 0xffff) / 65535.0f;
        };
        const float fx = (float) x / cell, fy = (float) y / cell;
        const int u = (int) fx, v = (int) fy;
        const float tx = fx - (float) u, ty = fy - (float) v;
        const float top = corner (u, v) + (corner (u + 1, v) - corner (u, v)) * tx;
        const float bottom = corner (u, v + 1) + (corner (u + 1, v + 1) - corner (u, v + 1)) * tx;
        return top + (bottom - top) * ty;
    }

    // Soft gradients everywhere (a sky shading down to a soft-edged dark
    // hill), mottled a working pixel or a few across, the more so to the
    // right (foliage, grass), and a patch of dots and short bars (the
    // features of a small face): flat areas, lights, darks and forms smaller
    // than a stroke, each where a medium lays tone under its strokes.
    SxImageRgbaBytes* makePhoto()
    {
        auto* photo = new SxImageRgbaBytes (photoWidth, photoHeight);

        for (int y = 0; y < photoHeight; ++y)
            for (int x = 0; x < photoWidth; ++x)
            {
                const float fx = (float) x / (float) photoWidth, fy = (float) y / (float) photoHeight;
                float r = 200.0f - 60.0f * fy + 30.0f * fx, g = 210.0f - 80.0f * fy, b = 235.0f - 110.0f * fy;

                // A hill whose edge fades over a tenth of the photo; the
                // mottling is fainter on the sky.
                const float hill = std::clamp ((fy - 0.55f - 0.15f * std::sin (fx * 6.0f)) / 0.1f, 0.0f, 1.0f);
                const float mottle = (20.0f + 100.0f * fx) * (0.3f + 0.7f * hill)
                                     * (mottleAt (x, y, 8.0f) + 0.5f * mottleAt (x, y, 20.0f) - 0.75f);
                r += (70.0f - r) * hill * (0.6f + 0.4f * fx) + mottle;
                g += (60.0f - g) * hill * (0.6f + 0.4f * fx) + mottle;
                b += (50.0f - b) * hill * (0.6f + 0.4f * fx) + mottle;

                // The small forms: dark dots and bars 12 photo pixels apart.
                if (x > 1000 && x < 1440 && y > 150 && y < 500)
                {
                    const int cx = x % 12, cy = y % 12;
                    const bool dot = (cx - 6) * (cx - 6) + (cy - 6) * (cy - 6) < 9;
                    const bool bar = ((x / 12 + y / 12) % 2 == 0) && cy >= 9 && cy <= 10;

                    if (dot || bar)
                    {
                        r *= 0.35f;
                        g *= 0.3f;
                        b *= 0.3f;
                    }
                }

                const auto level = [] (float v) { return (uint8_t) std::clamp (v, 0.0f, 255.0f); };
                photo->setPixel (packed::make (255, level (r), level (g), level (b)), x, y);
            }

        return photo;
    }

    // As the render tool makes the working image from a photo.
    SxImageRgbaBytes* makeWorkingCopy (const SxImageRgbaBytes& photo)
    {
        const auto size = drawingsteps::fittedWorkingSize (photo.width, photo.height, workingSide, workingSide);
        auto* working = new SxImageRgbaBytes (size.x, size.y);
        working->resampleRegion (photo, ImageRegion::of (0.0f, 0.0f, (float) (photo.width - 1), (float) (photo.height - 1)),
                                 ImageRegion::of (0.0f, 0.0f, (float) (size.x - 1), (float) (size.y - 1)), 3);
        return working;
    }

    // The picture's grey levels as laid over white paper.
    std::vector<float> greyOf (const SxImageRgbaBytes& image)
    {
        std::vector<float> grey ((size_t) image.width * (size_t) image.height);

        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const auto c = image.getPixel (x, y);
                const float level = 0.299f * (float) packed::red (c) + 0.587f * (float) packed::green (c)
                                    + 0.114f * (float) packed::blue (c);
                const float a = (float) packed::alpha (c) / 255.0f;
                grey[(size_t) y * (size_t) image.width + (size_t) x] = level * a + 255.0f * (1.0f - a);
            }

        return grey;
    }

    SxImageRgbaBytes* makeWorkingPhoto()
    {
        const RgbaPtr photo (makePhoto());
        return makeWorkingCopy (*photo);
    }
}

class FullSizeRenderTest : public StrokeRenderTest
{
protected:
    FullSizeRenderTest() : StrokeRenderTest (makeWorkingPhoto(), workingSide) {}

    ~FullSizeRenderTest() override { base->setImage (photo); }

    // The picture drawn at the photo's size, as a saved one is.
    RgbaPtr renderFullSize()
    {
        base->setImage (fullPhoto.get());
        // The application's rule: the base image's longer side over 1024.
        host.renderScale = (float) photoWidth / 1024.0f;
        manager.setReleaseBuffers (true);

        for (int i = 1; i < manager.getNumLayers(); ++i)
            manager.getLayer (i)->setDirty (true);

        RgbaPtr picture (manager.composeLayers (nullptr, false, true));
        manager.setReleaseBuffers (false);
        base->setImage (photo);
        return picture;
    }

    const RgbaPtr fullPhoto { makePhoto() };
};

TEST_F (FullSizeRenderTest, TheToneUnderTheStrokesShowsNoSquarePerWorkingPixel)
{
    ASSERT_GE (photoWidth, photo->width * 7 / 2) << "the full size is at least 3.5 times the working size";

    const struct
    {
        const char* what;
        std::function<void()> add;
    } cases[] = {
        { "chalk in colours: flat areas, lights and small forms rubbed in",
          [this] { addMedium<ChalkEffect>()->drawType = 0; } },
        { "charcoal hatching: small forms rubbed in",
          [this]
          {
              auto* charcoal = addMedium<CharcoalEffect>();
              charcoal->drawType = 2;
              charcoal->effectStyleType = 1;
          } },
        { "a conte scumble's worked tone",
          [this]
          {
              // A dark stick scumbling the shadows band: the hill.
              auto* conte = addMedium<ConteEffect>();
              conte->currentSegmentColor = 1;
              conte->applyColourSegment();
              conte->shadeStyle = ConteEffect::scumble;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        while (manager.getNumLayers() > 1)
            manager.deleteLayer (manager.getLayer (manager.getNumLayers() - 1));

        c.add();
        const auto picture = renderFullSize();
        ASSERT_NE (picture, nullptr);
        ASSERT_EQ (picture->width, photoWidth);

        // A picture drawn at its own size measures 1 to 1.2; the squares show from about 1.5.
        const auto worst = blockmeter::worstWindow (greyOf (*picture), picture->width, picture->height, photo->width,
                                                    photo->height, 400, 300, 20, 1.0);
        EXPECT_GT (worst.elsewhere, 0.0) << "the picture has texture to measure";
        EXPECT_LT (worst.ratio, 1.25) << "worst window at " << worst.x << ", " << worst.y << ": " << worst.across
                                      << " levels across the working pixels' edges, " << worst.elsewhere << " elsewhere";
    }
}
