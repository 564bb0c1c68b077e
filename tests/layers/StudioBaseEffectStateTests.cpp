/*
 * Checks that a StudioBaseEffect layer survives being written to an SxPropertySet and read back:
 * its own values, the process-wide shared settings and the strokes in its masks. State comes from
 * savedState, or is put into the set by hand, and loadState carries it into a fresh layer whose
 * strokes are then compared. Loading scales strokes from the stored docSize to the host's working
 * image, so the image and the layer callback are set before loadState. The last test goes through
 * LayerManager and checks which layers an undo marks for redrawing.
 */
#include <gtest/gtest.h>
#include "DrawingLayerTest.h"
#include "layers/stack/StaticImageLayer.h"
#include <limits>

// The layer's saved state, and undo through it.

TEST_F (DrawingLayerTest, SavesItsKeysInOrder)
{
    // The shared values differ from the layer's own ones, so the saved text shows which of the two
    // a key holds. Colour enhance is 0.25 shared and 0.125 on the layer, and although it is
    // linked, "saturation" still stores the layer's 0.125.
    auto& shared = StudioBaseEffect::getSharedSettings();
    shared.colorEnhanceLinked = true;
    shared.colorEnhance = 0.25f;
    shared.finishStrength = 0.5f;
    StudioBaseEffect::setSharedOverlayName ("Artistic_04");

    TestMedium layer;
    layer.setLayerCallback (&host);
    layer.overlayStrength = 0.3f;
    layer.colorEnhance = 0.125f;
    layer.setOverlayTextureFileName ("Artistic_02");
    layer.setName ("mine");

    auto context = firstLayerContext();
    layer.getRenderedImage (context);
    // Brush size and opacity come from the shared settings when the dab is painted, so they have
    // to be set before it. The erase flag picks paintOffOpacity, which gives brushOpacity0 = 0.5
    // and shouldRemove0 = 1.
    shared.brushSize = 12.0f;
    shared.paintOffOpacity = 0.5f;
    layer.drawBrushSegment (nullptr, { 1, 2 }, { 1, 2 }, nullptr, true);
    layer.brushLineFinished (nullptr, pointsOf ({ { 1, 2 } }));

    const auto saved = savedState (layer);
    const auto& keys = saved.getAllProperties().getAllKeys();
    // Keys of a stroke end in its index and follow the count. The smudge keys at the end are
    // written even without smudge strokes. Comparing the whole array makes an added, missing or
    // moved key fail.
    const juce::StringArray expectedOrder { "layerName", "layerOpacity", "visible", "overlayStrength",
                                            "overlayTextureFileName", "artisticFinishFilenameGlobal",
                                            "colorEnhanceLinked", "artisticFinishLinked", "colorEnhanceStrengthGlobal",
                                            "artisticFinishStrengthGlobal", "saturation", "initialFill", "docSize.x",
                                            "docSize.y", "pointMaskListCount", "pointList0", "shouldRemove0",
                                            "brushSize0", "brushOpacity0", "initialFill2", "pointMaskListCount2" };
    EXPECT_EQ (keys, expectedOrder);

    const std::pair<const char*, const char*> values[] = {
        { "overlayStrength", "0.3" }, { "overlayTextureFileName", "Artistic_02" },
        { "artisticFinishFilenameGlobal", "Artistic_04" }, { "colorEnhanceLinked", "1" }, { "artisticFinishLinked", "0" },
        { "colorEnhanceStrengthGlobal", "0.25" }, { "artisticFinishStrengthGlobal", "0.5" }, { "saturation", "0.125" },
        { "initialFill", "1" }, { "docSize.x", "8" }, { "docSize.y", "6" }, { "pointMaskListCount", "1" },
        { "shouldRemove0", "1" }, { "brushSize0", "12" }, { "brushOpacity0", "0.5" }, { "initialFill2", "0" },
        { "pointMaskListCount2", "0" },
    };

    for (const auto& [key, value] : values)
        EXPECT_EQ (saved.getValue (key), value) << key;
}

