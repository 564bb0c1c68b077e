// The concrete filters against the CPU references, and how they use the program cache.
#include "FilterTestSupport.h"
#include "TestPatterns.h"
#include "gpu/GLHeaders.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageBlurTensors.h"
#include "gpu/GPUImageBox12BlurFilter.h"
#include "gpu/GPUImageBox8BlurFilter.h"
#include "gpu/GPUImageBoxBlur.h"
#include "gpu/GPUImageFractionalBoxBlurFilter.h"
#include "gpu/GPUImageGaussianBlur.h"
#include "gpu/GPUImageGetTensors.h"
#include "gpu/GPUImageOverlay.h"
#include "gpu/GPUImageSinglePassBilateralFilter.h"
#include "gpu/ProgramCache.h"
#include "foundation/PlatformHelpers.h"
#include <clocale>
#include <locale>

using namespace lumivale::test;
using ImageFilters = GpuTest;

// The first filter puts its program in the cache and the second must find it there: same pointer,
// already linked, and no new entry.
TEST_F (ImageFilters, CachedFiltersShareOneProgramPerClassAndPass)
{
    GPUImageGetTensors first, second;
    first.useProgramCache = second.useProgramCache = true;
    first.initialize();
    // Counted after the first filter has filled its entry, so whatever earlier tests left in the
    // process-wide cache does not matter.
    const int entries = ProgramCache::getInstance().getNumEntries();
    second.initialize();

    EXPECT_EQ (first.program, second.program);
    EXPECT_TRUE (second.program->isLinked());
    EXPECT_EQ (ProgramCache::getInstance().getNumEntries(), entries);

    GPUImageBlurTensors blur;
    blur.useProgramCache = true;
    blur.initialize();
    // A class with two passes needs two keys: the class name alone for the first pass, and the
    // same name behind "secondProgram" for the second. With one key for both, the second pass
    // would run the first one's shader.
    auto* firstPass = ProgramCache::getInstance().find ("GPUImageBlurTensors");
    auto* secondPass = ProgramCache::getInstance().find ("secondProgramGPUImageBlurTensors");
    EXPECT_EQ (firstPass, blur.program);
    EXPECT_EQ (secondPass, blur.secondProgram);
    EXPECT_NE (firstPass, secondPass);

    // Released filters leave cached programs alone.
    first.releaseGpuResources();
    second.releaseGpuResources();
    blur.releaseGpuResources();
    EXPECT_TRUE (ProgramCache::getInstance().find ("GPUImageGetTensors")->isLinked());
}

// The radii sit on both sides of the switches: 3.0 and 3.2 part the fractional box from the
// generated one, 175 and 176 part a box8 ending from a box12 one. The expected spread of the first
// filter is half the radius up to 24 (3.2 gives 1.6), a twentieth at 175 (8.75) and 0.035 of it at
// 176 (6.16).
TEST_F (ImageFilters, GaussianBlurChoosesItsChainByRadius)
{
    // firstPasses and firstSpread describe the first filter only; what the terminal filter must
    // hold is checked apart, in the box8 branch.
    struct Case { float radius; const char* first; const char* terminal; int firstPasses; float firstSpread; };
    const Case cases[] = {
        { 3.0f, "GPUImageFractionalBoxBlurFilter", "GPUImageFractionalBoxBlurFilter", 2, 1.5f },
        { 3.2f, "GPUImageBoxBlur", "GPUImageBoxBlur", 2, 1.6f },
        { 24.0f, "GPUImageBoxBlur", "GPUImageBoxBlur", 2, 12.0f },
        { 175.0f, "GPUImageBox8BlurFilter", "GPUImageBox8BlurFilter", 2, 8.75f },
        { 176.0f, "GPUImageBox8BlurFilter", "GPUImageBox12BlurFilter", 4, 6.16f },
    };

    GPUImageGaussianBlur blur;

    for (auto& c : cases)
    {
        blur.setup (2, c.radius); // each setup replaces the chain
        ASSERT_EQ (blur.initialFilters.size(), 1u);
        auto* first = blur.initialFilters[0];
        EXPECT_EQ (getClassNameOf (*first), c.first) << c.radius;
        EXPECT_EQ (getClassNameOf (*blur.terminalFilter), c.terminal) << c.radius;
        // When one filter does the whole blur it is both first and terminal, and must be listed
        // once.
        EXPECT_EQ (blur.filters.size(), first == blur.terminalFilter ? 1u : 2u);

        // Each class keeps its spread under another name, blurSize(), blurRadius or blurSpread(),
        // so the check has to branch on the type.
        if (auto* f = dynamic_cast<GPUImageFractionalBoxBlurFilter*> (first))
        {
            EXPECT_EQ (f->passes, c.firstPasses);
            EXPECT_FLOAT_EQ (f->blurSize(), c.firstSpread);
        }
        else if (auto* b = dynamic_cast<GPUImageBoxBlur*> (first))
        {
            EXPECT_EQ (b->passes, c.firstPasses);
            EXPECT_FLOAT_EQ (b->blurRadius, c.firstSpread);
        }
        else if (auto* b8 = dynamic_cast<GPUImageBox8BlurFilter*> (first))
        {
            EXPECT_EQ (b8->passes, c.firstPasses) << c.radius;
            EXPECT_NEAR (b8->blurSpread(), c.firstSpread, 1e-5) << c.radius;
            // The terminal is a box8 at 175 and a box12 at 176; both are reached through this
            // type, so one cast serves the two rows.
            auto* terminal = dynamic_cast<GPUImageBox4BlurFilter*> (blur.terminalFilter);
            EXPECT_EQ (terminal->passes, c.radius > 175.0f ? 3 : 2);
            // The terminal spread stays at 1 for both radii: the radius acts through the first
            // filter's spread and the numbers of passes.
            EXPECT_FLOAT_EQ (terminal->blurSpread(), 1.0f);
            EXPECT_EQ (first->targets, std::vector<GPUImageInput*> { terminal });
        }
    }

    blur.releaseGpuResources();
}

