/*
 * Checks that a layer's painted mask and its recorded strokes describe the same thing. The tests
 * paint dabs on a test layer, close them into strokes, then have the strokes replayed by a dirty
 * render, by loading saved state or beside a second thread that renders, and compare the mask
 * bytes. Other tests cover fill, invert, scaling to full size and painting too early. The fixture
 * supplies the photo, the render context and a host that counts undo steps. A render must come
 * before any painting, since it builds the mask.
 */
#include <gtest/gtest.h>
#include "TestDrawingLayers.h"
#include <thread>

namespace
{
    using OwnedMask = SxOwned<SxImageAlphaByte>;
    using MaskTool = StudioBaseEffect::MaskTool;

    // The null and size checks come first because the loops read both masks by the size of the
    // first. A failed ASSERT returns from this helper, not from the test that called it.
    void expectSameMask (const OwnedMask& a, const OwnedMask& b, const char* what)
    {
        ASSERT_NE (a, nullptr) << what;
        ASSERT_NE (b, nullptr) << what;
        ASSERT_EQ (a->width, b->width) << what;
        ASSERT_EQ (a->height, b->height) << what;

        for (int y = 0; y < a->height; ++y)
            for (int x = 0; x < a->width; ++x)
                ASSERT_EQ (a->getRow (y)[x], b->getRow (y)[x]) << what << " at " << x << ", " << y;
    }

    // The host and the context hold plain pointers to the photo. Members are destroyed in reverse
    // order of declaration, so the photo outlives both.
    class MaskTest : public ::testing::Test
    {
    protected:
        MaskTest()
        {
            // The brush settings are shared between layers, so they are reset before and after
            // each test; otherwise a size set in one test would change the dabs of the next.
            resetSharedDrawingSettings();
            host.workingImage = photo.get();
            context.inputImage = photo.get();
            context.baseImage = photo.get();
        }

        ~MaskTest() override { resetSharedDrawingSettings(); }

        // Gives the layer its host and renders once, which builds the mask that dabs are painted
        // into. Dabs painted before this are ignored.
        void prepare (TestMedium& layer)
        {
            layer.setLayerCallback (&host);
            layer.getRenderedImage (context);
        }

        // Paints the points as a brush tool of that kind reports them: one dab each, then the stroke.
        void paint (TestMedium& layer, MaskTool kind, const std::vector<juce::Point<float>>& list)
        {
            juce::Array<juce::Point<float>> points;
            for (auto p : list)
                points.add (p);

            for (auto p : points)
                layer.paintMaskDab (kind, p);

            layer.finishMaskStroke (kind, points);
        }

        // Takes ownership of the copy, so a mask held by a test keeps its bytes while the layer
        // changes. It is null while the layer has no mask.
        OwnedMask mask (TestMedium& layer, bool smudge = false) { return OwnedMask (layer.copyMask (smudge)); }

        // A dictionary holding one stroke per entry, saved at the working size.
        SxPropertySet strokesDictionary (bool initialFill, std::initializer_list<MaskStroke> strokes)
        {
            SxPropertySet d;
            d.setBool ("initialFill", initialFill);
            d.setFloat ("docSize.x", (float) photo->width);
            d.setFloat ("docSize.y", (float) photo->height);
            // The count has to match the numbered keys written below, which run from 0. With no
            // strokes it is 0 and the mask is the initial fill alone.
            d.setInt ("pointMaskListCount", (int) strokes.size());
            int i = 0;

            for (const auto& s : strokes)
            {
                writePointList (s.points, {}, d, "pointList" + juce::String (i));
                d.setFloat ("brushSize" + juce::String (i), s.brushSize);
                d.setFloat ("brushOpacity" + juce::String (i), s.opacity);
                d.setBool ("shouldRemove" + juce::String (i), s.erase);
                ++i;
            }

            return d;
        }

        static MaskStroke stroke (juce::Point<float> at, float size, float opacity, bool erase)
        {
            MaskStroke s;
            s.points.add (at);
            s.brushSize = size;
            s.opacity = opacity;
            s.erase = erase;
            return s;
        }

