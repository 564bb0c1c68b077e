#include <gtest/gtest.h>
#include "TestDrawingLayers.h"
#include "layers/stack/StaticImageLayer.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxResourcePack.h"
#include <cmath>
#include <limits>

namespace
{
    OwnedImage filledImage (int width, int height, PackedColor colour)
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

    void expectEveryPixel (const SxImageRgbaBytes* image, PackedColor expected, const char* what)
    {
        ASSERT_NE (image, nullptr) << what;

        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                ASSERT_EQ (image->getPixel (x, y), expected) << what << " at " << x << ", " << y;
    }

    SxPropertySet savedState (StudioBaseEffect& layer)
    {
        SxPropertySet dictionary;
        layer.saveState (dictionary, {});
        return dictionary;
    }
}

//==============================================================================
TEST_F (DrawingLayerTest, ComposesThroughTheMaskOverTransparencyOrTheInput)
{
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

        app.renderedAreas.clear();
        layer.drawBrushSegment (nullptr, { 5.5f, 5.5f }, { 5.5f, 5.5f }, nullptr, c.eraseFlag);
        EXPECT_TRUE (layer.isPainting());
        ASSERT_EQ (app.renderedAreas.size(), 1u) << c.what;
        EXPECT_EQ (app.renderedAreas[0], ImageRegion::of (4.5f, 4.5f, 6.5f, 5.0f)) << c.what;   // clipped to the 8 x 6 image

        const auto* image = layer.getRenderedImage (context);
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->getPixel (5, 5), c.atDab) << c.what;
        EXPECT_EQ (image->getPixel (2, 3), c.elsewhere) << c.what;

        layer.brushLineFinished (nullptr, pointsOf ({ { 5.5f, 5.5f } }));
        EXPECT_FALSE (layer.isPainting());
        EXPECT_EQ (host.undoStates, 1);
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
TEST_F (DrawingLayerTest, LinkingColourEnhanceSharesOneValueAcrossLayers)
{
    LayerManager manager;
    RecordingManagerCallback managerHost;
    manager.setCallback (&managerHost);
    auto* base = new StaticImageLayer();
    base->setImage (photo.get());
    manager.appendLayer (base);

    auto* a = new StudioBaseEffect();
    auto* b = new StudioBaseEffect();
    manager.appendLayer (a);
    manager.appendLayer (b);
    a->setLayerCallback (&host);
    b->setLayerCallback (&host);
    a->colorEnhance = 0.2f;
    b->colorEnhance = 0.1f;

    juce::Component linkButton ("colorEnhanceLinkButton");
    juce::Component slider ("colorEnhanceSlider");
    auto& shared = StudioBaseEffect::getSharedSettings();

    b->setDirty (false);
    a->controlChanged (&linkButton);
    EXPECT_TRUE (shared.colorEnhanceLinked);
    EXPECT_FLOAT_EQ (shared.colorEnhance, 0.2f);
    EXPECT_FLOAT_EQ (b->getEffectiveColorEnhance(), 0.2f);
    EXPECT_TRUE (b->isDirty()) << "linking changes every drawing layer";
    EXPECT_EQ (host.undoStates, 1);

    // The slider writes the shared value while linked, then reports.
    shared.colorEnhance = 0.5f;
    b->setDirty (false);
    a->controlChanged (&slider);
    EXPECT_FLOAT_EQ (b->getEffectiveColorEnhance(), 0.5f);
    EXPECT_TRUE (b->isDirty());

    b->controlChanged (&linkButton);
    EXPECT_FALSE (shared.colorEnhanceLinked);
    EXPECT_FLOAT_EQ (a->getEffectiveColorEnhance(), 0.2f);
    EXPECT_FLOAT_EQ (b->getEffectiveColorEnhance(), 0.1f);

    // Linking again takes the then current layer's value, not the old shared one.
    b->controlChanged (&linkButton);
    EXPECT_FLOAT_EQ (shared.colorEnhance, 0.1f);
    EXPECT_FLOAT_EQ (a->getEffectiveColorEnhance(), 0.1f);
}

