/*
 * Checks the pixels a drawing layer produces and the random values it starts with. A render mixes
 * the stroke colour with the smudge image and lays the result through the mask over transparency
 * or the input; TestMedium supplies flat colours and fixed mask bytes, so the integer results can
 * be worked out by hand. Renders with releaseBuffers set are the full-size ones and must match the
 * working-size pixels. Brush values and link flags come from the process-wide shared settings, so
 * the tests set them before painting or rendering. The later tests cover the artistic finish,
 * which edits an image in place, and the paper grain.
 */
#include <gtest/gtest.h>
#include "DrawingLayerTest.h"
#include "layers/stack/StaticImageLayer.h"
#include "foundation/StrokeRandom.h"
#include "platform/SxResourcePack.h"
#include <cmath>
#include <limits>

//==============================================================================
TEST_F (DrawingLayerTest, ComposesThroughTheMaskOverTransparencyOrTheInput)
{
    // firstLayer picks what lies beneath: transparency directly above the base, or the input pixel
    // (255, 10, 20, 30) higher up. Colours are given with alpha first.
    struct Case
    {
        const char* what;
        bool firstLayer;
        int maskByte;
        PackedColor expected;
    };

    const PackedColor red = packed::make (255, 255, 0, 0);

    const Case cases[] = {
        { "hidden strokes above the base: transparent, not the photo", true, 0, packed::make (0, 0, 0, 0) },
        { "hidden strokes higher up: the input unchanged", false, 0, packed::make (255, 10, 20, 30) },
        { "shown opaque strokes replace the pixel", false, 255, red },
        { "shown opaque strokes above the base", true, 255, red },
    };

    for (const auto& c : cases)
    {
        TestMedium layer;
        layer.setLayerCallback (&host);
        layer.strokeColour = red;
        layer.maskOverride = c.maskByte;

        auto context = c.firstLayer ? firstLayerContext() : higherLayerContext();
        expectEveryPixel (layer.getRenderedImage (context), c.expected, c.what);
    }
}

TEST_F (DrawingLayerTest, FullSizeRenderComposesAsTheWorkingSizeOne)
{
    // A full-size render leaves out a mask that would be opaque throughout
    // and lays the strokes in place over its input, clear or not: every
    // mask, opacity and stroke alpha still gives the working-size picture.
    auto& shared = StudioBaseEffect::getSharedSettings();
    shared.brushSize = 4.0f;
    shared.paintOnOpacity = 0.6f;

    // The mask kind decides two things below: whether the fill starts shown (opaque, erased) or
    // hidden (empty, restored), and whether a dab is painted on it.
    enum MaskSetup { opaque, empty, restored, erased };
    struct Case { const char* what; bool firstLayer; MaskSetup mask; float opacity; PackedColor strokes; };
    const PackedColor red = packed::make (255, 255, 0, 0), halfBlue = packed::make (128, 0, 0, 255);
    const Case cases[] = {
        { "opaque mask above the base", true, opaque, 1.0f, red },
        { "opaque mask, half opacity, translucent strokes", true, opaque, 0.5f, halfBlue },
        { "clear strokes with colours", true, opaque, 1.0f, packed::make (0, 9, 9, 9) },
        { "empty mask above the base", true, empty, 1.0f, red },
        { "restored dab over an empty mask", true, restored, 1.0f, halfBlue },
        { "erased dab, higher up", false, erased, 1.0f, halfBlue },
        { "opaque mask, higher up, half opacity", false, opaque, 0.5f, red },
    };

    for (const auto& c : cases)
    {
        auto renderOnce = [&] (bool fullSize)
        {
            // Both renders start from a new layer, so the full-size one cannot lean on anything
            // left by the other.
            TestMedium layer;
            layer.setLayerCallback (&host);
            layer.setOpacity (c.opacity);
            layer.strokeColour = c.strokes;
            layer.setInitialFill (c.mask != empty && c.mask != restored);

            auto context = c.firstLayer ? firstLayerContext() : higherLayerContext();

            if (c.mask == restored || c.mask == erased)
            {
                // The dab is painted at working size. releaseBuffers is set after it, so just the
                // final render differs between the two runs.
                layer.getRenderedImage (context);
                layer.drawBrushSegment (nullptr, { 3.5f, 2.5f }, { 3.5f, 2.5f }, nullptr, c.mask == erased);
                layer.brushLineFinished (nullptr, pointsOf ({ { 3.5f, 2.5f } }));
            }

            context.releaseBuffers = fullSize;
            const auto* image = layer.getRenderedImage (context);
            // The layer ends with this lambda, so a copy of its image is handed out. A null image
            // becomes an empty OwnedImage, and the assertions below then name the case.
            return image != nullptr ? OwnedImage (image->clone()) : OwnedImage();
        };

        const auto working = renderOnce (false), full = renderOnce (true);
        ASSERT_NE (working, nullptr) << c.what;
        ASSERT_NE (full, nullptr) << c.what;

        for (int y = 0; y < working->height; ++y)
            for (int x = 0; x < working->width; ++x)
                ASSERT_EQ (full->getPixel (x, y), working->getPixel (x, y)) << c.what << " at " << x << ", " << y;
    }
}

