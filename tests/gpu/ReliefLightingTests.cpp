// The paper relief lit on the CPU against the same relief lit by the GPU's
// fragment shader: the pictures must stay the same.
#include "FilterTestSupport.h"
#include "ReliefShaderReference.h"
#include "TestPatterns.h"
#include "foundation/SxImageAlphaByte.h"
#include "gpu/TiledImageJobs.h"
#include <random>

using namespace lumivale::test;

namespace
{
    // Noise is the hardest relief: every neighbour differs, so every slope
    // depends on the filtered heights' last bit.
    std::unique_ptr<SxImageAlphaByte> noiseGrain (int w, int h)
    {
        auto grain = std::make_unique<SxImageAlphaByte> (w, h);
        std::mt19937 random (7);

        for (size_t i = 0; i < grain->getNumBytes(); ++i)
            grain->pixels[i] = (uint8_t) (random() & 255);

        return grain;
    }
}

TEST_F (GpuTest, ReliefLitOnTheCpuMatchesTheShader)
{
    // The grain scale is in image pixels per grain pixel; a grain of the
    // picture's size is read pixel for pixel. A tile side below the picture's
    // size makes the shader draw tiles that each start the grain at their own
    // offset, while the CPU lights the picture whole.
    struct Case
    {
        const char* name;
        int width, height, grainWidth, grainHeight;
        float scale, depth, lightAdjuster, shadowAdjuster;
        bool oneColour;
        int tileSide;
    };

    const Case cases[] = {
        { "grain of odd size, scale not whole",  61,  47,   17,  13, 0.7f,   4.0f, 1.0f, 1.0f, false, 2000 },
        { "power-of-two grain magnified",        61,  47,   16,  16, 2.3f,   4.0f, 1.0f, 1.0f, true,  2000 },
        { "grain shrunk, other adjusters",       70,  50,   32,  32, 0.3f,   2.5f, 0.6f, 1.4f, false, 2000 },
        { "heights of the picture's size",       61,  47,   61,  47, 1.0f,   4.0f, 1.0f, 1.0f, false, 2000 },
        { "tiled, grain offset per tile",       150,  90,   32,  32, 1.37f,  6.0f, 1.0f, 1.0f, true,  64 },
        { "tiled, heights of the picture's size", 150, 90, 150,  90, 1.0f,   6.0f, 1.0f, 1.0f, false, 64 },
        { "photo-wide rows, large positions",  4224,   6, 1024, 1024, 2.0626f, 8.4f, 1.0f, 1.0f, true,  2000 },
    };

    const PackedColor paper = packed::make (204, 240, 229, 211);

    for (const auto& c : cases)
    {
        const auto picture = patterns::colourImage (c.width, c.height);
        const auto grain = noiseGrain (c.grainWidth, c.grainHeight);
        const auto light = tiledjobs::reliefLight (c.width, c.height, -45.0f, 55.0f, c.depth, c.lightAdjuster, c.shadowAdjuster);

        std::unique_ptr<SxImageRgbaBytes> shader (picture->clone()), cpu (picture->clone());
        reliefref::lightOnGpu (*shader, c.oneColour ? &paper : nullptr, *grain, c.scale, light, c.tileSide);

        if (c.oneColour)
            applyPaperLightingOverColour (*cpu, paper, *grain, c.scale, -45.0f, 55.0f, c.depth, c.lightAdjuster, c.shadowAdjuster);
        else
            applyPaperLighting (*cpu, *grain, c.scale, -45.0f, 55.0f, c.depth, c.lightAdjuster, c.shadowAdjuster);

        // The same bytes on the processors measured; another processor's GPU
        // emulation may round a rare product the other way.
        size_t differing = 0;
        for (size_t i = 0; i < cpu->getNumBytes(); ++i)
            differing += cpu->pixels[i] != shader->pixels[i];

        EXPECT_LE (maxDifference (*cpu, *shader), 1) << c.name;
        EXPECT_LE (differing, cpu->getNumBytes() / 1000) << c.name;
    }
}
