// The CPU direction chain against the GPU filters it stands in for, step by
// step and whole, on pictures whose edges, flat areas and borders differ.
#include "FilterTestSupport.h"
#include "TestPatterns.h"
#include "gpu/CpuStrokeDirectionMap.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageBlurTensors.h"
#include "gpu/GPUImageFractionalBoxBlurFilter.h"
#include "gpu/GPUImageGetTensors.h"
#include "gpu/GPUImageGetTensorsAngle.h"
#include "gpu/TiledImageJobs.h"
#include <random>

using namespace lumivale::test;
using CpuStrokeDirections = GpuTest;

namespace
{
    struct Fixture
    {
        const char* name;
        std::unique_ptr<SxImageRgbaBytes> image;
    };

    std::unique_ptr<SxImageRgbaBytes> noise (int w, int h)
    {
        std::mt19937 random (7);
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        for (size_t i = 0; i < image->getNumBytes(); ++i)
            image->pixels[i] = (uint8_t) (random() & 255);
        return image;
    }

    std::vector<Fixture> fixtures()
    {
        std::vector<Fixture> list;
        list.push_back ({ "colour noise, odd size", noise (37, 23) });
        list.push_back ({ "colour picture", patterns::colourImage (40, 30) });
        list.push_back ({ "stripes 0.5", patterns::grayImage (48, 40, patterns::stripes (0.5f, 9.0f)) });
        list.push_back ({ "stripes -1.1", patterns::grayImage (41, 47, patterns::stripes (-1.1f, 11.0f)) });
        list.push_back ({ "stripes across", patterns::grayImage (32, 32, patterns::stripes ((float) M_PI_2, 7.0f)) });
        list.push_back ({ "disc", patterns::grayImage (45, 45, patterns::disc (22, 22, 14)) });
        list.push_back ({ "step between flat areas", patterns::grayImage (40, 24, patterns::verticalStep (17.5f)) });
        list.push_back ({ "faint stripes in shadow", patterns::grayImage (40, 40, [] (float x, float y)
                          { return 0.06f + 0.02f * std::sin ((x * 0.6f + y * 0.8f) * 0.7f); }) });
        list.push_back ({ "one column", patterns::grayImage (1, 9, patterns::stripes (1.0f, 4.0f)) });
        list.push_back ({ "one row", noise (9, 1) });
        return list;
    }

    std::unique_ptr<SxImageRgbaBytes> gpuLightBlur (const SxImageRgbaBytes& image)
    {
        // Made and deleted in one hold of the lock: a filter deleted without it keeps its program.
        const GLLock::ScopedLockType lock (glLock);
        GPUImageFractionalBoxBlurFilter blur;
        blur.initialize();
        blur.setBlurSize (0.5f);
        blur.setPasses (2);
        return runChain (image, blur, blur);
    }

    std::unique_ptr<SxImageRgbaBytes> gpuTensors (const SxImageRgbaBytes& image)
    {
        const GLLock::ScopedLockType lock (glLock);
        GPUImageGetTensors tensors;
        tensors.initialize();
        tensors.useNearestSampling();
        return runChain (image, tensors, tensors);
    }

    std::unique_ptr<SxImageRgbaBytes> gpuBlurTensors (const SxImageRgbaBytes& tensors)
    {
        const GLLock::ScopedLockType lock (glLock);
        GPUImageBlurTensors blur;
        blur.initialize();
        blur.setBlurSpread (tiledjobs::tensorBlurSettings (12.0f).spread);
        blur.setPasses (1);
        blur.useNearestSampling();
        return runChain (tensors, blur, blur);
    }

    std::unique_ptr<SxImageRgbaBytes> gpuDirections (const SxImageRgbaBytes& tensors)
    {
        const GLLock::ScopedLockType lock (glLock);
        GPUImageGetTensorsAngle angle;
        angle.initialize();
        return runChain (tensors, angle, angle);
    }

    // A packed tensor component as one number: high byte x 255 + remainder.
    int tensorCode (const uint8_t* p) { return p[0] * 255 + p[1]; }

    double decodedTensor (const uint8_t* p)
    {
        const double t = (p[0] + p[1] / 255.0 - 0.5) / 127.5 - 1.0;
        return (t < 0.0 ? -0.75 : 0.75) * t * t * t * t;
    }