        RecordingAppComponent app;
        OwnedImage photo { makeTestPhoto (64, 48) };
        WorkingImageCallback host;
        LayerRenderContext context;
    };

    int byteAt (const OwnedMask& m, int x, int y) { return m->getRow (y)[x]; }
}

//==============================================================================
TEST_F (MaskTest, PaintedStrokesGiveTheMaskTheirReplayAndTheirDictionaryGive)
{
    TestMedium layer;
    layer.withSmudge = true;
    prepare (layer);

    auto& shared = StudioBaseEffect::getSharedSettings();
    struct Step { MaskTool tool; float size, on, off; std::vector<juce::Point<float>> points; };

    // The steps vary tool, size and opacity, and use fractional points as well as one outside the
    // image, (-3, -2), so painting and replay must round and clip alike.
    const Step steps[] = {
        { MaskTool::erase, 30, 0.75f, 1.0f, { { 10, 10 }, { 16.5f, 12 }, { 23, 14.25f }, { 29.5f, 16 } } },
        { MaskTool::restore, 12, 0.75f, 1.0f, { { 20, 12 }, { 22.4f, 12.4f }, { 24.8f, 12.8f } } },
        { MaskTool::erase, 21, 0.3f, 0.45f, { { 40, 30 }, { 44, 30 }, { 48, 31 }, { 60, 47 } } },
        { MaskTool::restore, 57, 0.2f, 1.0f, { { 42, 28 } } },
        { MaskTool::smudge, 25, 0.8f, 1.0f, { { 5, 40 }, { 10, 40 }, { 15, 41 } } },
        { MaskTool::smudgeRestore, 14, 0.8f, 0.65f, { { 10, 40 }, { 12, 44 } } },
        { MaskTool::smudge, 10, 0.5f, 1.0f, { { -3, -2 }, { 63.5f, 47.5f } } },
    };

    for (const auto& step : steps)
    {
        shared.brushSize = step.size;
        shared.paintOnOpacity = step.on;
        shared.paintOffOpacity = step.off;
        paint (layer, step.tool, step.points);
    }

    // Erase and restore share one list, 2 + 2 strokes, and the two smudge tools the other, 2 + 1.
    // Undo counts one step per stroke, 4 + 3 = 7, however many dabs it has.
    EXPECT_EQ (layer.getStrokes().size(), 4u);
    EXPECT_EQ (layer.getSmudgeStrokes().size(), 3u);
    EXPECT_EQ (host.undoStates, 7);

    const auto painted = mask (layer);
    const auto paintedSmudge = mask (layer, true);
    EXPECT_EQ (byteAt (painted, 10, 10), 0);            // under the first erase dab
    EXPECT_EQ (byteAt (paintedSmudge, 40, 5), 0);       // the smudge mask starts empty
    EXPECT_GT (byteAt (paintedSmudge, 5, 40), 0);

    // The next render replays the recorded strokes.
    layer.setDirty (true);
    layer.getRenderedImage (context);
    expectSameMask (mask (layer), painted, "replay");
    expectSameMask (mask (layer, true), paintedSmudge, "smudge replay");

    // And so does a layer loaded from the stored dictionary.
    SxPropertySet saved;
    layer.saveState (saved, {});
    SxPropertySet stored;
    ASSERT_TRUE (stored.loadFromXmlString (saved.toXmlString()));

    TestMedium loaded;
    loaded.withSmudge = true;
    loaded.setLayerCallback (&host);
    loaded.loadState (stored, {});
    loaded.getRenderedImage (context);
    expectSameMask (mask (loaded), painted, "loaded");
    expectSameMask (mask (loaded, true), paintedSmudge, "loaded smudge");
}