TEST_F (DrawingLayerTest, SaveWithoutAWorkingImageRecordsNoSize)
{
    // There are two ways to have no image: no callback at all, and a callback without a working
    // image. Both store 0, which loading takes as "no size" and so leaves the strokes unscaled.
    StudioBaseEffect layer;
    const auto without = savedState (layer);
    EXPECT_EQ (without.getValue ("docSize.x"), "0");
    EXPECT_EQ (without.getValue ("docSize.y"), "0");

    WorkingImageCallback noImage;
    layer.setLayerCallback (&noImage);
    EXPECT_EQ (savedState (layer).getValue ("docSize.x"), "0");
}

TEST_F (DrawingLayerTest, WhatItSavesLoadsBackUnchanged)
{
    // Loading limits a brush to twice the larger side of the working image. That is 600 here,
    // enough for the size of 120 below; on the fixture's 8 x 6 image it would be cut to 16.
    OwnedImage working { makeTestPhoto (300, 200) };
    host.workingImage = working.get();

    TestMedium layer;
    layer.withSmudge = true;
    layer.setLayerCallback (&host);
    // A new layer starts with random enhance and finish values, so finding these in the loaded
    // layer shows that they came from the saved state.
    layer.overlayStrength = 0.35f;
    layer.colorEnhance = 0.15f;
    layer.setOverlayTextureFileName ("Artistic_07");
    layer.setOpacity (0.6f);

    LayerRenderContext context;
    context.inputImage = context.baseImage = working.get();
    layer.getRenderedImage (context);

    using MaskTool = StudioBaseEffect::MaskTool;
    auto& shared = StudioBaseEffect::getSharedSettings();
    const float sizes[] = { 10.0f, 33.5f, 120.0f };

    // Past twenty strokes the erase/restore keys would meet the smudge keys
    // ("pointList20" is stroke 20 and smudge stroke 0 alike).
    for (int i = 0; i < 23; ++i)
    {
        // Size, tool and position repeat at different intervals, so strokes that swap places are
        // noticed. Stroke 20, for example, erases with size 120 at (260.25, 140): 20 % 3 = 2, 20 *
        // 13 = 260, 20 * 7 = 140.
        shared.brushSize = sizes[i % 3];
        const auto tool = i % 2 == 0 ? MaskTool::erase : MaskTool::restore;
        const juce::Point<float> p ((float) (i * 13 % 300) + 0.25f, (float) (i * 7 % 200));
        layer.paintMaskDab (tool, p);
        layer.finishMaskStroke (tool, pointsOf ({ p, p + juce::Point<float> (1.5f, 0.0f) }));
    }

    for (auto tool : { MaskTool::smudge, MaskTool::smudgeRestore, MaskTool::smudge })
    {
        shared.brushSize = 40.0f;
        layer.paintMaskDab (tool, { 3, 3 });
        layer.finishMaskStroke (tool, pointsOf ({ { 3, 3 }, { 4, 4 } }));
    }

    const auto saved = savedState (layer);
    SxPropertySet throughText;
    ASSERT_TRUE (throughText.loadFromXmlString (saved.toXmlString()));

    TestMedium loaded;
    loaded.withSmudge = true;
    loaded.setLayerCallback (&host);
    loaded.loadState (throughText, {});

    // Saving again must give the same properties. That alone would miss two strokes written under
    // one key, since both saves would lose the same stroke, so the strokes themselves are compared
    // below.
    EXPECT_EQ (savedState (loaded).getAllProperties(), saved.getAllProperties());

    auto sameStrokes = [] (const std::vector<MaskStroke>& a, const std::vector<MaskStroke>& b)
    {
        // An ASSERT in a lambda leaves just the lambda. It keeps the loop from indexing past the
        // shorter list, and the test goes on with the next comparison.
        ASSERT_EQ (a.size(), b.size());

        for (size_t i = 0; i < a.size(); ++i)
        {
            // The floats are compared without tolerance: both layers use the same working image,
            // so the scale is 1 and the text has to carry the values in full.
            EXPECT_EQ (a[i].points, b[i].points) << i;
            EXPECT_EQ (a[i].brushSize, b[i].brushSize) << i;
            EXPECT_EQ (a[i].opacity, b[i].opacity) << i;
            EXPECT_EQ (a[i].erase, b[i].erase) << i;
            EXPECT_EQ (a[i].imageSize, b[i].imageSize) << i;
        }
    };

    sameStrokes (loaded.getStrokes(), layer.getStrokes());
    sameStrokes (loaded.getSmudgeStrokes(), layer.getSmudgeStrokes());
    EXPECT_EQ (loaded.getSmudgeStrokes().size(), 3u);
}