    // Channels apart of two direction pixels, taking d and -d (the same line; at
    // a = +-pi/2 the GPU's arc tangent may pick either) as one.
    int lineDifference (PackedColor a, PackedColor b)
    {
        auto apart = [] (PackedColor p, PackedColor q)
        {
            return std::max ({ std::abs (packed::alpha (p) - packed::alpha (q)), std::abs (packed::red (p) - packed::red (q)),
                               std::abs (packed::green (p) - packed::green (q)), std::abs (packed::blue (p) - packed::blue (q)) });
        };
        const PackedColor reversed = packed::make (packed::green (b), packed::blue (b), packed::alpha (b), packed::red (b));
        return std::min (apart (a, b), apart (a, reversed));
    }

    int worstLineDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        int worst = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                worst = std::max (worst, lineDifference (a.getPixel (x, y), b.getPixel (x, y)));
        return worst;
    }
}

TEST_F (CpuStrokeDirections, BlurAndTensorsMatchTheShadersByteForByte)
{
    for (auto& f : fixtures())
    {
        std::unique_ptr<SxImageRgbaBytes> blurred (f.image->clone());
        cpudirections::blurLightly (*blurred);
        EXPECT_EQ (maxDifference (*blurred, *gpuLightBlur (*f.image)), 0) << f.name;

        SxImageRgbaBytes tensors (blurred->width, blurred->height);
        cpudirections::computeTensors (*blurred, tensors);
        EXPECT_EQ (maxDifference (tensors, *gpuTensors (*blurred)), 0) << f.name;
    }
}

TEST_F (CpuStrokeDirections, TensorSmoothingMatchesTheShaderWithinOneRoundingStep)
{
    // The smoothing's float sums round a last bit apart from the GPU's now and
    // then: a component may differ by one step of its low byte, or, where
    // opposite tensors cancel to nearly nothing, by a trace far below the
    // strength a direction needs (5e-5).
    for (auto& f : fixtures())
    {
        cpudirections::blurLightly (*f.image);
        SxImageRgbaBytes tensors (f.image->width, f.image->height);
        cpudirections::computeTensors (*f.image, tensors);
        const auto expected = gpuBlurTensors (tensors);
        cpudirections::blurTensors (tensors);

        int worst = 0;
        for (size_t i = 0; i < tensors.getNumBytes(); i += 2)
            if (std::abs (decodedTensor (tensors.pixels + i) - decodedTensor (expected->pixels + i)) > 1.0e-8)
                worst = std::max (worst, std::abs (tensorCode (tensors.pixels + i) - tensorCode (expected->pixels + i)));
        EXPECT_LE (worst, 1) << f.name;
    }
}

TEST_F (CpuStrokeDirections, MapMatchesTheGpuMap)
{
    // The GPU's sine and arc tangent are approximations of their own: a
    // channel may land one step apart, which turns a stroke by less than a
    // hundredth of a radian.
    for (auto& f : fixtures())
    {
        std::unique_ptr<SxImageRgbaBytes> gpu (f.image->clone());
        computeStrokeDirectionMap (*gpu, true, 1.0f, 12.0f);
        computeStrokeDirectionMapOnCpu (*f.image);

        ASSERT_EQ (f.image->width, gpu->width);
        ASSERT_EQ (f.image->height, gpu->height);
        EXPECT_LE (worstLineDifference (*f.image, *gpu), 1) << f.name;
    }
}

TEST_F (CpuStrokeDirections, DirectionsFollowTheSmoothedTensors)
{
    // The last step alone, from the same tensors: flat, blended and structured pixels.
    for (auto& f : fixtures())
    {
        SxImageRgbaBytes tensors (f.image->width, f.image->height);
        cpudirections::computeTensors (*f.image, tensors);
        cpudirections::blurTensors (tensors);

        SxImageRgbaBytes map (tensors.width, tensors.height);
        cpudirections::tensorsToDirections (tensors, map);
        EXPECT_LE (worstLineDifference (map, *gpuDirections (tensors)), 1) << f.name;
    }
}

TEST (CpuStrokeDirectionMap, AnEmptyImageStaysEmpty)
{
    SxImageRgbaBytes empty;
    computeStrokeDirectionMapOnCpu (empty);
    EXPECT_FALSE (empty.hasPixels());
}
