#include "StrokeMediaTestSupport.h"
#include "layers/chalk/ChalkEffect.h"
#include "layers/chalk/ChalkSmudgeEffect.h"
#include "layers/chalk/CharcoalEffect.h"
#include "layers/chalk/CrayonEffect.h"
#include "layers/stack/LayerControls.h"
#include "foundation/StrokeRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include <cmath>
#include <cstring>
#include <memory>

// Renders of the chalk engine on the GPU, on a small photo with small working
// bounds so that every render stays quick.
namespace
{
    // A light gradient with a dark disc and a white bar: edges, darks and lights.
    SxImageRgbaBytes* makePhoto()
    {
        auto* photo = new SxImageRgbaBytes (192, 128);

        for (int y = 0; y < photo->height; ++y)
        {
            for (int x = 0; x < photo->width; ++x)
            {
                const float dx = (float) x - 70.0f, dy = (float) y - 64.0f;
                PackedColor c = packed::make (255, (uint8_t) (120 + x / 3), (uint8_t) (150 + y / 3), 90);

                if (dx * dx + dy * dy < 40.0f * 40.0f)
                    c = packed::make (255, 40, 30, 60);
                else if (x > 130 && x < 170 && y > 20 && y < 110)
                    c = packed::make (255, 250, 250, 250);

                photo->setPixel (c, x, y);
            }
        }

        return photo;
    }

    // A chalk layer that counts the hook calls the engine makes.
    template <class Base>
    class Counting : public Base
    {
    public:
        void jitterStrokeColor (PackedColor& colour) override
        {
            ++jitters;
            Base::jitterStrokeColor (colour);
        }

        void applyBackgroundFill (const LayerRenderContext& context, SxImageRgbaBytes& colours,
                                  SxImageRgbaBytes& background) override
        {
            ++backgroundFills;
            Base::applyBackgroundFill (context, colours, background);
        }

        int jitters = 0, backgroundFills = 0;
    };

    // A chalk stick that lays flat areas as any other: strokes along the
    // map, nothing rubbed in under them (lights rubbed in only when asked).
    class StrokesOnlyChalk : public ChalkEffect
    {
    public:
        StickHandling getStickHandling() override
        {
            auto handling = ChalkEffect::getStickHandling();
            handling.evensFlatAreas = false;
            handling.coversLights = handling.coversLights && coverLights;
            return handling;
        }

        bool coverLights = false;
    };

    // Charcoal that strokes its darks without blocking in their masses first.
    class StrokesOnlyCharcoal : public CharcoalEffect
    {
    public:
        float getDarkMassStrength() override  { return 0.0f; }
    };

    // A chalk layer with a smudge stroke over its whole picture.
    class SmudgedChalk : public ChalkEffect
    {
    public:
        void addSmudgeStroke (int width, int height)
        {
            MaskStroke stroke;
            stroke.imageSize = { (float) width, (float) height };
            stroke.brushSize = 400.0f;
            stroke.opacity = 1.0f;

            for (int x = 0; x <= width; x += 20)
                stroke.points.add ({ (float) x, (float) height * 0.5f });

            const std::lock_guard<std::recursive_mutex> lock (maskLock);
            smudgeStrokes.push_back (stroke);
        }
    };

    using MaskTool = StudioBaseEffect::MaskTool;

    // Stands in for a drawing layer's panel and the application's current
    // tool: a smudge tool about to become current first gets the smudge image
    // a render left out, as the real panel does.
    class ToolPanel : public LayerControls,
                      public StudioBaseEffect::BrushToolPanel
    {
    public:
        explicit ToolPanel (StudioBaseEffect& owner) : layer (owner) {}

        bool findMaskTool (const SxBrushLineTool*, MaskTool&) const override  { return false; }
        bool isSmudgeToolCurrent() const override  { return isSmudge (current); }

        void choose (MaskTool tool)
        {
            if (isSmudge (tool))
                layer.prepareSmudgeImage();

            current = tool;
        }

    private:
        static bool isSmudge (MaskTool tool)  { return tool == MaskTool::smudge || tool == MaskTool::smudgeRestore; }

        StudioBaseEffect& layer;
        MaskTool current = MaskTool::erase;
    };