TEST_F (DrawingLayerTest, OlderFilesWithManyStrokesStillLoad)
{
    // Written before the keys from index 20 on were changed: no smudge strokes.
    SxPropertySet old;
    old.setFloat ("docSize.x", 8.0f);
    old.setFloat ("docSize.y", 6.0f);
    // 21 strokes are the fewest that reach index 20, where "pointList20" could be taken for the
    // first smudge stroke. There is no "pointMaskListCount2" here, so it must load as an ordinary
    // stroke.
    old.setInt ("pointMaskListCount", 21);

    for (int i = 0; i < 21; ++i)
    {
        writePointList (pointsOf ({ { (float) i * 0.25f, 1.0f } }), {}, old, "pointList" + juce::String (i));
        // The largest size is 10 + 20 * 0.25 = 15, still under this image's limit of 2 * 8 = 16,
        // so no stroke is cut.
        old.setFloat ("brushSize" + juce::String (i), 10.0f + (float) i * 0.25f);
    }

    StudioBaseEffect layer;
    layer.setLayerCallback (&host);
    layer.loadState (old, {});

    const auto strokes = layer.getStrokes();
    ASSERT_EQ (strokes.size(), 21u);
    EXPECT_EQ (strokes[20].points, pointsOf ({ { 5.0f, 1.0f } }));
    EXPECT_EQ (strokes[20].brushSize, 15.0f);
}

TEST_F (DrawingLayerTest, StrokesLoadScaledToTheWorkingImage)
{
    // The saved size is twice this one in both directions, so the factor is 0.5: point (1000, 500)
    // becomes (500, 250) and brush 120 becomes 60. Opacity and the erase flag are not lengths and
    // stay as stored.
    OwnedImage working { filledImage (1000, 500, 0) };
    host.workingImage = working.get();

    SxPropertySet saved;
    saved.setFloat ("docSize.x", 2000.0f);
    saved.setFloat ("docSize.y", 1000.0f);
    saved.setInt ("pointMaskListCount", 1);
    writePointList (pointsOf ({ { 1000, 500 } }), { 2000, 1000 }, saved, "pointList0");
    saved.setFloat ("brushSize0", 120.0f);
    saved.setFloat ("brushOpacity0", 0.75f);
    saved.setInt ("shouldRemove0", 1);

    StudioBaseEffect layer;
    layer.setLayerCallback (&host);
    layer.loadState (saved, {});

    const auto strokes = layer.getStrokes();
    ASSERT_EQ (strokes.size(), 1u);
    EXPECT_EQ (strokes[0].points, pointsOf ({ { 500, 250 } }));
    EXPECT_EQ (strokes[0].brushSize, 60.0f);
    EXPECT_EQ (strokes[0].opacity, 0.75f);
    EXPECT_TRUE (strokes[0].erase);
    // The stroke now carries the size it was scaled to. With the stored 2000 x 1000 its points and
    // its size would no longer belong together.
    EXPECT_EQ (strokes[0].imageSize, juce::Point<float> (1000, 500));
}