TEST_F (DrawingLayerTest, BaseEffectDrawsNothingOfItsOwn)
{
    StudioBaseEffect layer;
    auto first = firstLayerContext();
    expectEveryPixel (layer.getRenderedImage (first), packed::make (0, 0, 0, 0), "above the base");

    auto higher = higherLayerContext();
    expectEveryPixel (layer.getRenderedImage (higher), packed::make (255, 10, 20, 30), "higher up");
    EXPECT_EQ (layer.getDisplayName(), "BaseEffect");
}

TEST_F (DrawingLayerTest, SmudgeBlendUsesTheExactIntegerArithmetic)
{
    // P = (200, 100, 50, 0), S = (250, 0, 200, 100), m = 255, s = 100:
    // v = 100 / 255, result alpha 219, colours (60, 108, 39).
    struct Case
    {
        const char* what;
        bool firstLayer;
        float layerOpacity;
        PackedColor expected;
    };

    // The mixed pixel is (P * 155 + S * 100) / 255, cut to whole numbers: alpha 56000 / 255 = 219,
    // then 15500 / 255 = 60, 27750 / 255 = 108 and 10000 / 255 = 39. Over the input at half
    // opacity, w = 219 * 0.5 cut to 109 and t = 255 - 109 = 146, so the first colour is (109 * 60
    // + 146 * 10) / 255 = 8000 / 255 = 31. Rounding to nearest would give 220 for the alpha and
    // fail the test.
    const Case cases[] = {
        // w = 109, t = 146: colours (8000, 14692, 8631) / 255.
        { "half opacity over an opaque pixel", false, 0.5f, packed::make (255, 31, 57, 33) },
        // w = 219, t = 36: colours (13500, 24372, 9621) / 255.
        { "full opacity over an opaque pixel", false, 1.0f, packed::make (255, 52, 95, 37) },
        { "over transparency", true, 1.0f, packed::make (219, 60, 108, 39) },
        { "no opacity writes nothing", false, 0.0f, packed::make (255, 10, 20, 30) },
    };

    for (const auto& c : cases)
    {
        TestMedium layer;
        layer.withSmudge = true;
        layer.setLayerCallback (&host);
        layer.setOpacity (c.layerOpacity);
        layer.strokeColour = packed::make (200, 100, 50, 0);
        layer.smudgeColour = packed::make (250, 0, 200, 100);
        layer.maskOverride = 255;
        layer.smudgeMaskOverride = 100;
        // Without a smudge stroke the smudge image is left out, as the next test shows, and
        // smudgeMaskOverride would have no effect.
        layer.addHarmlessSmudgeStroke();

        auto context = c.firstLayer ? firstLayerContext() : higherLayerContext();
        expectEveryPixel (layer.getRenderedImage (context), c.expected, c.what);
    }
}

TEST_F (DrawingLayerTest, SmudgeImageShowsOnlyOnceSmudgeStrokesExist)
{
    TestMedium layer;
    layer.withSmudge = true;
    layer.setLayerCallback (&host);
    layer.strokeColour = packed::make (255, 255, 0, 0);
    layer.maskOverride = 255;
    layer.smudgeMaskOverride = 255;

    // The smudge mask is fully open, but no smudge stroke was added, so the red of the strokes has
    // to come through unmixed.
    auto context = higherLayerContext();
    expectEveryPixel (layer.getRenderedImage (context), packed::make (255, 255, 0, 0), "no smudge strokes");
}