    // Gives the drawing layers a ToolPanel while it is installed.
    class ToolPanels : public LayerControlsFactory
    {
    public:
        ToolPanels()   { setLayerControlsFactory (this); }
        ~ToolPanels() override  { setLayerControlsFactory (nullptr); }

        std::unique_ptr<LayerControls> createControls (Layer& layer) override
        {
            return std::make_unique<ToolPanel> (dynamic_cast<StudioBaseEffect&> (layer));
        }

        LayerItem* createLayerItem (Layer&) override  { return nullptr; }

        static ToolPanel& of (StudioBaseEffect& layer)  { return dynamic_cast<ToolPanel&> (*layer.getLayerControls()); }
    };

    std::vector<uint8_t> bytesOf (const SxImageRgbaBytes* image)
    {
        if (image == nullptr || ! image->hasPixels())
            return {};

        return std::vector<uint8_t> (image->pixels, image->pixels + image->getNumBytes());
    }

    struct ChalkRenderTest : public StrokeRenderTest
    {
        ChalkRenderTest() : StrokeRenderTest (makePhoto(), 160) {}

        static int coveredPixels (const std::vector<uint8_t>& strokes)
        {
            int covered = 0;

            for (size_t i = 0; i < strokes.size(); i += 4)
                covered += strokes[i] > 0 ? 1 : 0;

            return covered;
        }
    };
}

TEST_F (ChalkRenderTest, TheSeedFixesThePicture)
{
    auto* chalk = addMedium<ChalkEffect>();

    for (int drawType : { 0, 2 })
    {
        chalk->drawType = drawType;
        chalk->seed = 12.4f;
        const auto first = renderStrokes (*chalk);
        ASSERT_GT (coveredPixels (first), 1000) << drawType;

        // The generator's state before the render plays no part.
        setStrokeSeed (31337);
        EXPECT_EQ (renderStrokes (*chalk), first) << drawType;

        chalk->seed = 12.0f;
        EXPECT_EQ (renderStrokes (*chalk), first) << drawType;

        chalk->seed = 12.6f;
        const auto thirteen = renderStrokes (*chalk);
        EXPECT_NE (thirteen, first) << drawType;
        chalk->seed = 13.0f;
        EXPECT_EQ (renderStrokes (*chalk), thirteen) << drawType;
    }
}

TEST_F (ChalkRenderTest, RenderLeavesTheGeneratorAtSeedPlusAThousand)
{
    auto* chalk = addMedium<ChalkEffect>();
    chalk->seed = 12.6f;
    const float expected = [] { setStrokeSeed (1013); return nextStrokeRandom(); }();

    for (int drawType : { 0, 1, 2 })
    {
        chalk->drawType = drawType;
        renderStrokes (*chalk);
        EXPECT_EQ (nextStrokeRandom(), expected) << drawType;
    }
}

TEST_F (ChalkRenderTest, DetailStrokesDependOnTheGeneratorOnlyThroughThePaperOffset)
{
    auto* chalk = addMedium<ChalkEffect>();
    chalk->drawType = 1;

    setStrokeSeed (5);
    const auto first = renderStrokes (*chalk);
    ASSERT_GT (coveredPixels (first), 100);
    setStrokeSeed (5);
    EXPECT_EQ (renderStrokes (*chalk), first);

    // Another state before the render moves the paper under the same strokes:
    // the covered area stays about the same.
    setStrokeSeed (6);
    const auto moved = renderStrokes (*chalk);
    EXPECT_NE (moved, first);
    EXPECT_NEAR (coveredPixels (moved), coveredPixels (first), coveredPixels (first) / 5);
}