TEST_F (DrawingLayerTest, StrokeValuesFromFilesAreKeptInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // A case alters an otherwise sound set with change and looks at the loaded strokes with check.
    // Width and height scale separately: a docSize of 1 x 1 gives factors of 300 and 200, so (4,
    // 3) becomes (1200, 600). Points may lie outside the image like this, while the brush is held
    // at 600.
    struct Case
    {
        const char* what;
        std::function<void (SxPropertySet&)> change;
        // The checks reach a stroke through at (0) first, so a stroke that was dropped raises an
        // exception instead of being read out of range.
        std::function<void (const std::vector<MaskStroke>&)> check;
    };

    OwnedImage working { filledImage (300, 200, 0) };
    host.workingImage = working.get();

    // The stroke saved by hand: point (4, 3), docSize 300 x 200 (the working size), brush 30, opacity 0.5.
    const Case cases[] = {
        { "no docSize: no scaling instead of a division by zero",
          [] (SxPropertySet& d) { d.removeValue ("docSize.x"); d.removeValue ("docSize.y"); },
          [] (auto& s) { EXPECT_EQ (s.at (0).points[0], juce::Point<float> (4, 3)); EXPECT_EQ (s[0].brushSize, 30.0f); } },
        { "zero docSize", [] (SxPropertySet& d) { d.setFloat ("docSize.x", 0.0f); },
          [] (auto& s) { EXPECT_EQ (s.at (0).points[0], juce::Point<float> (4, 3)); } },
        { "negative docSize", [] (SxPropertySet& d) { d.setFloat ("docSize.y", -6.0f); },
          [] (auto& s) { EXPECT_EQ (s.at (0).points[0], juce::Point<float> (4, 3)); } },
        { "docSize that is not a number", [] (SxPropertySet& d) { d.setString ("docSize.x", "nan"); },
          [] (auto& s) { EXPECT_EQ (s.at (0).points[0], juce::Point<float> (4, 3)); } },
        { "brush beyond the slider", [] (SxPropertySet& d) { d.setFloat ("brushSize0", 1.0e9f); },
          [] (auto& s) { EXPECT_EQ (s.at (0).brushSize, 600.0f); } },   // twice the larger side of 300 x 200
        { "docSize below a pixel is no size", [] (SxPropertySet& d) { d.setFloat ("docSize.x", 1.0e-30f); },
          [] (auto& s) { EXPECT_EQ (s.at (0).points[0], juce::Point<float> (4, 3)); EXPECT_EQ (s[0].brushSize, 30.0f); } },
        { "a one-pixel docSize scales the brush at most to twice the image",
          [] (SxPropertySet& d) { d.setFloat ("docSize.x", 1.0f); d.setFloat ("docSize.y", 1.0f); },
          [] (auto& s) { EXPECT_EQ (s.at (0).points[0], juce::Point<float> (1200, 600)); EXPECT_EQ (s[0].brushSize, 600.0f); } },
        { "negative brush", [] (SxPropertySet& d) { d.setFloat ("brushSize0", -5.0f); },
          [] (auto& s) { EXPECT_EQ (s.at (0).brushSize, 0.0f); } },
        { "brush not a number reads as a missing one", [nan] (SxPropertySet& d) { d.setFloat ("brushSize0", nan); },
          [] (auto& s) { EXPECT_EQ (s.at (0).brushSize, 0.0f); } },
        { "brush below the slider stays (a scaled stroke may be smaller)", [] (SxPropertySet& d) { d.setFloat ("brushSize0", 6.0f); },
          [] (auto& s) { EXPECT_EQ (s.at (0).brushSize, 6.0f); } },
        { "opacity above 1", [] (SxPropertySet& d) { d.setFloat ("brushOpacity0", 7.0f); },
          [] (auto& s) { EXPECT_EQ (s.at (0).opacity, 1.0f); } },
        { "negative opacity", [] (SxPropertySet& d) { d.setFloat ("brushOpacity0", -1.0f); },
          [] (auto& s) { EXPECT_EQ (s.at (0).opacity, 0.0f); } },
        { "opacity not a number", [] (SxPropertySet& d) { d.setString ("brushOpacity0", "nan"); },
          [] (auto& s) { EXPECT_EQ (s.at (0).opacity, 0.5f); } },
        { "scaling makes points leave the finite range",
          [] (SxPropertySet& d) { d.setFloat ("docSize.x", 1.0f); writePointList (pointsOf ({ { 4, 3 }, { 1.0e38f, 3 } }), {}, d, "pointList0"); },
          [] (auto& s) { EXPECT_EQ (s.at (0).points, pointsOf ({ { 1200, 3 } })); } },
        { "a count far beyond the keys", [] (SxPropertySet& d) { d.setInt ("pointMaskListCount", 2147483647); },
          [] (auto& s) { EXPECT_EQ (s.size(), 1u); } },
        { "negative count", [] (SxPropertySet& d) { d.setInt ("pointMaskListCount", -4); },
          [] (auto& s) { EXPECT_TRUE (s.empty()); } },
    };

    // In the overflow case the x factor is 300 / 1. The point at 1.0e38 leaves the float range of
    // about 3.4e38 and is dropped alone; its neighbour moves to x = 1200 and keeps y = 3, because
    // docSize.y is still 200.
    for (const auto& c : cases)
    {
        SxPropertySet saved;
        saved.setFloat ("docSize.x", 300.0f);
        saved.setFloat ("docSize.y", 200.0f);
        saved.setInt ("pointMaskListCount", 1);
        writePointList (pointsOf ({ { 4, 3 } }), {}, saved, "pointList0");
        saved.setFloat ("brushSize0", 30.0f);
        // The case with an opacity that is not a number overwrites this value, so the 0.5 expected
        // there is the fallback used on loading.
        saved.setFloat ("brushOpacity0", 0.5f);
        c.change (saved);

        StudioBaseEffect layer;
        layer.setLayerCallback (&host);
        layer.loadState (saved, {});
        // The checks carry no case name of their own; the trace adds it to their failure messages.
        SCOPED_TRACE (c.what);
        c.check (layer.getStrokes());
    }
}