TEST_F (MaskTest, ReplayFollowsTheStrokeArithmetic)
{
    // Brush 10 centred on (20, 20): tip bytes 255, 228, 165, 89, 26, 0 at distances 0 to 5.
    const juce::Point<float> at (20, 20);

    struct Case
    {
        // The expected bytes are read at distances 0, 1, 2 and 5 from the dab's centre. At 5 the
        // tip is 0, so the initial fill must still show there.
        const char* what;
        SxPropertySet dictionary;
        int centre, one, two, five;
    };

    const Case cases[] = {
        { "full mask, no strokes", strokesDictionary (true, {}), 255, 255, 255, 255 },
        { "empty mask, no strokes", strokesDictionary (false, {}), 0, 0, 0, 0 },
        // trunc ((255 - c) / 255 x 255) = 255 - c
        { "erase of opacity 1", strokesDictionary (true, { stroke (at, 10, 1, true) }), 0, 27, 90, 255 },
        // m + c (255 - m) / 255: 27 + 228 x 228 / 255 = 230, 90 + 165 x 165 / 255 = 196
        { "erase, then restore", strokesDictionary (true, { stroke (at, 10, 1, true), stroke (at, 10, 1, false) }),
          255, 230, 196, 255 },
        // c = trunc (c x 0.5): 127, 114, 82
        { "erase of opacity 0.5", strokesDictionary (true, { stroke (at, 10, 0.5f, true) }), 128, 141, 173, 255 },
        { "restore of opacity 0.5", strokesDictionary (false, { stroke (at, 10, 0.5f, false) }), 127, 114, 82, 0 },
    };

    for (const auto& c : cases)
    {
        TestMedium layer;
        layer.setLayerCallback (&host);
        layer.loadState (c.dictionary, {});
        layer.getRenderedImage (context);

        const auto m = mask (layer);
        ASSERT_NE (m, nullptr) << c.what;
        EXPECT_EQ (byteAt (m, 20, 20), c.centre) << c.what;
        EXPECT_EQ (byteAt (m, 21, 20), c.one) << c.what;
        EXPECT_EQ (byteAt (m, 20, 22), c.two) << c.what;
        EXPECT_EQ (byteAt (m, 25, 20), c.five) << c.what;
        // Both corners lie far outside the brush radius of 5, so they must hold the same untouched
        // fill.
        EXPECT_EQ (byteAt (m, 0, 0), byteAt (m, 63, 47)) << c.what;
    }
}

TEST_F (MaskTest, FillClearAndInvertEachAddOneUndoStep)
{
    TestMedium layer;
    layer.withSmudge = true;
    prepare (layer);
    paint (layer, MaskTool::erase, { { 20, 20 } });
    paint (layer, MaskTool::smudge, { { 30, 20 } });
    host.undoStates = 0;

    auto allBytes = [] (const OwnedMask& m, int value)
    {
        for (size_t i = 0; i < m->getNumBytes(); ++i)
            if (m->pixels[i] != value)
                return false;
        return true;
    };

    // Filling drops the recorded strokes, since the new fill alone now describes the mask. The
    // smudge stroke stays and is checked further down.
    layer.fillMask (false);
    EXPECT_TRUE (allBytes (mask (layer), 0));
    EXPECT_FALSE (layer.getInitialFill());
    EXPECT_TRUE (layer.getStrokes().empty());
    EXPECT_EQ (host.undoStates, 1);

    layer.fillMask (true);
    EXPECT_TRUE (allBytes (mask (layer), 255));
    EXPECT_TRUE (layer.getInitialFill());
    EXPECT_EQ (host.undoStates, 2);

    paint (layer, MaskTool::erase, { { 20, 20 } });
    paint (layer, MaskTool::restore, { { 22, 20 } });
    host.undoStates = 0;
    const auto before = mask (layer);

    // Inverting turns a byte v into 255 - v and flips the initial fill and the erase flags of both
    // strokes, so a replay of the flipped strokes over the flipped fill describes the inverted
    // mask. A second inversion must undo all of it.
    layer.invertWholeMask();
    EXPECT_EQ (byteAt (mask (layer), 20, 20), 255 - byteAt (before, 20, 20));
    EXPECT_FALSE (layer.getInitialFill());
    EXPECT_FALSE (layer.getStrokes()[0].erase);
    EXPECT_TRUE (layer.getStrokes()[1].erase);

    layer.invertWholeMask();
    expectSameMask (mask (layer), before, "inverted twice");
    EXPECT_TRUE (layer.getInitialFill());
    EXPECT_TRUE (layer.getStrokes()[0].erase);
    EXPECT_FALSE (layer.getStrokes()[1].erase);
    EXPECT_EQ (host.undoStates, 2);

    // The smudge reset takes no undo step.
    EXPECT_FALSE (layer.getSmudgeStrokes().empty());
    layer.clearSmudgeMask();
    EXPECT_TRUE (allBytes (mask (layer, true), 0));
    EXPECT_TRUE (layer.getSmudgeStrokes().empty());
    EXPECT_EQ (host.undoStates, 2);

    // Each of them showed at once.
    EXPECT_FALSE (app.renderedAreas.empty());
    // The last two numbers are the last column and row, inclusive, so this is the complete 64 x 48
    // image.
    EXPECT_EQ (app.renderedAreas.back(), ImageRegion::of (0, 0, 63, 47));
}