TEST_F (DrawingLayerTest, LiveStrokeShowsThroughTheLiveMaskValues)
{
    // A brush of size 2 stamps exactly one pixel at 255: the dab at (5.5, 5.5) covers (5, 5).
    auto& shared = StudioBaseEffect::getSharedSettings();
    shared.brushSize = 2.0f;
    shared.paintOnOpacity = 0.6f;
    shared.paintOffOpacity = 1.0f;

    struct Case
    {
        const char* what;
        bool eraseFlag;
        bool startsShown;
        PackedColor atDab;
        PackedColor elsewhere;
    };

    const PackedColor below_ = packed::make (255, 10, 20, 30);

    // The colours follow from w and t, cut to whole numbers. For the restored pixel: (120 * 100 +
    // 135 * 10) / 255 = 52, (120 * 50 + 135 * 20) / 255 = 34 and 135 * 30 / 255 = 15. For the full
    // mask: (200 * 100 + 55 * 10) / 255 = 80, (200 * 50 + 55 * 20) / 255 = 43 and 55 * 30 / 255 =
    // 6.
    const Case cases[] = {
        // m' = 0 + div255 (255 x trunc (255 x 0.6)) = 153; w = div255 (153 x 200) = 120, t = 135.
        { "restoring over an empty mask", false, false, packed::make (255, 52, 34, 15), below_ },
        // m' = div255 (255 x (255 - 255)) = 0: the stroke image disappears under the dab;
        // elsewhere w = div255 (255 x 200) = 200 and t = 55.
        { "erasing a full mask", true, true, below_, packed::make (255, 80, 43, 6) },
    };

    for (const auto& c : cases)
    {
        TestMedium layer;
        layer.setLayerCallback (&host);
        layer.setInitialFill (c.startsShown);
        layer.strokeColour = packed::make (200, 100, 50, 0);

        auto context = higherLayerContext();
        layer.getRenderedImage (context);

        // Cleared after the first render, so the one area counted below belongs to the dab.
        app.renderedAreas.clear();
        layer.drawBrushSegment (nullptr, { 5.5f, 5.5f }, { 5.5f, 5.5f }, nullptr, c.eraseFlag);
        EXPECT_TRUE (layer.isPainting());
        ASSERT_EQ (app.renderedAreas.size(), 1u) << c.what;
        // Radius 1 around 5.5 gives 4.5 to 6.5 in both directions. The bottom edge is then cut to
        // 5, the index of the last of six rows.
        EXPECT_EQ (app.renderedAreas[0], ImageRegion::of (4.5f, 4.5f, 6.5f, 5.0f)) << c.what;   // clipped to the 8 x 6 image

        const auto* image = layer.getRenderedImage (context);
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->getPixel (5, 5), c.atDab) << c.what;
        EXPECT_EQ (image->getPixel (2, 3), c.elsewhere) << c.what;

        layer.brushLineFinished (nullptr, pointsOf ({ { 5.5f, 5.5f } }));
        EXPECT_FALSE (layer.isPainting());
        EXPECT_EQ (host.undoStates, 1);
        // The host outlives the layer of this case, so its counter goes back to 0 before the next
        // one.
        host.undoStates = 0;
    }
}

//==============================================================================
TEST_F (DrawingLayerTest, NewLayersCarryRandomEnhanceAndSometimesAFinish)
{
    int withFinish = 0;

    for (int i = 0; i < 300; ++i)
    {
        StudioBaseEffect layer;
        EXPECT_GE (layer.colorEnhance, 0.0f);
        EXPECT_LT (layer.colorEnhance, 0.35f);
        EXPECT_TRUE (layer.overlayStrength == 0.0f || (layer.overlayStrength >= 0.2f && layer.overlayStrength < 0.5f))
            << layer.overlayStrength;
        EXPECT_EQ (layer.getOpacity(), 1.0f);
        withFinish += layer.overlayStrength > 0.0f ? 1 : 0;
    }

    // About three in ten: far from none and far from all.
    EXPECT_GT (withFinish, 30);
    EXPECT_LT (withFinish, 180);
}

//==============================================================================
namespace
{
    // Walks over the size of a, so b must be at least as large. The callers below compare copies
    // of one source, which have equal sizes.
    int pixelsDiffering (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        int count = 0;

        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                count += a.getPixel (x, y) != b.getPixel (x, y) ? 1 : 0;

        return count;
    }
}

TEST_F (DrawingLayerTest, NewLayersTakeTheirOverlayFromThePack)
{
    const auto names = resourceEntryNames ("Artistic_Overlay", false);
    // Two names or more are needed, or the later check that the layers do not share one overlay
    // could not pass.
    ASSERT_GT (names.size(), 1);
    juce::StringArray seen;

    for (int i = 0; i < 100; ++i)
    {
        StudioBaseEffect layer;
        EXPECT_TRUE (names.contains (layer.getOverlayTextureFileName())) << layer.getOverlayTextureFileName();
        seen.addIfNotAlreadyThere (layer.getOverlayTextureFileName());
    }

    EXPECT_GT (seen.size(), 1);

    // While the finish is linked the layer keeps its own name as it was.
    StudioBaseEffect::getSharedSettings().finishLinked = true;

    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (StudioBaseEffect().getOverlayTextureFileName(), "Artistic_01");
}