TEST_F (DrawingLayerTest, LinkingTheFinishSharesStrengthAndOverlay)
{
    StudioBaseEffect a, b;
    a.overlayStrength = 0.4f;
    a.setOverlayTextureFileName ("Artistic_05");
    b.overlayStrength = 0.0f;
    b.setOverlayTextureFileName ("Artistic_02");

    juce::Component linkButton ("artisticFinishLinkButton");
    a.controlChanged (&linkButton);
    EXPECT_FLOAT_EQ (b.getEffectiveFinishStrength(), 0.4f);
    EXPECT_EQ (b.getEffectiveOverlayName(), "Artistic_05");

    // An empty shared name falls back to the layer's own.
    StudioBaseEffect::setSharedOverlayName ({});
    EXPECT_EQ (b.getEffectiveOverlayName(), "Artistic_02");

    a.controlChanged (&linkButton);
    EXPECT_FLOAT_EQ (b.getEffectiveFinishStrength(), 0.0f);
    EXPECT_EQ (a.getEffectiveOverlayName(), "Artistic_05");
}

//==============================================================================
TEST_F (DrawingLayerTest, SavesItsKeysInOrder)
{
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
    shared.brushSize = 12.0f;
    shared.paintOffOpacity = 0.5f;
    layer.drawBrushSegment (nullptr, { 1, 2 }, { 1, 2 }, nullptr, true);
    layer.brushLineFinished (nullptr, pointsOf ({ { 1, 2 } }));

    const auto saved = savedState (layer);
    const auto& keys = saved.getAllProperties().getAllKeys();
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
    OwnedImage working { makeTestPhoto (300, 200) };
    host.workingImage = working.get();

    TestMedium layer;
    layer.withSmudge = true;
    layer.setLayerCallback (&host);
    layer.overlayStrength = 0.35f;
    layer.colorEnhance = 0.15f;
    layer.setOverlayTextureFileName ("Artistic_07");
    layer.setOpacity (0.6f);

    LayerRenderContext context;
    context.inputImage = context.baseImage = working.get();
    layer.getRenderedImage (context);
    layer.buildToolPanel();

    auto& shared = StudioBaseEffect::getSharedSettings();
    const float sizes[] = { 10.0f, 33.5f, 120.0f };

    // Past twenty strokes the erase/restore keys would meet the smudge keys
    // ("pointList20" is stroke 20 and smudge stroke 0 alike).
    for (int i = 0; i < 23; ++i)
    {
        shared.brushSize = sizes[i % 3];
        auto* tool = i % 2 == 0 ? layer.getEraseTool() : layer.getRestoreTool();
        const juce::Point<float> p ((float) (i * 13 % 300) + 0.25f, (float) (i * 7 % 200));
        layer.drawBrushSegment (tool, p, p, nullptr, tool->isEraseMode());
        layer.brushLineFinished (tool, pointsOf ({ p, p + juce::Point<float> (1.5f, 0.0f) }));
    }

    for (auto* tool : { layer.getSmudgeTool(), layer.getSmudgeRestoreTool(), layer.getSmudgeTool() })
    {
        shared.brushSize = 40.0f;
        layer.drawBrushSegment (tool, { 3, 3 }, { 3, 3 }, nullptr, tool->isEraseMode());
        layer.brushLineFinished (tool, pointsOf ({ { 3, 3 }, { 4, 4 } }));
    }

    const auto saved = savedState (layer);
    SxPropertySet throughText;
    ASSERT_TRUE (throughText.loadFromXmlString (saved.toXmlString()));

    TestMedium loaded;
    loaded.withSmudge = true;
    loaded.setLayerCallback (&host);
    loaded.loadState (throughText, {});

    EXPECT_EQ (savedState (loaded).getAllProperties(), saved.getAllProperties());

    auto sameStrokes = [] (const std::vector<MaskStroke>& a, const std::vector<MaskStroke>& b)
    {
        ASSERT_EQ (a.size(), b.size());

        for (size_t i = 0; i < a.size(); ++i)
        {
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
    old.setInt ("pointMaskListCount", 21);

    for (int i = 0; i < 21; ++i)
    {
        writePointList (pointsOf ({ { (float) i * 0.25f, 1.0f } }), {}, old, "pointList" + juce::String (i));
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
    EXPECT_EQ (strokes[0].imageSize, juce::Point<float> (1000, 500));
}

TEST_F (DrawingLayerTest, StrokeValuesFromFilesAreKeptInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* what;
        std::function<void (SxPropertySet&)> change;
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

    for (const auto& c : cases)
    {
        SxPropertySet saved;
        saved.setFloat ("docSize.x", 300.0f);
        saved.setFloat ("docSize.y", 200.0f);
        saved.setInt ("pointMaskListCount", 1);
        writePointList (pointsOf ({ { 4, 3 } }), {}, saved, "pointList0");
        saved.setFloat ("brushSize0", 30.0f);
        saved.setFloat ("brushOpacity0", 0.5f);
        c.change (saved);

        StudioBaseEffect layer;
        layer.setLayerCallback (&host);
        layer.loadState (saved, {});
        SCOPED_TRACE (c.what);
        c.check (layer.getStrokes());
    }
}

TEST_F (DrawingLayerTest, OverlayNamesLoseAnImageExtension)
{
    struct Case { const char* stored; const char* loaded; };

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
        resetSharedDrawingSettings();
        StudioBaseEffect::getSharedSettings().colorEnhanceLinked = true;

        LayerManager stack;
        RecordingManagerCallback managerHost;
        stack.setCallback (&managerHost);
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

        for (auto* layer : stack.getLayers())
            layer->setDirty (false);

        stack.readLayerStack (undo, &host, snapshot);
        ASSERT_EQ (stack.getLayer (2), other) << c.what << ": the fast path keeps the layers";
        EXPECT_EQ (other->isDirty(), c.othersDirty) << c.what;
    }
}

//==============================================================================
namespace
{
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
        layer.setOverlayTextureFileName (c.name);
        layer.overlayStrength = c.strength;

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
    layer.overlayStrength = 0.5f;
    layer.setOverlayTextureFileName ("Artistic_02");
    OwnedImage image { source->clone() };
    layer.applyArtisticFinish (*image, {});
    EXPECT_EQ (pixelsDiffering (*image, *source), 0);
}

TEST_F (DrawingLayerTest, PaperGrainIsAPrivateCopyOfTheCachedGrain)
{
    StudioBaseEffect layer;
    float strength = 0.0f;
    std::unique_ptr<SxImageAlphaByte, void (*) (SxImageAlphaByte*)> grain (layer.createPaperGrain (strength),
                                                                          [] (SxImageAlphaByte* g) { if (g != nullptr) g->release(); });
    const auto* cached = loadResourceGrayCached ("Canvas", "Charcoal_Uneven_t");
    ASSERT_NE (grain, nullptr);
    ASSERT_NE (cached, nullptr);
    EXPECT_NE (grain.get(), cached);
    EXPECT_EQ (strength, 0.25f);
    ASSERT_EQ (grain->getNumBytes(), cached->getNumBytes());
    EXPECT_EQ (std::memcmp (grain->pixels, cached->pixels, grain->getNumBytes()), 0);
}

//==============================================================================
TEST_F (DrawingLayerTest, BracketKeysStepTheSharedBrushWithinTheSliderRange)
{
    TestMedium layer;
    layer.setLayerCallback (&host);
    layer.buildToolPanel();
    auto& shared = StudioBaseEffect::getSharedSettings();

    struct Case
    {
        float before;
        char key;
        bool consumed;
        float after;
    };

    for (auto c : { Case { 390, ']', true, 400 }, Case { 400, ']', false, 400 }, Case { 120, ']', true, 140 },
                    Case { 25, '[', true, 10 }, Case { 10, '[', false, 10 }, Case { 120, '[', true, 100 } })
    {
        shared.brushSize = c.before;
        const int undoBefore = host.undoStates;
        EXPECT_EQ (layer.keyPressed (juce::KeyPress (c.key, 0, (juce::juce_wchar) c.key)), c.consumed) << c.before << c.key;
        EXPECT_EQ (shared.brushSize, c.after) << c.before << c.key;
        EXPECT_EQ (layer.getRestoreTool()->getBrushSize(), c.after);
        EXPECT_EQ (layer.getEraseTool()->getBrushSize(), c.after);
        EXPECT_EQ (host.undoStates - undoBefore, c.consumed ? 1 : 0);
    }

    // Another drawing layer's tools take the same brush.
    TestMedium other;
    other.buildToolPanel();
    EXPECT_EQ (other.getEraseTool()->getBrushSize(), 100.0f);
}

TEST_F (DrawingLayerTest, LetterKeysSwitchBrushToolsWithoutConsumingTheKey)
{
    TestMedium layer;
    layer.setLayerCallback (&host);
    EXPECT_FALSE (layer.keyPressed (juce::KeyPress ('b', 0, 'b'))) << "no tool panel";

    layer.buildToolPanel();
    ASSERT_EQ (app.currentTool, layer.getEraseTool());

    EXPECT_FALSE (layer.keyPressed (juce::KeyPress ('b', 0, 'b')));
    EXPECT_EQ (app.currentTool, layer.getRestoreTool());

    const int switches = app.toolSwitches;
    EXPECT_FALSE (layer.keyPressed (juce::KeyPress ('B', juce::ModifierKeys::shiftModifier, 'B')));
    EXPECT_EQ (app.toolSwitches, switches) << "the restore tool is already on";

    EXPECT_FALSE (layer.keyPressed (juce::KeyPress ('e', 0, 'e')));
    EXPECT_EQ (app.currentTool, layer.getEraseTool());

    // While a stroke is painted the keys are left alone.
    auto context = firstLayerContext();
    layer.getRenderedImage (context);
    layer.drawBrushSegment (layer.getEraseTool(), { 2, 2 }, { 2, 2 }, nullptr, true);
    StudioBaseEffect::getSharedSettings().brushSize = 120;
    EXPECT_FALSE (layer.keyPressed (juce::KeyPress (']', 0, ']')));
    EXPECT_EQ (StudioBaseEffect::getSharedSettings().brushSize, 120.0f);
    layer.brushLineFinished (layer.getEraseTool(), pointsOf ({ { 2, 2 } }));
}

TEST_F (DrawingLayerTest, TheNextToolPanelSelectsTheRememberedKindOfTool)
{
    struct Case
    {
        const char* what;
        bool restore, erase, smudge, smudgeRestore;
        bool layerHasSmudge;
        const char* expected;
    };

    const Case cases[] = {
        { "nothing remembered", false, false, false, false, true, "brushOffTool" },
        { "restore", true, false, false, false, false, "brushOnTool" },
        { "smudge on a layer with a smudge mask", false, false, true, false, true, "brushOnTool2" },
        { "smudge on a layer without one", false, false, true, false, false, "brushOnTool" },
        { "smudge restore on a layer without one", false, false, false, true, false, "brushOffTool" },
    };

    for (const auto& c : cases)
    {
        auto& shared = StudioBaseEffect::getSharedSettings();
        shared.restoreToolRemembered = c.restore;
        shared.eraseToolRemembered = c.erase;
        shared.smudgeToolRemembered = c.smudge;
        shared.smudgeRestoreToolRemembered = c.smudgeRestore;

        TestMedium layer;
        layer.withSmudge = c.layerHasSmudge;
        layer.buildToolPanel();
        ASSERT_NE (app.currentTool, nullptr) << c.what;
        EXPECT_EQ (app.currentTool->getName(), c.expected) << c.what;
        EXPECT_EQ (layer.getCurrentTool(), app.currentTool) << c.what;

        layer.releaseControls();
        app.currentTool = nullptr;
    }
}

TEST_F (DrawingLayerTest, ReleasingTheControlsRemembersTheToolThatWasOn)
{
    auto& shared = StudioBaseEffect::getSharedSettings();

    TestMedium chalkLike;
    chalkLike.withSmudge = true;
    chalkLike.buildToolPanel();
    app.setCurrentTool (chalkLike.getSmudgeRestoreTool());
    chalkLike.releaseControls();
    EXPECT_FALSE (shared.restoreToolRemembered);
    EXPECT_FALSE (shared.eraseToolRemembered);
    EXPECT_TRUE (shared.smudgeRestoreToolRemembered);
    EXPECT_EQ (app.currentTool, nullptr) << "the layer's own tool is switched off";

    // A layer without a smudge mask whose brush tools were all off falls back to the eraser.
    TestMedium plain;
    plain.buildToolPanel();
    app.setCurrentTool (nullptr);
    plain.releaseControls();
    EXPECT_TRUE (shared.eraseToolRemembered);

    // Building the panel again replaces the brush tools instead of piling them up.
    plain.buildToolPanel();
    plain.buildToolPanel();
    EXPECT_EQ (plain.getTools().size(), 2);
}