TEST_F (MaskTest, BeforeTheFirstRenderTheButtonsChangeOnlyWhatTheMaskIsBuiltFrom)
{
    // Without a mask, fill and invert still change the initial fill: to false, then back to true.
    // The first render then builds the mask from that value, 255.
    TestMedium layer;
    layer.setLayerCallback (&host);

    layer.fillMask (false);
    layer.invertWholeMask();
    EXPECT_TRUE (layer.getInitialFill());
    EXPECT_EQ (layer.copyMask (false), nullptr);

    layer.getRenderedImage (context);
    EXPECT_EQ (byteAt (mask (layer), 5, 5), 255);
}

TEST_F (MaskTest, FullSizeRenderMapsStrokesAndLeavesNothingBehind)
{
    OwnedImage working { makeTestPhoto (150, 10) };
    OwnedImage fullSize { makeTestPhoto (300, 20) };
    host.workingImage = working.get();

    TestMedium layer;
    layer.withSmudge = true;
    layer.setLayerCallback (&host);

    SxPropertySet d;
    d.setFloat ("docSize.x", 150.0f);
    d.setFloat ("docSize.y", 10.0f);
    d.setInt ("pointMaskListCount", 1);
    writePointList (pointsOf ({ { 75, 5 }, { 10.5f, 2 } }), {}, d, "pointList0");
    d.setFloat ("brushSize0", 120.0f);
    // The smudge list's keys carry a 2 before the index, so pointList20 is its stroke 0, not
    // stroke 20 of the first list.
    d.setInt ("pointMaskListCount2", 1);
    writePointList (pointsOf ({ { 30, 8 } }), {}, d, "pointList20");
    d.setFloat ("brushSize20", 40.0f);
    layer.loadState (d, {});

    LayerRenderContext interactive;
    interactive.inputImage = interactive.baseImage = working.get();
    layer.getRenderedImage (interactive);

    layer.rescaleStrokes (working.get(), fullSize.get());
    // This is a copy of the list, so it is fetched again after the inverse mapping. The images
    // differ by exactly 2, so (10.5, 2) becomes (21, 4) without rounding.
    auto strokes = layer.getStrokes();
    EXPECT_EQ (strokes.at (0).brushSize, 240.0f);
    EXPECT_EQ (strokes[0].points, pointsOf ({ { 150, 10 }, { 21, 4 } }));
    EXPECT_EQ (strokes[0].imageSize, juce::Point<float> (300, 20));
    EXPECT_EQ (layer.getSmudgeStrokes().at (0).brushSize, 80.0f);

    LayerRenderContext full;
    full.inputImage = full.baseImage = fullSize.get();
    // With this flag the render drops the stroke image, the smudge image and both masks, while the
    // image it returns can still be read.
    full.releaseBuffers = true;
    const auto* image = layer.getRenderedImage (full);
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->width, 300);
    EXPECT_EQ (layer.getStrokeImage(), nullptr);
    EXPECT_EQ (layer.getSmudgeImage(), nullptr);
    EXPECT_EQ (layer.copyMask (false), nullptr);
    EXPECT_EQ (layer.copyMask (true), nullptr);

    layer.rescaleStrokesInverse (working.get(), fullSize.get());
    strokes = layer.getStrokes();
    EXPECT_EQ (strokes.at (0).brushSize, 120.0f);
    EXPECT_EQ (strokes[0].points, pointsOf ({ { 75, 5 }, { 10.5f, 2 } }));

    // A stroke painted right after it belongs to the working image.
    layer.drawBrushSegment (nullptr, { 145, 5 }, { 145, 5 }, nullptr, true);
    // Calling back() on an empty list is undefined, hence the ASSERT. Half the brush is 60, so the
    // dab starts at column 145 - 60 = 85 and is cut at the last column, 149, and the last row, 9.
    ASSERT_FALSE (app.renderedAreas.empty());
    EXPECT_EQ (app.renderedAreas.back(), ImageRegion::of (85, 0, 149, 9));   // brush 120 around (145, 5) in 150 x 10
    layer.brushLineFinished (nullptr, pointsOf ({ { 145, 5 } }));
    EXPECT_EQ (layer.getStrokes().back().imageSize, juce::Point<float> (150, 10));

    // The next ordinary render builds everything again.
    layer.getRenderedImage (interactive);
    EXPECT_NE (layer.getStrokeImage(), nullptr);
    const auto rebuilt = mask (layer);
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_EQ (rebuilt->width, 150);
    EXPECT_EQ (byteAt (rebuilt, 75, 5), 127);   // restore of opacity 0.5 over an empty mask
}