TEST_F (DrawingLayerTest, ArtisticFinishLaysAPackOverlayOverTheColourSource)
{
    OwnedImage source { filledImage (64, 64, packed::make (255, 128, 128, 128)) };

    struct Case
    {
        const char* what;
        juce::String name;
        float strength;
        bool preview;
        bool changes;
    };

    const Case cases[] = {
        { "an overlay of the pack", "Artistic_02", 0.5f, false, true },
        { "its thumbnail in a preview", "Artistic_02", 0.5f, true, true },
        { "strength 0 switches it off", "Artistic_02", 0.0f, false, false },
        { "no name", "", 0.5f, false, false },
        { "a name the pack does not hold", "Artistic_99", 0.5f, false, false },
        { "a name is never a path", "../Artistic_Overlay/Artistic_02", 0.5f, false, false },
        { "a name is never a path (absolute)", "/etc/passwd", 0.5f, false, false },
    };

    for (const auto& c : cases)
    {
        StudioBaseEffect layer;
        // Name and strength are set after construction, so they replace the random ones the layer
        // was born with.
        layer.setOverlayTextureFileName (c.name);
        layer.overlayStrength = c.strength;

        // applyArtisticFinish writes into the image it is given, so it gets a copy and the source
        // stays as the thing to compare with.
        OwnedImage image { source->clone() };
        LayerRenderContext context;
        context.preview = c.preview;
        layer.applyArtisticFinish (*image, context);
        EXPECT_EQ (pixelsDiffering (*image, *source) > 0, c.changes) << c.what;
    }

    // Linked, the shared strength and name apply.
    auto& shared = StudioBaseEffect::getSharedSettings();
    shared.finishLinked = true;
    shared.finishStrength = 0.0f;
    StudioBaseEffect layer;
    // The same strength and name changed the picture in the first case above, so an unchanged
    // picture here shows the shared strength of 0 winning.
    layer.overlayStrength = 0.5f;
    layer.setOverlayTextureFileName ("Artistic_02");
    OwnedImage image { source->clone() };
    layer.applyArtisticFinish (*image, {});
    EXPECT_EQ (pixelsDiffering (*image, *source), 0);
}

// A working-size render keeps its finished colours: whatever was kept, the
// finish gives what a full-size render (which keeps nothing) makes afresh.
TEST_F (DrawingLayerTest, ArtisticFinishAgainGivesAFreshFinish)
{
    OwnedImage grey { filledImage (64, 48, packed::make (255, 128, 128, 128)) };
    OwnedImage tinted { filledImage (64, 48, packed::make (255, 90, 160, 30)) };

    // The order matters, because a kept result could be taken for the wrong request. The second
    // ask repeats the first; the next four differ from it in one point each: strength, source
    // colours, preview and overlay name. The last returns to the first after those changes.
    const struct { SxImageRgbaBytes* source; const char* name; float strength; bool preview; } asks[] = {
        { grey.get(), "Artistic_02", 0.5f, false }, { grey.get(), "Artistic_02", 0.5f, false },
        { grey.get(), "Artistic_02", 0.3f, false }, { tinted.get(), "Artistic_02", 0.5f, false },
        { grey.get(), "Artistic_02", 0.5f, true }, { grey.get(), "Artistic_01", 0.5f, false },
        { grey.get(), "Artistic_02", 0.5f, false },
    };

    for (const auto& ask : asks)
    {
        StudioBaseEffect layer;
        layer.setOverlayTextureFileName (ask.name);
        layer.overlayStrength = ask.strength;

        LayerRenderContext working, full;
        working.preview = full.preview = ask.preview;
        full.releaseBuffers = true;

        OwnedImage got { ask.source->clone() }, fresh { ask.source->clone() };
        layer.applyArtisticFinish (*got, working);
        layer.applyArtisticFinish (*fresh, full);

        // Gives the next check its meaning: if the finish did nothing, two untouched copies would
        // be equal as well.
        EXPECT_GT (pixelsDiffering (*fresh, *ask.source), 0) << ask.name << " " << ask.strength;
        EXPECT_EQ (pixelsDiffering (*got, *fresh), 0) << ask.name << " " << ask.strength << (ask.preview ? " preview" : "");
    }
}

TEST_F (DrawingLayerTest, PaperGrainIsAPrivateCopyOfTheCachedGrain)
{
    StudioBaseEffect layer;
    float strength = 0.0f;
    // The caller has to release the grain it gets; the deleter does so even when an ASSERT leaves
    // the test early. The cached grain below is borrowed and is not released here.
    std::unique_ptr<SxImageAlphaByte, void (*) (SxImageAlphaByte*)> grain (layer.createPaperGrain (strength),
                                                                          [] (SxImageAlphaByte* g) { if (g != nullptr) g->release(); });
    const auto* cached = loadResourceGrayCached ("Canvas", "Charcoal_Uneven_t");
    ASSERT_NE (grain, nullptr);
    ASSERT_NE (cached, nullptr);
    EXPECT_NE (grain.get(), cached);
    EXPECT_EQ (strength, 0.25f);
    // An ASSERT, because memcmp reads this many bytes from both grains.
    ASSERT_EQ (grain->getNumBytes(), cached->getNumBytes());
    EXPECT_EQ (std::memcmp (grain->pixels, cached->pixels, grain->getNumBytes()), 0);
}