TEST_F (ChalkRenderTest, DetailPreviewPaintsTheEdgesWithoutSprites)
{
    auto* charcoal = addMedium<CharcoalEffect>();
    charcoal->drawType = 1;
    charcoal->charcoalColor = packed::make (255, 200, 20, 40);
    charcoal->bristleStrength = 1.0f;

    setStrokeSeed (77);
    const float untouched = [] { setStrokeSeed (77); return nextStrokeRandom(); }();
    setStrokeSeed (77);
    const auto strokes = renderStrokes (*charcoal, true);
    ASSERT_GT (coveredPixels (strokes), 50);

    // No sprite grid: the generator was not touched.
    EXPECT_EQ (nextStrokeRandom(), untouched);

    // The media colour, within the rounding of compositing it onto transparency.
    for (size_t i = 0; i < strokes.size(); i += 4)
    {
        if (strokes[i] > 0)
        {
            ASSERT_NEAR (strokes[i + 1], 200, 1);
            ASSERT_NEAR (strokes[i + 2], 20, 1);
            ASSERT_NEAR (strokes[i + 3], 40, 1);
        }
    }
}

TEST_F (ChalkRenderTest, HooksAreCalledOnlyWhenTheirSettingsAskForThem)
{
    auto* chalk = addMedium<Counting<ChalkEffect>>();

    for (int drawType : { 0, 2 })
    {
        chalk->drawType = drawType;
        chalk->jitters = chalk->backgroundFills = 0;
        chalk->strokeColorShift = 0.0f;
        chalk->backgroundStrength = 0.0f;
        renderStrokes (*chalk);
        EXPECT_EQ (chalk->jitters, 0);
        EXPECT_EQ (chalk->backgroundFills, 0);

        chalk->strokeColorShift = 0.5f;
        chalk->backgroundStrength = 1.0f;
        renderStrokes (*chalk);
        EXPECT_GT (chalk->jitters, 100);
        EXPECT_EQ (chalk->backgroundFills, 1);
    }

    // Detail strokes fill the background themselves and never jitter.
    chalk->drawType = 1;
    chalk->jitters = chalk->backgroundFills = 0;
    renderStrokes (*chalk);
    EXPECT_EQ (chalk->jitters, 0);
    EXPECT_EQ (chalk->backgroundFills, 0);
}

TEST_F (ChalkRenderTest, BackgroundFillLaysColourUnderTheStrokesAtThreeQuartersAtMost)
{
    // Without the chalk rubbed into flat areas, which would cover the bare pixels too.
    auto* chalk = addMedium<StrokesOnlyChalk>();
    chalk->bristleStrength = 1.0f;
    // A sparse grid, so that some pixels lie under no stroke at all.
    chalk->brushThickness = 0.0f;
    const auto without = renderStrokes (*chalk);

    chalk->backgroundStrength = 1.0f;
    const auto with = renderStrokes (*chalk);
    EXPECT_GT (coveredPixels (with), coveredPixels (without));

    // Where no stroke lies the background alone shows, at 0.75 of its alpha
    // at most. Only away from the disc and the bar: a stroke over their
    // edges is laid in pieces by the colours under it, which the background
    // takes from the photo by another way.
    const int width = (int) std::lround (std::sqrt ((double) (with.size() / 4) * 1.5));
    const double toPhoto = 192.0 / (double) width, margin = 12.0 * toPhoto;
    int backgroundOnly = 0;

    for (size_t i = 0; i < with.size(); i += 4)
    {
        const double x = (double) ((i / 4) % (size_t) width) * toPhoto, y = (double) ((i / 4) / (size_t) width) * toPhoto;
        const bool nearDisc = std::abs (std::hypot (x - 70.0, y - 64.0) - 40.0) < margin;
        const bool nearBar = x > 130.0 - margin && x < 170.0 + margin && y > 20.0 - margin && y < 110.0 + margin;

        if (without[i] == 0 && with[i] > 0 && ! nearDisc && ! nearBar)
        {
            ++backgroundOnly;
            EXPECT_LE (with[i], 192);
        }
    }

    EXPECT_GT (backgroundOnly, 0);
}