TEST_F (ImageFilters, BoxBlurTextsFollowRadiusInTheCLocale)
{
    // A locale with a decimal comma must not reach the shader text.
    const std::string previousC = std::setlocale (LC_NUMERIC, nullptr);
    // Which locales are installed differs by machine, so the first name that setlocale accepts is
    // kept. If none is, the C locale stays as it was and the C++ locale below still brings a
    // comma.
    for (auto* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8" })
        if (std::setlocale (LC_NUMERIC, name) != nullptr)
            break;

    struct Comma : std::numpunct<char> { char do_decimal_point() const override { return ','; } };
    // The locale owns the facet and deletes it with its last copy, so the new needs no delete
    // here.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new Comma));

    // The texts must be made while both comma locales are in force; they are checked only after
    // the locales are put back.
    GPUImageBoxBlur blur;
    blur.configure (1, 1.6f, 1.0f);
    const auto fragment = blur.fragmentShaderText();
    const auto vertex = blur.vertexShaderText();
    GLProgram* firstProgram = blur.program;

    // Setting a named C++ locale also resets the C locale, so LC_NUMERIC has to be put back after
    // it, not before. Its name was copied into a string because later setlocale calls may
    // overwrite the one returned.
    std::locale::global (previous);
    std::setlocale (LC_NUMERIC, previousC.c_str());

    // With a decimal comma the offset would read 1,500000, which GLSL takes as two expressions.
    EXPECT_TRUE (fragment.contains ("texelOffset * 1.500000) * 0.800000;")) << fragment;
    EXPECT_TRUE (fragment.endsWith ("gl_FragColor = fragmentColor/2.100000;}")) << fragment;
    EXPECT_TRUE (vertex.contains ("texelWidthOffset*1.000000, texelHeightOffset*1.000000")) << vertex;
    EXPECT_TRUE (blur.program->isLinked());

    // Released and configured again: new texts, a program of its own.
    blur.releaseGpuResources();
    blur.configure (1, 3.0f, 1.0f);
    EXPECT_TRUE (blur.fragmentShaderText().contains ("3.500000) * 0.500000;"));
    EXPECT_TRUE (blur.program->isLinked());
    // The text changes with the radius: the weight is 0.8 at radius 1.6 and 0.5 at 3. A program
    // kept under the class name alone would serve the wrong radius, so the cache must hold none.
    EXPECT_EQ (ProgramCache::getInstance().find ("GPUImageBoxBlur"), nullptr);
    (void) firstProgram;
    blur.releaseGpuResources();
}

TEST_F (ImageFilters, BlursMatchTheReference)
{
    auto image = patterns::colourImage (48, 40);
    const auto reference = filterref::fromImage (*image);

    struct Case { int passes; float radius; };
    // Radius 3 takes the fractional box and 7 lies between 3.2 and 24, which both take the
    // generated one; 200 lies beyond 176, the table's last row.
    for (auto c : { Case { 2, 1.0f }, Case { 1, 3.0f }, Case { 3, 7.0f }, Case { 1, 30.0f }, Case { 1, 200.0f } })
    {
        GPUImageGaussianBlur blur;
        blur.setup (c.passes, c.radius);
        auto out = runChain (*image, blur, blur);
        blur.releaseGpuResources();

        // Every pass stores 8 bits, so a few steps of rounding add up.
        EXPECT_LT (maxDifference (*out, filterref::gaussianBlur (reference, c.passes, c.radius)), 3.0f)
            << "passes " << c.passes << " radius " << c.radius;
    }
}

TEST_F (ImageFilters, OverlayMatchesTheReference)
{
    auto base = patterns::colourImage (40, 30);
    auto texture = patterns::grayImage (13, 9, [] (float x, float y) { return 0.1f + 0.07f * x + 0.03f * y; });

    for (float strength : { 0.0f, 0.6f, 1.0f })
    {
        GPUImageOverlay overlay;
        overlay.initialize();
        overlay.setSourceImage (texture.get());
        overlay.setStrength (strength);
        auto out = runChain (*base, overlay, overlay);
        overlay.releaseGpuResources();

        if (strength == 0.0f)
        {
            // Strength 0 must give back every byte. The reference check below allows 1.6 steps and
            // would let a shift of one step through.
            EXPECT_EQ (maxDifference (*out, *base), 0);
        }
        EXPECT_LT (maxDifference (*out, filterref::overlay (filterref::fromImage (*base), filterref::fromImage (*texture), strength)), 1.6f)
            << strength;
    }
}

TEST_F (ImageFilters, BilateralMatchesTheReferenceAndSendsItsRange)
{
    auto image = patterns::colourImage (36, 28);
    GPUImageSinglePassBilateralFilter filter;
    filter.initialize();
    filter.setRangeSigma (0.0f);

    // GL leaves the variable alone when the query fails, so -1 cannot pass for a value that was
    // sent.
    float sent = -1.0f;
    glGetUniformfv (filter.program->getProgramId(), filter.rangeSigmaUniform, &sent);
    // The setting is not sent as it is: 0 arrives as 0.005 and, as checked after the loop, 1
    // arrives as 0.095.
    EXPECT_FLOAT_EQ (sent, 0.005f);

    for (int passes : { 1, 2, 3 })
    {
        filter.setRangeSigma (1.0f);
        filter.passes = passes;
        auto out = runChain (*image, filter, filter);
        // Each pass stores 8 bits and the next one weighs by those values.
        EXPECT_LT (maxDifference (*out, filterref::bilateral (filterref::fromImage (*image), passes, 1.0f, 1.0f)), 1.0f + (float) passes)
            << passes << " passes";
    }

    glGetUniformfv (filter.program->getProgramId(), filter.rangeSigmaUniform, &sent);
    EXPECT_FLOAT_EQ (sent, 0.095f);
    filter.releaseGpuResources();
}

TEST_F (ImageFilters, BilateralWithASmallerWindowMatchesTheReference)
{
    // The window a third as wide (for a copy reduced to a third) keeps the
    // full window's falloff over its own taps.
    auto image = patterns::colourImage (30, 24);

    for (int taps : { 9, 13 })
    {
        GPUImageSinglePassBilateralFilter filter;
        filter.windowTaps = taps;
        filter.initialize();
        filter.setRangeSigma (1.0f);
        filter.passes = 2;
        auto out = runChain (*image, filter, filter);
        filter.releaseGpuResources();

        // The reference gets the same tap count. The limit of 3 is the 1 + passes of the test
        // above, with two passes.
        EXPECT_LT (maxDifference (*out, filterref::bilateral (filterref::fromImage (*image), 2, 1.0f, 1.0f, taps)), 3.0f)
            << taps << " taps";
    }
}

TEST_F (ImageFilters, BilateralKeepsALonePixelWhoseWeightsAllVanish)
{
    // With range value 0 every sample around a lone white pixel differs by
    // 0.75 or more: all its weights underflow to 0, and it keeps its colour
    // rather than dividing nothing by nothing.
    auto image = patterns::grayImage (9, 9, [] (float x, float y) { return x == 4 && y == 4 ? 1.0f : 0.0f; });
    GPUImageSinglePassBilateralFilter filter;
    filter.initialize();
    filter.setRangeSigma (0.0f);
    auto out = runChain (*image, filter, filter);
    filter.releaseGpuResources();

    EXPECT_EQ (out->getPixel (4, 4), packed::make (255, 255, 255, 255));
    // packed::make takes alpha first, so this is opaque black: keeping the lone pixel must not
    // change the black ones.
    EXPECT_EQ (out->getPixel (0, 0), packed::make (255, 0, 0, 0));
}