TEST_F (DrawingLayerTest, OverlayNamesLoseAnImageExtension)
{
    struct Case { const char* stored; const char* loaded; };

    // Upper and lower case make no difference to the match, but ".jpeg" is not among the
    // extensions removed, so that name stays whole.
    for (auto c : { Case { "Artistic_03.png", "Artistic_03" }, Case { "Artistic_03.PNG", "Artistic_03" },
                    Case { "Artistic_03.Jpg", "Artistic_03" }, Case { "Artistic_03.jpeg", "Artistic_03.jpeg" },
                    Case { "Artistic_03", "Artistic_03" } })
    {
        SxPropertySet saved;
        saved.setString ("overlayTextureFileName", c.stored);
        saved.setString ("artisticFinishFilenameGlobal", c.stored);

        StudioBaseEffect layer;
        layer.loadState (saved, {});
        EXPECT_EQ (layer.getOverlayTextureFileName(), c.loaded) << c.stored;
        EXPECT_EQ (StudioBaseEffect::getSharedOverlayName(), c.loaded) << c.stored;
    }
}

TEST_F (DrawingLayerTest, PresetThumbnailLoadLeavesTheSharedLinkStateAlone)
{
    SxPropertySet saved;
    saved.setBool ("colorEnhanceLinked", true);
    saved.setFloat ("colorEnhanceStrengthGlobal", 0.8f);
    saved.setFloat ("saturation", 0.1f);
    saved.setBool ("artisticFinishLinked", true);
    saved.setFloat ("artisticFinishStrengthGlobal", 0.45f);
    saved.setString ("artisticFinishFilenameGlobal", "Artistic_09.jpg");
    saved.setFloat ("overlayStrength", 0.2f);

    LayerStateOptions preview;
    preview.previewLoad = true;

    StudioBaseEffect layer;
    layer.loadState (saved, preview);
    // A preview load leaves the shared settings alone and puts the linked values into the layer
    // itself: 0.8 instead of its own 0.1, and 0.45 instead of 0.2. The overlay name arrives as
    // stored, extension included.
    EXPECT_FLOAT_EQ (layer.colorEnhance, 0.8f);
    EXPECT_FLOAT_EQ (layer.overlayStrength, 0.45f);
    EXPECT_EQ (layer.getOverlayTextureFileName(), "Artistic_09.jpg");

    const auto& shared = StudioBaseEffect::getSharedSettings();
    EXPECT_FALSE (shared.colorEnhanceLinked);
    EXPECT_FLOAT_EQ (shared.colorEnhance, 0.3f);
    EXPECT_FALSE (shared.finishLinked);
    EXPECT_EQ (StudioBaseEffect::getSharedOverlayName(), "Artistic_01");

    // An ordinary load restores the process-wide values.
    StudioBaseEffect other;
    other.loadState (saved, {});
    // The reference shows the live settings, so this load is visible without fetching them again.
    // Now the linked 0.8 goes to the shared side and the layer keeps its own 0.1.
    EXPECT_TRUE (shared.colorEnhanceLinked);
    EXPECT_FLOAT_EQ (shared.colorEnhance, 0.8f);
    EXPECT_FLOAT_EQ (other.colorEnhance, 0.1f);
    EXPECT_EQ (StudioBaseEffect::getSharedOverlayName(), "Artistic_09");
}