TEST_F (ChalkRenderTest, FlatAreasAreRubbedInSoTheBoardShowsAsToothNotAsGaps)
{
    // A sparse grid leaves gaps between the strokes; in the photo's flat
    // parts chalk rubbed into the tooth lies under them, so fewer pixels
    // stay bare.
    auto* strokesOnly = addMedium<StrokesOnlyChalk>();
    auto* chalk = addMedium<ChalkEffect>();

    for (auto* medium : { (ChalkEffect*) strokesOnly, chalk })
        medium->brushThickness = 0.0f;

    const auto along = renderStrokes (*strokesOnly);
    const auto rubbed = renderStrokes (*chalk);
    ASSERT_EQ (along.size(), rubbed.size());

    const int pixels = (int) (along.size() / 4);
    const int bareAlong = pixels - coveredPixels (along), bareRubbed = pixels - coveredPixels (rubbed);
    EXPECT_GT (bareAlong, pixels / 50);
    EXPECT_LT (bareRubbed, bareAlong * 2 / 3);
}

// Lightly pressed charcoal fill strokes leave gaps between them; in the
// photo's dark disc the massed tone under them keeps those gaps from showing
// as bare paper.
TEST_F (ChalkRenderTest, CharcoalBlocksInTheDarksUnderItsStrokes)
{
    auto* strokesOnly = addMedium<StrokesOnlyCharcoal>();
    auto* charcoal = addMedium<CharcoalEffect>();

    for (auto* medium : { (CharcoalEffect*) strokesOnly, charcoal })
    {
        medium->bristleStrength = 0.12f;
        medium->brushThickness = 0.2f;
    }

    const auto bareInDisc = [this] (const std::vector<uint8_t>& strokes)
    {
        int bare = 0;

        for (int y = 44; y < 84; ++y)
            for (int x = 50; x < 90; ++x)
                bare += alphaAt (strokes, x, y) < 96 ? 1 : 0;

        return bare;
    };

    const int withoutMasses = bareInDisc (renderStrokes (*strokesOnly));
    const int withMasses = bareInDisc (renderStrokes (*charcoal));
    EXPECT_GT (withoutMasses, 40);
    EXPECT_LT (withMasses, withoutMasses / 3);
}

// Two charcoal sticks of two colours with one seed, as two styles rendered
// with one seed are, lay their strokes at places of their own.
TEST_F (ChalkRenderTest, SticksOfOneSeedLayTheirStrokesApart)
{
    auto* charcoal = addMedium<StrokesOnlyCharcoal>();
    charcoal->bristleStrength = 1.0f;
    charcoal->brushThickness = 0.0f;

    const auto coverageOf = [] (const std::vector<uint8_t>& strokes)
    {
        std::vector<bool> covered;

        for (size_t i = 0; i < strokes.size(); i += 4)
            covered.push_back (strokes[i] > 128);

        return covered;
    };

    charcoal->charcoalColor = packed::make (255, 28, 28, 30);
    const auto black = coverageOf (renderStrokes (*charcoal));
    EXPECT_EQ (coverageOf (renderStrokes (*charcoal)), black);

    charcoal->charcoalColor = packed::make (255, 91, 58, 35);
    const auto sepia = coverageOf (renderStrokes (*charcoal));
    ASSERT_EQ (sepia.size(), black.size());

    int differing = 0;

    for (size_t i = 0; i < black.size(); ++i)
        differing += black[i] != sepia[i] ? 1 : 0;

    EXPECT_GT (differing, (int) black.size() / 20);
}