// There is no mask to paint into yet, so the dab and the end of the stroke must leave no stroke,
// screen update or undo step behind.
TEST_F (MaskTest, DabsBeforeTheFirstRenderAreIgnored)
{
    TestMedium layer;
    layer.setLayerCallback (&host);
    layer.drawBrushSegment (nullptr, { 5, 5 }, { 5, 5 }, nullptr, true);
    layer.brushLineFinished (nullptr, pointsOf ({ { 5, 5 } }));
    EXPECT_FALSE (layer.isPainting());
    EXPECT_TRUE (layer.getStrokes().empty());
    EXPECT_TRUE (app.renderedAreas.empty());
    EXPECT_EQ (host.undoStates, 0);
}

TEST_F (MaskTest, ReplayRacingWithPaintingEndsWithTheMaskOfEveryStroke)
{
    TestMedium layer;
    prepare (layer);
    StudioBaseEffect::getSharedSettings().brushSize = 10.0f;

    std::atomic<bool> done { false };
    std::thread renderer ([&]
    {
        LayerRenderContext mine = context;

        while (! done)
        {
            layer.setDirty (true);
            layer.getRenderedImage (mine);
        }
    });

    // Nothing in this loop may leave the test early: destroying a thread that was not joined ends
    // the program.
    for (int i = 0; i < 60; ++i)
    {
        const juce::Point<float> p ((float) (i * 7 % 64), (float) (i * 5 % 48));
        paint (layer, i % 3 == 0 ? MaskTool::restore : MaskTool::erase, { p, p + juce::Point<float> (2, 1) });
    }

    done = true;
    // A render may still be running when the flag is set, so the mask is copied after the join.
    renderer.join();

    // Whatever the last render swapped in must already hold every stroke.
    const auto afterRace = mask (layer);
    // With one thread left, a complete replay gives the reference to compare with.
    layer.setDirty (true);
    layer.getRenderedImage (context);
    expectSameMask (afterRace, mask (layer), "mask after the race");
    EXPECT_EQ (layer.getStrokes().size(), 60u);
}