TEST_F (DrawingLayerTest, UndoThatChangesTheLinkStateRedrawsEveryLayer)
{
    struct Case
    {
        const char* what;
        std::function<void()> changeAfterSnapshot;
        bool othersDirty;
    };

    const Case cases[] = {
        { "nothing shared changed", [] {}, false },
        { "colour enhance unlinked", [] { StudioBaseEffect::getSharedSettings().colorEnhanceLinked = false; }, true },
        { "shared strength changed", [] { StudioBaseEffect::getSharedSettings().finishStrength = 0.9f; }, true },
        { "shared overlay changed", [] { StudioBaseEffect::setSharedOverlayName ("Artistic_06"); }, true },
    };

    for (const auto& c : cases)
    {
        // Shared settings outlast a case, so they are reset first. The link is switched on before
        // the snapshot, which makes unlinking afterwards a change that the undo has to take back.
        resetSharedDrawingSettings();
        StudioBaseEffect::getSharedSettings().colorEnhanceLinked = true;

        LayerManager stack;
        RecordingManagerCallback managerHost;
        stack.setCallback (&managerHost);
        // The stack is given plain pointers and the test does not delete them. The order of
        // appending sets the indices: base 0, reloaded 1, other 2.
        auto* base = new StaticImageLayer();
        base->setImage (photo.get());
        stack.appendLayer (base);
        auto* reloaded = new StudioBaseEffect();
        auto* other = new StudioBaseEffect();
        stack.appendLayer (reloaded);
        stack.appendLayer (other);
        stack.selectLayer (reloaded, true);

        const auto snapshot = undoSnapshotOptions();
        auto undo = writeUndoSnapshot (stack, 1);

        c.changeAfterSnapshot();

        // The flags are cleared after the change and before the undo, so a dirty flag found later
        // was set by readLayerStack.
        for (auto* layer : stack.getLayers())
            layer->setDirty (false);

        stack.readLayerStack (undo, &host, snapshot);
        // This has to come before other is used: if the undo had rebuilt the layers, the pointer
        // might no longer lead to a living one.
        ASSERT_EQ (stack.getLayer (2), other) << c.what << ": the fast path keeps the layers";
        EXPECT_EQ (other->isDirty(), c.othersDirty) << c.what;
    }
}