TEST_F (ChalkRenderTest, LitAreasOfAnOpaqueStickAreRubbedInSoTheBoardDoesNotHoleThem)
{
    // A sparse grid leaves gaps between the strokes. Chalk in colours and a
    // light stick rub their lights into the tooth under the strokes (the
    // photo's lit gradient); a dark stick leaves its lights to a white paper,
    // but rubs in those it draws paler than a toned one.
    RgbaPtr white (new SxImageRgbaBytes (photo->width, photo->height)), brown (new SxImageRgbaBytes (photo->width, photo->height));
    white->fill (packed::make (255, 255, 255, 255));
    brown->fill (packed::make (255, 106, 80, 60));
    auto* paper = new StaticImageLayer();
    paper->setImage (photo);
    manager.appendLayer (paper);

    auto* chalk = addMedium<StrokesOnlyChalk>();
    chalk->brushThickness = 0.0f;
    const auto strokesAlone = renderStrokes (*chalk);
    const int pixels = (int) (strokesAlone.size() / 4);
    const int bareAlone = pixels - coveredPixels (strokesAlone);
    ASSERT_GT (bareAlone, pixels / 50);

    const struct { const char* name; int style; PackedColor stick; SxImageRgbaBytes* paper; bool rubsLightsIn; } cases[] = {
        { "chalk in colours", 0, 0xff808080, photo, true },
        { "a light stick", 1, 0xfff2f0ea, photo, true },
        { "a dark stick on white", 1, packed::make (255, 120, 90, 80), white.get(), false },
        { "a dark stick on brown", 1, packed::make (255, 120, 90, 80), brown.get(), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        paper->setImage (c.paper);
        chalk->coverLights = true;
        chalk->effectStyleType = c.style;
        chalk->charcoalColor = c.stick;
        const auto rubbed = renderStrokes (*chalk);

        chalk->coverLights = false;
        const int bare = pixels - coveredPixels (rubbed), bareWithout = pixels - coveredPixels (renderStrokes (*chalk));

        if (c.rubsLightsIn)
            EXPECT_LT (bare, bareWithout / 3);
        else
            EXPECT_EQ (bare, bareWithout);
    }

    paper->setImage (photo);
}

TEST_F (ChalkRenderTest, FullSizeRenderShowsWhatThePreviewShows)
{
    auto* chalk = addMedium<SmudgedChalk>();

    // Without smudge strokes the full-size render makes no smudge image; with
    // them the smudge shows there as it does in the preview.
    for (bool smudged : { false, true })
    {
        if (smudged)
            chalk->addSmudgeStroke (photo->width, photo->height);

        for (int drawType : { 0, 1 })
        {
            chalk->drawType = drawType;
            manager.setReleaseBuffers (false);
            chalk->setDirty (true);
            std::unique_ptr<SxImageRgbaBytes, void (*) (SxImageRgbaBytes*)> preview (
                manager.composeLayers (nullptr, false, true), [] (SxImageRgbaBytes* i) { i->release(); });

            manager.setReleaseBuffers (true);
            chalk->setDirty (true);
            std::unique_ptr<SxImageRgbaBytes, void (*) (SxImageRgbaBytes*)> fullSize (
                manager.composeLayers (nullptr, false, true), [] (SxImageRgbaBytes* i) { i->release(); });

            ASSERT_NE (preview, nullptr);
            ASSERT_NE (fullSize, nullptr);
            ASSERT_EQ (preview->getNumBytes(), fullSize->getNumBytes());
            EXPECT_EQ (std::memcmp (preview->pixels, fullSize->pixels, preview->getNumBytes()), 0)
                << "smudged " << smudged << ", drawType " << drawType;
            EXPECT_EQ (chalk->getSmudgeImage(), nullptr);
        }
    }

    manager.setReleaseBuffers (false);
}

TEST_F (ChalkRenderTest, WithoutAGpuTheLayerPassesThePictureOn)
{
    auto* chalk = addMedium<ChalkEffect>();
    auto* charcoal = addMedium<CharcoalEffect>();
    manager.composeLayers (nullptr, false, false);
    std::unique_ptr<SxImageRgbaBytes, void (*) (SxImageRgbaBytes*)> below (
        chalk->getOutputImage()->clone(), [] (SxImageRgbaBytes* i) { i->release(); });

    GPUImageOpenGLESContext::setDisabledForTesting (true);
    charcoal->setDirty (true);
    const auto* composed = manager.composeLayers (nullptr, false, false);
    GPUImageOpenGLESContext::setDisabledForTesting (false);

    ASSERT_NE (composed, nullptr);
    EXPECT_EQ (charcoal->getStrokeImage(), nullptr);
    EXPECT_EQ (std::memcmp (composed->pixels, below->pixels, below->getNumBytes()), 0);
}

TEST_F (ChalkRenderTest, NoAtlasMeansNoStrokes)
{
    auto* crayon = addMedium<CrayonEffect>();
    crayon->brushStyle = 3;
    const auto strokes = renderStrokes (*crayon);
    ASSERT_FALSE (strokes.empty());
    EXPECT_EQ (coveredPixels (strokes), 0);

    // drawType 5 is hatching, for which chalk has no atlas either.
    auto* chalk = addMedium<ChalkEffect>();
    chalk->drawType = 5;
    EXPECT_EQ (coveredPixels (renderStrokes (*chalk)), 0);
}

TEST_F (ChalkRenderTest, NewFillBrushShowsNothingAndStaysOutOfLayerPresets)
{
    auto* chalk = addMedium<ChalkEffect>();
    manager.composeLayers (nullptr, false, false);
    std::unique_ptr<SxImageRgbaBytes, void (*) (SxImageRgbaBytes*)> below (
        chalk->getOutputImage()->clone(), [] (SxImageRgbaBytes* i) { i->release(); });

    auto* fill = addMedium<ChalkSmudgeEffect>();
    const auto* composed = manager.composeLayers (nullptr, false, false);
    ASSERT_NE (composed, nullptr);
    ASSERT_EQ (composed->getNumBytes(), below->getNumBytes());
    EXPECT_EQ (std::memcmp (composed->pixels, below->pixels, below->getNumBytes()), 0);
    // It did draw: its strokes wait for the restore brush.
    EXPECT_GT (coveredPixels (renderStrokes (*fill)), 1000);

    manager.selectLayer (fill, false);
    manager.selectLayer (chalk, false);
    SxPropertySet preset;
    manager.writeLayerPreset (preset);
    EXPECT_EQ (preset.getValue ("ClassName0"), "ChalkEffect");
    EXPECT_FALSE (preset.containsKey ("ClassName1"));
}

TEST_F (ChalkRenderTest, SmudgeImageIsMadeOnlyOnceASmudgeCanShow)
{
    ToolPanels panels;
    auto* chalk = addMedium<SmudgedChalk>();
    auto& tools = ToolPanels::of (*chalk);

    enum class Then { nothing, smudgeTool, smudgeRestoreTool, smudgeDab, eraseDab };

    struct Case
    {
        const char* what;
        int drawType;
        float background;
        bool smudgeToolAtRender;
        Then then;
        bool made;
    };

    const Case cases[] = {
        { "fill strokes, eraser on", 0, 0.0f, false, Then::nothing, false },
        { "hatching, eraser on", 2, 0.0f, false, Then::nothing, false },
        { "detail strokes, eraser on", 1, 0.0f, false, Then::nothing, false },
        { "an erase dab", 0, 0.0f, false, Then::eraseDab, false },
        // The background goes under detail strokes after their smudge image is made.
        { "detail strokes over a background", 1, 0.6f, false, Then::nothing, true },
        { "smudge tool on during the render", 0, 0.0f, true, Then::nothing, true },
        { "smudge tool chosen after the render", 0, 0.0f, false, Then::smudgeTool, true },
        { "smudge-restore tool chosen after the render", 2, 0.0f, false, Then::smudgeRestoreTool, true },
        { "a smudge dab with the eraser current", 1, 0.0f, false, Then::smudgeDab, true },
    };

    for (const auto& c : cases)
    {
        chalk->drawType = c.drawType;
        chalk->backgroundStrength = c.background;

        // The smudge image every render made before: with the smudge tool on.
        tools.choose (MaskTool::smudge);
        renderStrokes (*chalk);
        const auto expected = bytesOf (chalk->getSmudgeImage());
        ASSERT_FALSE (expected.empty()) << c.what;

        tools.choose (c.smudgeToolAtRender ? MaskTool::smudge : MaskTool::erase);
        renderStrokes (*chalk);

        const juce::Point<float> middle { 96.0f, 64.0f };

        switch (c.then)
        {
            case Then::nothing:           break;
            case Then::smudgeTool:        tools.choose (MaskTool::smudge); break;
            case Then::smudgeRestoreTool: tools.choose (MaskTool::smudgeRestore); break;
            case Then::smudgeDab:         chalk->paintMaskDab (MaskTool::smudge, middle); break;
            case Then::eraseDab:          chalk->paintMaskDab (MaskTool::erase, middle); break;
        }

        if (c.made)
            EXPECT_EQ (bytesOf (chalk->getSmudgeImage()), expected) << c.what;
        else
            EXPECT_EQ (chalk->getSmudgeImage(), nullptr) << c.what;

        if (chalk->isPainting())
            chalk->brushLineFinished (nullptr, {});
    }

    chalk->backgroundStrength = 0.0f;
}

TEST_F (ChalkRenderTest, SmudgeStrokeLooksTheSameWhetherTheRenderMadeTheSmudgeImageOrNot)
{
    const auto compose = [this]
    {
        const auto whole = ImageRegion::of (0.0f, 0.0f, (float) photo->width - 1, (float) photo->height - 1);
        std::unique_ptr<SxImageRgbaBytes, void (*) (SxImageRgbaBytes*)> picture (
            manager.composeLayers (&whole, true, true), [] (SxImageRgbaBytes* i) { i->release(); });
        return bytesOf (picture.get());
    };

    // Painted after a render with the smudge tool on (which makes the smudge
    // image) and after one with the eraser on (which leaves it out).
    std::vector<uint8_t> live[2], finished[2];

    for (bool smudgeToolAtRender : { true, false })
    {
        ToolPanels panels;
        auto* chalk = addMedium<SmudgedChalk>();
        ToolPanels::of (*chalk).choose (smudgeToolAtRender ? MaskTool::smudge : MaskTool::erase);
        renderStrokes (*chalk);
        const auto unsmudged = compose();
        juce::Array<juce::Point<float>> points;

        for (float x = 20.0f; x < 180.0f; x += 10.0f)
        {
            chalk->paintMaskDab (MaskTool::smudge, { x, 64.0f });
            points.add ({ x, 64.0f });
        }

        live[smudgeToolAtRender] = compose();
        EXPECT_NE (live[smudgeToolAtRender], unsmudged) << smudgeToolAtRender;

        chalk->finishMaskStroke (MaskTool::smudge, points);
        EXPECT_EQ (chalk->getSmudgeStrokes().size(), 1u);
        finished[smudgeToolAtRender] = compose();
        manager.deleteLayer (chalk);
    }

    EXPECT_EQ (live[0], live[1]);
    EXPECT_EQ (finished[0], finished[1]);
    EXPECT_FALSE (finished[0].empty());
}

namespace
{
    // A flat sky: one colour over the whole photo.
    SxImageRgbaBytes* makeFlatPhoto()
    {
        auto* photo = new SxImageRgbaBytes (192, 128);
        photo->fill (packed::make (255, 42, 92, 170));
        return photo;
    }

    class FlatFillBrushTest : public StrokeRenderTest
    {
    protected:
        FlatFillBrushTest() : StrokeRenderTest (makeFlatPhoto(), 160) {}

        // The lowest and the mean of the mean alphas of the 16 x 16 blocks
        // inside a margin (the strokes thin out at the picture's border).
        std::pair<int, int> blockAlphas (const std::vector<uint8_t>& strokes) const
        {
            int lowest = 255, sum = 0, blocks = 0;

            for (int by = 16; by + 16 <= photo->height - 16; by += 16)
                for (int bx = 16; bx + 16 <= photo->width - 16; bx += 16)
                {
                    int total = 0;

                    for (int y = by; y < by + 16; ++y)
                        for (int x = bx; x < bx + 16; ++x)
                            total += alphaAt (strokes, x, y);

                    lowest = std::min (lowest, total / 256);
                    sum += total / 256;
                    ++blocks;
                }

            return { lowest, sum / std::max (1, blocks) };
        }
    };
}

// The fill brush's broad, broken strokes alone leave the paper bare where few
// of them overlap (blotches over a flat sky); in colour its background rubs
// the colour in under them evenly, the tonal styles keep the chalk layer's
// background, which leaves a light photo's lights to the paper.
TEST_F (FlatFillBrushTest, ColourGroundCoversAFlatPhotoEvenly)
{
    auto* fill = addMedium<ChalkSmudgeEffect>();
    fill->drawType = 0;
    fill->mBrushSize = 0.65f;
    fill->brushThickness = 0.45f;
    fill->bristleStrength = 0.3f;
    fill->spill = 0.5f;

    fill->backgroundStrength = 0.0f;
    const auto [bareLowest, bareMean] = blockAlphas (renderStrokes (*fill));

    fill->backgroundStrength = 1.0f;
    const auto [rubbedLowest, rubbedMean] = blockAlphas (renderStrokes (*fill));

    // The strokes alone leave some block far barer than the rest; rubbed in, every block is
    // covered nearly alike.
    EXPECT_LT (bareLowest, bareMean * 3 / 4);
    EXPECT_GT (rubbedLowest, 200);
    EXPECT_GT (rubbedLowest, rubbedMean * 7 / 8);

    // Charcoal tints the photo by its own colour; the chalk layer's background
    // of the darks lays little over this mid-light sky.
    fill->effectStyleType = 1;
    EXPECT_LT (blockAlphas (renderStrokes (*fill)).first, rubbedLowest);
}

namespace
{
    // A mid skin tone: on the left with dark specks smaller than a stroke
    // (the features of a small face, every way across them a change), on
    // the right flat.
    SxImageRgbaBytes* makeSpeckledPhoto()
    {
        auto* photo = new SxImageRgbaBytes (192, 128);

        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                const bool speck = x < 96 && x % 8 < 3 && y % 8 < 3;
                photo->setPixel (speck ? packed::make (255, 50, 35, 30) : packed::make (255, 200, 150, 120), x, y);
            }

        return photo;
    }

    struct SmallFormRenderTest : public StrokeRenderTest
    {
        SmallFormRenderTest() : StrokeRenderTest (makeSpeckledPhoto(), 160) {}

        // Share of the pixels in columns [x0, x1) that no stroke or ground covers.
        static float bareShare (const std::vector<uint8_t>& strokes, int x0, int x1)
        {
            int bare = 0, all = 0;

            for (int y = 8; y < 120; ++y)
                for (int x = x0; x < x1; ++x, ++all)
                    bare += strokes[((size_t) y * 192 + (size_t) x) * 4] == 0 ? 1 : 0;

            return (float) bare / (float) all;
        }
    };
}

// Paper left bare in clumps between strokes over a small face reads as edges
// of its own and buries the features: over forms smaller than a stroke the
// tone is rubbed into the tooth under the strokes, in fills and in hatching,
// while a flat area of the same tone keeps its open strokes.
TEST_F (SmallFormRenderTest, OverFormsSmallerThanAStrokeThePaperIsToned)
{
    auto* chalk = addMedium<StrokesOnlyChalk>();
    chalk->brushThickness = 0.0f;
    chalk->mBrushSize = 1.0f;

    const struct { const char* name; int drawType; } cases[] = { { "fill", 0 }, { "hatching", 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        chalk->drawType = c.drawType;
        const auto strokes = renderStrokes (*chalk);
        ASSERT_EQ (strokes.size(), (size_t) 192 * 128 * 4);

        const float small = bareShare (strokes, 8, 88), flat = bareShare (strokes, 104, 184);
        EXPECT_GT (flat, 0.1f);
        EXPECT_LT (small, flat * 0.3f);
    }
}
