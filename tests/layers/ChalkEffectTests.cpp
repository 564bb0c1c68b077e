/*
 * Checks the chalk family of layers: their registered identity and defaults, loading and saving,
 * randomised settings, the hooks that steer stroke drawing, and the tint, background and shading
 * steps. Tests set a layer's public fields directly, call one method and compare the result with
 * fixed numbers or with a second computation. Two kinds of state outlive a layer object here: the
 * stroke random sequence, which a test reseeds before it counts draws, and the results kept
 * between working-size renders, which drawingsteps::forgetKeptResults() clears. The tests of kept
 * results therefore depend on the order of their rows.
 */
#include "StrokeMediaTestSupport.h"
#include "layers/chalk/ChalkEffect.h"
#include "layers/chalk/CharcoalEffect.h"
#include "layers/chalk/ChalkSmudgeEffect.h"
#include "layers/chalk/ColoredPencilEffect.h"
#include "layers/chalk/CrayonEffect.h"
#include "layers/chalk/GraphitePencilEffect.h"
#include "layers/LayerKinds.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "layers/stack/LayerRegistry.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "maincomponent/GenericAppComponent.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
    struct ChalkTest : public ::testing::Test
    {
        // GoogleTest builds a new fixture for each TEST_F, so this component exists before the
        // test body starts and outlives the layers declared inside it.
        HeadlessAppComponent app;
    };
}

TEST_F (ChalkTest, KindsAreRegisteredByClassNameWithTheirNamesAndStyles)
{
    // Must come before createLayerByClassName(), which looks the kinds up by these class names.
    registerLayerKinds();

    const struct { const char* className; const char* displayName; int style; } kinds[] = {
        { "ChalkEffect", "Chalk", 0 },
        { "CharcoalEffect", "Charcoal", 1 },
        { "ColoredPencilEffect", "Colored Pencil", 0 },
        { "GraphitePencilEffect", "Pencil", 1 },
        { "CrayonEffect", "Crayon", 0 },
        { "ChalkSmudgeEffect", "Fill Brush", 0 },
    };

    for (const auto& kind : kinds)
    {
        std::unique_ptr<Layer> layer (createLayerByClassName (kind.className));
        // An ASSERT, not an EXPECT: the lines below dereference the pointer, so an unknown class
        // name has to end the test here.
        ASSERT_NE (layer, nullptr) << kind.className;
        EXPECT_EQ (layer->getClassName(), kind.className);
        EXPECT_EQ (layer->getDisplayName(), kind.displayName);

        auto* chalk = dynamic_cast<ChalkEffect*> (layer.get());
        ASSERT_NE (chalk, nullptr);
        EXPECT_EQ (chalk->effectStyleType, kind.style) << kind.className;
        EXPECT_FALSE (layer->dependsOnInput);
        // The right side is false for the fill brush alone, so this one line demands exportable
        // from the other five kinds and refuses it for that one.
        EXPECT_EQ (layer->exportable, juce::String (kind.className) != "ChalkSmudgeEffect");
        EXPECT_TRUE (chalk->hasSmudgeMask());

        // A reset keeps the style and the renderer.
        chalk->drawType = 1;
        chalk->effectStyleType = kind.style;
        chalk->mBrushSize = 0.9f;
        chalk->resetToDefaults();
        EXPECT_EQ (chalk->drawType, 1);
        EXPECT_EQ (chalk->effectStyleType, kind.style);
    }
}

TEST_F (ChalkTest, NewLayerHasTheTableValues)
{
    ChalkEffect chalk;
    EXPECT_EQ (chalk.drawType, 0);
    EXPECT_EQ (chalk.effectStyleType, 0);
    EXPECT_FLOAT_EQ (chalk.mBrushSize, 0.25f);
    EXPECT_FLOAT_EQ (chalk.brushThickness, 0.75f);
    EXPECT_FLOAT_EQ (chalk.mVariation, 0.125f);
    EXPECT_FLOAT_EQ (chalk.seed, 0.0f);
    EXPECT_FLOAT_EQ (chalk.bristleStrength, 0.35f);
    EXPECT_FLOAT_EQ (chalk.backgroundStrength, 0.0f);
    EXPECT_FLOAT_EQ (chalk.spill, 0.35f);
    EXPECT_FLOAT_EQ (chalk.outlineSize, 0.25f);
    // Seven eighths of a full turn in radians, about 5.498. The looser tolerance absorbs the step
    // from a double expression to a float field.
    EXPECT_NEAR (chalk.shadeDirection, 7.0 * 3.14159265358979 / 4.0, 1e-5);
    EXPECT_EQ (chalk.charcoalColor, packed::make (255, 34, 34, 34));
    EXPECT_FLOAT_EQ (chalk.getOpacity(), 1.0f);
    // Pinned to a half-open range rather than one number: 0 is allowed, 0.35 is not.
    EXPECT_GE (chalk.colorEnhance, 0.0f);
    EXPECT_LT (chalk.colorEnhance, 0.35f);
}

TEST_F (ChalkTest, LoadingUsesMissingKeyDefaultsAndClampsToTheControls)
{
    ChalkEffect chalk;
    // These three start away from what an empty set should give, so a load that merely skipped
    // absent keys would leave 0.9 or the old colour behind and fail.
    chalk.spill = 0.9f;
    chalk.mBrushSize = 0.9f;
    chalk.charcoalColor = packed::make (1, 2, 3, 4);

    SxPropertySet empty;
    chalk.loadState (empty, LayerStateOptions());
    EXPECT_FLOAT_EQ (chalk.spill, 0.3f);          // not the new-layer 0.35
    EXPECT_FLOAT_EQ (chalk.mBrushSize, 0.0f);
    EXPECT_FLOAT_EQ (chalk.shadeDirection, 0.0f);
    EXPECT_EQ (chalk.charcoalColor, (PackedColor) 0);

    // Finite numbers outside a control's range go to its nearest end: 7 becomes 1, -2 becomes 0
    // and a seed of 250.5 becomes 100. Values that are not finite are not clamped that way: "inf"
    // ends at 0 instead of the upper end, and "nan" ends at 0.3, the value spill takes when its
    // key is absent.
    SxPropertySet odd;
    odd.setValue ("spill", "nan");
    odd.setValue ("mBrushSize", "7");
    odd.setValue ("brushThickness", "-2");
    odd.setValue ("seed", "250.5");
    odd.setValue ("mVariation", "inf");
    odd.setValue ("outlineSize", "not a number");
    // Kept as it is, unlike the sliders: 5 survives loading, and the atlas test below expects no
    // atlas from chalk for that drawType.
    odd.setValue ("drawType", "5");
    odd.setValue ("charcoalColor.red", "300");     // low eight bits: 44
    odd.setValue ("charcoalColor.alpha", "255");
    chalk.loadState (odd, LayerStateOptions());
    EXPECT_FLOAT_EQ (chalk.spill, 0.3f);
    EXPECT_FLOAT_EQ (chalk.mBrushSize, 1.0f);
    EXPECT_FLOAT_EQ (chalk.brushThickness, 0.0f);
    EXPECT_FLOAT_EQ (chalk.seed, 100.0f);
    EXPECT_FLOAT_EQ (chalk.mVariation, 0.0f);
    EXPECT_FLOAT_EQ (chalk.outlineSize, 0.0f);
    EXPECT_EQ (chalk.drawType, 5);
    EXPECT_EQ (chalk.charcoalColor, packed::make (255, 44, 0, 0));
}

TEST_F (ChalkTest, SavedSettingsLoadBackUnchanged)
{
    ChalkEffect source;
    source.drawType = 2;
    source.effectStyleType = 1;
    source.mBrushSize = 0.333333f;
    source.brushThickness = 0.6f;
    source.brushStyle = 1;
    source.mVariation = 0.2f;
    source.seed = 42.5f;
    source.strokeColorShift = 0.15f;
    source.bristleStrength = 0.8f;
    source.backgroundStrength = 0.7f;
    source.spill = 0.45f;
    source.outlineSize = 0.55f;
    source.shadeStyle = 2;
    source.shadeDirection = 1.25f;
    source.charcoalColor = packed::make (200, 10, 20, 30);

    SxPropertySet saved;
    source.saveState (saved, LayerStateOptions());

    // Loading into a different class of the family shows that the keys are shared: a saved chalk
    // can be read by a charcoal layer without any conversion.
    CharcoalEffect target;
    target.loadState (saved, LayerStateOptions());

    SxPropertySet again;
    target.saveState (again, LayerStateOptions());

    // Compares the stored text, key by key, so a value that drifted between loading and saving
    // would show even if the two floats were nearly equal.
    for (const auto* key : { "drawType", "seed", "mBrushSize", "brushThickness", "brushStyle", "mVariation",
                             "strokeColorShift", "bristleStrength", "backgroundStrength", "effectStyleType",
                             "charcoalColor.red", "charcoalColor.green", "charcoalColor.blue", "charcoalColor.alpha",
                             "outlineSize", "spill", "shadeStyle", "shadeDirection" })
        EXPECT_EQ (again.getValue (key), saved.getValue (key)) << key;

    EXPECT_EQ (target.charcoalColor, source.charcoalColor);
    // Two saved sets would agree even if the first save had already rounded the number, so this
    // value is also held against the literal it started from.
    EXPECT_FLOAT_EQ (target.mBrushSize, 0.333333f);

    // A charcoal layer read from a dictionary without a style behaves as chalk.
    SxPropertySet withoutStyle (saved);
    withoutStyle.removeValue ("effectStyleType");
    // The target still holds style 1 from the load above, so the 0 below has to come from this
    // load and not from an untouched field.
    target.loadState (withoutStyle, LayerStateOptions());
    EXPECT_EQ (target.effectStyleType, 0);
}

TEST_F (ChalkTest, RandomiseDrawsWithinEachMediumsRanges)
{
    // The settings are drawn at random, so one pass could miss a range that is slightly too wide;
    // twenty passes with new layers make that less likely.
    for (int round = 0; round < 20; ++round)
    {
        ChalkEffect chalk;
        chalk.drawType = 1;
        chalk.randomizeSettings();
        EXPECT_EQ (chalk.drawType, 1);
        EXPECT_GE (chalk.mBrushSize, 0.25f);  EXPECT_LE (chalk.mBrushSize, 0.6f);
        EXPECT_GE (chalk.brushThickness, 0.5f); EXPECT_LE (chalk.brushThickness, 1.0f);
        EXPECT_GE (chalk.bristleStrength, 0.25f); EXPECT_LE (chalk.bristleStrength, 1.0f);
        EXPECT_GE (chalk.seed, 0.0f); EXPECT_LE (chalk.seed, 100.0f);
        EXPECT_GE (chalk.backgroundStrength, 0.65f); EXPECT_LE (chalk.backgroundStrength, 1.0f);
        EXPECT_GE (chalk.spill, 0.2f); EXPECT_LE (chalk.spill, 0.7f);

        ColoredPencilEffect pencil;
        // A marker outside chalk's own 0.2 to 0.7 range: if the pencil drew a new spill as chalk
        // does, the value could not stay 0.123.
        pencil.spill = 0.123f;
        pencil.randomizeSettings();
        EXPECT_FLOAT_EQ (pencil.spill, 0.123f);
        EXPECT_GE (pencil.mBrushSize, 0.15f); EXPECT_LE (pencil.mBrushSize, 0.35f);
        EXPECT_GE (pencil.brushThickness, 0.65f); EXPECT_LE (pencil.brushThickness, 0.9f);
        EXPECT_GE (pencil.bristleStrength, 0.75f); EXPECT_LE (pencil.bristleStrength, 1.0f);

        // The fill brush's reset draws new settings instead of restoring fixed ones.
        ChalkSmudgeEffect fill;
        fill.effectStyleType = 3;
        fill.resetToDefaults();
        EXPECT_EQ (fill.effectStyleType, 3);
        EXPECT_GE (fill.backgroundStrength, 0.65f);
        EXPECT_GE (fill.spill, 0.2f); EXPECT_LE (fill.spill, 0.7f);
    }
}

TEST_F (ChalkTest, HookValuesOfEachMedium)
{
    ChalkEffect chalk;
    CrayonEffect crayon;
    ColoredPencilEffect pencil;
    ChalkSmudgeEffect fill;

    // One thickness for all four keeps the sums below comparable: at 0.5, chalk gives 1.35 for
    // drawType 2 and 0.85 for drawType 0, the crayon 1.0 and the fill brush 1.05. The list type is
    // spelled out because the four addresses have different pointer types and would not deduce to
    // one.
    for (ChalkEffect* layer : std::initializer_list<ChalkEffect*> { &chalk, &crayon, &pencil, &fill })
        layer->brushThickness = 0.5f;

    chalk.drawType = 2;
    EXPECT_FLOAT_EQ (chalk.getStrokeDensity(), 0.5f * 1.1f + 0.8f);
    chalk.drawType = 0;
    EXPECT_FLOAT_EQ (chalk.getStrokeDensity(), 0.5f * 0.9f + 0.4f);
    EXPECT_FLOAT_EQ (crayon.getStrokeDensity(), 0.5f * 0.4f + 0.8f);
    EXPECT_FLOAT_EQ (fill.getStrokeDensity(), 0.5f * 0.7f + 0.7f);

    // The pencil has its own density, 1.45 here, and a doubled stroke length when drawType and
    // brushStyle are both 1. Changing either one brings back the length factor of 1 and the
    // density chalk gave above: 0.85 with brushStyle 0, 1.35 with drawType 2.
    pencil.drawType = 1;
    pencil.brushStyle = 1;
    EXPECT_FLOAT_EQ (pencil.getStrokeDensity(), 0.5f * 1.3f + 0.8f);
    EXPECT_FLOAT_EQ (pencil.getStrokeLengthFactor(), 2.0f);
    pencil.brushStyle = 0;
    EXPECT_FLOAT_EQ (pencil.getStrokeDensity(), 0.5f * 0.9f + 0.4f);
    EXPECT_FLOAT_EQ (pencil.getStrokeLengthFactor(), 1.0f);
    pencil.drawType = 2;
    pencil.brushStyle = 1;
    EXPECT_FLOAT_EQ (pencil.getStrokeDensity(), 0.5f * 1.1f + 0.8f);
    EXPECT_FLOAT_EQ (pencil.getStrokeLengthFactor(), 1.0f);

    EXPECT_FLOAT_EQ (chalk.getStrokePressure (0.5f), 0.5f);
    EXPECT_FLOAT_EQ (crayon.getStrokePressure (0.5f), 0.9f);
    EXPECT_FLOAT_EQ (crayon.getStrokeLengthFactor(), 1.65f);

    // Paper scales: the callers preset 0.5 and 0.9.
    const struct { ChalkEffect* layer; int style; float paperScale, pressureScale; } papers[] = {
        { &chalk, 0, 0.25f, 0.8f },
        { &pencil, 0, 0.25f, 0.9f },
        { &crayon, 0, 1.0f, 1.8f },
        { &fill, 1, 0.25f, 0.8f },
        { &fill, 2, 0.25f, 0.9f },
    };

    // Both scales are passed by reference, so they are preset again for each row; otherwise one
    // layer's result would be the next one's input. The fill brush follows its style: style 1
    // gives the chalk row's numbers and style 2 the pencil row's.
    for (const auto& p : papers)
    {
        p.layer->effectStyleType = p.style;
        float paperScale = 0.5f, pressureScale = 0.9f;
        // The caller owns a reference to the returned paper and must give it back with release(),
        // not delete, hence the custom deleter.
        std::unique_ptr<SxImageAlphaByte, void (*) (SxImageAlphaByte*)> grain (
            p.layer->createStrokePaper (paperScale, pressureScale), [] (SxImageAlphaByte* g) { if (g) g->release(); });
        EXPECT_FLOAT_EQ (paperScale, p.paperScale) << p.layer->getDisplayName();
        EXPECT_FLOAT_EQ (pressureScale, p.pressureScale) << p.layer->getDisplayName();
        EXPECT_NE (grain, nullptr) << p.layer->getDisplayName();
    }

    // The crayon's paper is spread evenly over the levels: the share of it a
    // stroke's wax reaches is the reach itself.
    float paperScale = 0.5f, pressureScale = 0.9f;
    std::unique_ptr<SxImageAlphaByte, void (*) (SxImageAlphaByte*)> wax (
        crayon.createStrokePaper (paperScale, pressureScale), [] (SxImageAlphaByte* g) { if (g) g->release(); });
    ASSERT_NE (wax, nullptr);
    // A byte divided by 64 gives 0 to 3, for example 130 falls in bin 2, so the index cannot leave
    // the array. An even spread puts a quarter of the paper in each bin, and a share from 0.23 to
    // 0.27 is accepted.
    int quarters[4] = {};
    for (size_t i = 0; i < wax->getNumBytes(); ++i)
        ++quarters[wax->pixels[i] / 64];
    for (int q : quarters)
        EXPECT_NEAR ((double) q / (double) wax->getNumBytes(), 0.25, 0.02);

    // Lighter pressure, more of the paper skipped.
    crayon.bristleStrength = 0.2f;
    const float light = crayon.getStickHandling().waxSkip;
    crayon.bristleStrength = 0.9f;
    EXPECT_GT (light, crayon.getStickHandling().waxSkip);
    // Even when pressed at 0.9 the crayon leaves some of the paper uncovered, so the skip must not
    // reach zero.
    EXPECT_GT (crayon.getStickHandling().waxSkip, 0.0f);
}

TEST_F (ChalkTest, AtlasHooksPickEntriesAndFactors)
{
    ChalkEffect chalk;
    ColoredPencilEffect pencil;
    CrayonEffect crayon;
    ChalkSmudgeEffect fill;
    LayerRenderContext context;

    struct Case
    {
        ChalkEffect* layer;
        int drawType, brushStyle;
        bool preview;
        bool hasAtlas;
        float density, sizeFactor, pressureFactor, atlasScale;
    };

    // The last four columns are what the hook leaves in factors that all start at 1. Pencil with
    // drawType 1 gives 1.1 x 0.9 = 0.99 while it has an atlas; with brushStyle 2 there is none and
    // the density stays at 1.1, so the 1.1 and the 0.85 pressure apply without an atlas but the
    // 0.9 does not. A preview brings chalk's atlas scale down to a quarter.
    const Case cases[] = {
        { &chalk, 0, 0, false, true, 1.0f, 1.0f, 1.0f, 1.0f },
        { &chalk, 2, 0, true, true, 1.0f, 1.0f, 1.0f, 0.25f },
        { &chalk, 5, 0, false, false, 1.0f, 1.0f, 1.0f, 1.0f },
        { &pencil, 0, 1, false, true, 1.1f, 1.0f, 0.85f, 1.0f },
        { &pencil, 1, 0, false, true, 1.1f * 0.9f, 1.0f, 0.85f, 1.0f },
        { &pencil, 1, 1, false, true, 1.1f * 0.9f, 1.5f, 0.85f, 1.0f },
        { &pencil, 1, 2, false, false, 1.1f, 1.0f, 0.85f, 1.0f },
        { &crayon, 0, 2, false, true, 0.85f, 1.0f, 1.0f, 1.0f },
        { &crayon, 0, 3, false, false, 0.85f, 1.0f, 1.0f, 1.0f },
        { &fill, 0, 0, false, true, 2.0f, 2.25f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        c.layer->drawType = c.drawType;
        c.layer->brushStyle = c.brushStyle;
        context.preview = c.preview;

        float density = 1.0f, sizeFactor = 1.0f, pressureFactor = 1.0f, atlasScale = 1.0f;
        // A marker text: the hook should replace it when it returns an atlas and leave it alone
        // when it returns null, which the second check below relies on.
        juce::String description ("unchanged");
        auto* atlas = c.layer->createStrokeAtlas (density, sizeFactor, pressureFactor, description, context, atlasScale);
        const auto label = c.layer->getDisplayName() + " drawType " + juce::String (c.drawType)
                            + " style " + juce::String (c.brushStyle);

        EXPECT_EQ (atlas != nullptr, c.hasAtlas) << label;
        EXPECT_EQ (description == "unchanged", ! c.hasAtlas) << label;
        EXPECT_FLOAT_EQ (density, c.density) << label;
        EXPECT_FLOAT_EQ (sizeFactor, c.sizeFactor) << label;
        EXPECT_FLOAT_EQ (pressureFactor, c.pressureFactor) << label;
        EXPECT_FLOAT_EQ (atlasScale, c.atlasScale) << label;

        // The atlas belongs to the caller, and null is an expected answer for some rows, so it is
        // released only when there is one.
        if (atlas != nullptr)
            atlas->release();
    }

    // Pencil draws with bundles of thin lines of its own, chalk and crayon with the broad marks.
    struct Stamps { ChalkEffect* layer; int drawType, brushStyle; const char* frame; };
    for (auto c : { Stamps { &pencil, 0, 0, "pencil_brushes_01" }, Stamps { &pencil, 1, 0, "pencil_brushes_01" },
                    Stamps { &pencil, 1, 1, "charcoal_detail_brushes_01" }, Stamps { &chalk, 0, 0, "charcoal_brushes_01" },
                    Stamps { &crayon, 0, 0, "charcoal_brushes_01" } })
    {
        c.layer->drawType = c.drawType;
        c.layer->brushStyle = c.brushStyle;
        // The context is shared with the loop above, so the flag is set here instead of relying on
        // what its last row left.
        context.preview = false;
        float density = 1.0f, sizeFactor = 1.0f, pressureFactor = 1.0f, atlasScale = 1.0f;
        juce::String description;
        auto* atlas = c.layer->createStrokeAtlas (density, sizeFactor, pressureFactor, description, context, atlasScale);
        EXPECT_TRUE (description.contains (c.frame)) << c.layer->getDisplayName() << " drawType " << c.drawType;
        if (atlas != nullptr)
            atlas->release();
    }
}

TEST_F (ChalkTest, ColourJitterDrawsOnceOrTwiceAndWrapsTheHue)
{
    ChalkEffect chalk;
    chalk.strokeColorShift = 1.0f;
    // The first three numbers that follow seed 21. Reseeding and then reading the next number
    // after a call tells how many the call used: r[1] means one was taken, r[2] means two.
    const auto r = strokeSequence (21, 3);

    // Chalk: one draw, the hue moved by (r - 0.5) x 100 byte units.
    setStrokeSeed (21);
    // An alpha of 77 is neither end of the range, so a jitter that rebuilt the colour as opaque
    // would be noticed.
    PackedColor colour = packed::make (77, 200, 40, 40);
    chalk.jitterStrokeColor (colour);
    EXPECT_EQ (nextStrokeRandom(), r[1]);
    EXPECT_EQ (packed::alpha (colour), 77);

    // Charcoal: two draws, only the value changes (a grey stays grey).
    chalk.effectStyleType = 1;
    setStrokeSeed (21);
    colour = packed::make (255, 100, 100, 100);
    chalk.jitterStrokeColor (colour);
    EXPECT_EQ (nextStrokeRandom(), r[2]);
    // With r[0] at 0.7 the grey 100 becomes 0.2 x 255 + 100 = 151; with r[0] at 0 the sum is
    // -27.5, which the limit raises to 0. The limit has to come before the cast to a byte, where a
    // negative number would wrap round to a light grey.
    const int value = juce::jlimit (0, 255, (int) ((r[0] - 0.5f) * 255.0f + 100.0f));
    EXPECT_EQ (colour, packed::make (255, (uint8_t) value, (uint8_t) value, (uint8_t) value));
}

// A working-size render keeps its tinted colours: whatever was kept, the tint
// gives what a full-size render (which keeps nothing) makes afresh, for every
// source, media colour, render scale and colour enhance asked; each caller
// gets a copy of its own to change.
TEST_F (ChalkTest, MediaTintAgainGivesAFreshTint)
{
    RgbaPtr photo (new SxImageRgbaBytes (48, 40)), other (new SxImageRgbaBytes (48, 40));

    // Both pictures have the same size but different patterns, so a kept result matched by size
    // alone would be caught. The casts wrap at 256, which gives varied colours without a random
    // source.
    for (int i = 0; i < 48 * 40; ++i)
    {
        photo->setPixel (packed::make (255, (uint8_t) (i * 7), (uint8_t) (i * 3), (uint8_t) (i * 11)), i % 48, i / 48);
        other->setPixel (packed::make (200, (uint8_t) (i * 5), (uint8_t) (i * 13), (uint8_t) i), i % 48, i / 48);
    }

    const auto dark = packed::make (255, 34, 34, 34), blue = packed::make (255, 20, 40, 160);
    enum Change { none, scribble, repaint, forget };
    // The order of the rows matters. The second row repeats the first and then wipes its own copy,
    // and the third must still get the proper tint. The following rows change the colour, the
    // scale, the enhance and the source in turn; the last three repeat the first request after a
    // changed pixel, after the kept results are dropped, and once more unchanged.
    const struct { SxImageRgbaBytes* source; PackedColor colour; float scale, enhance; Change change; } asks[] = {
        { photo.get(), dark, 0.1f, 0.3f, none }, { photo.get(), dark, 0.1f, 0.3f, scribble },
        { photo.get(), dark, 0.1f, 0.3f, none }, { photo.get(), blue, 0.1f, 0.3f, none },
        { photo.get(), dark, 0.05f, 0.3f, none }, { photo.get(), dark, 0.1f, 0.8f, none },
        { other.get(), dark, 0.1f, 0.3f, none }, { photo.get(), dark, 0.1f, 0.3f, repaint },
        { photo.get(), dark, 0.1f, 0.3f, forget }, { photo.get(), dark, 0.1f, 0.3f, none },
    };

    for (const auto& ask : asks)
    {
        // Changes one pixel of 1,920 in the same image object, so a kept tint may not be
        // recognised by the image's address alone. The change stays for the rows that follow.
        if (ask.change == repaint)
            ask.source->setPixel (packed::make (255, 1, 250, 3), 5, 5);

        if (ask.change == forget)
            drawingsteps::forgetKeptResults();

        // A new layer for each row: whatever is carried from one row to the next must be held
        // outside the layer object.
        CharcoalEffect charcoal;
        charcoal.charcoalColor = ask.colour;
        charcoal.colorEnhance = ask.enhance;

        LayerRenderContext working, full;
        working.renderScale = full.renderScale = ask.scale;
        // Marks the full-size render, which keeps nothing. Both contexts share one scale, so a
        // difference between the two results cannot come from the scale.
        full.releaseBuffers = true;

        // The tint is applied in place, so each render works on a clone and the source stays as it
        // was for later rows.
        RgbaPtr got (ask.source->clone()), fresh (ask.source->clone());
        charcoal.applyMediaTint (working, *got);
        charcoal.applyMediaTint (full, *fresh);

        const auto what = juce::String::toHexString ((int) ask.colour) + " at " + juce::String (ask.scale)
                            + ", enhance " + juce::String (ask.enhance);
        // Guards the comparison below: if the tint did nothing, both clones would still equal the
        // source and would match each other for the wrong reason.
        EXPECT_NE (std::memcmp (fresh->pixels, ask.source->pixels, fresh->getNumBytes()), 0) << what;
        EXPECT_EQ (std::memcmp (got->pixels, fresh->pixels, fresh->getNumBytes()), 0) << what;

        if (ask.change == scribble)
            got->fill (0);
    }
}

namespace
{
    // The same medium on its grain turned negative.
    struct NegativeGrainCharcoal : public CharcoalEffect
    {
        // The paper and pressure scales still come from CharcoalEffect and only the grain's pixels
        // differ. A kept background matched on the layer's settings alone would then be handed to
        // the wrong medium.
        SxImageAlphaByte* createStrokePaper (float& paperScale, float& pressureScale) override
        {
            auto* grain = CharcoalEffect::createStrokePaper (paperScale, pressureScale);

            if (grain != nullptr)
                grain->invert();

            return grain;
        }
    };
}

// The background a working-size render keeps is the one a full-size render
// (which keeps nothing) makes afresh, whatever was kept before: for every
// source, render scale, bristle, background strength and grain.
TEST_F (ChalkTest, BackgroundFillAgainGivesAFreshBackground)
{
    RgbaPtr photo (new SxImageRgbaBytes (48, 40)), other (new SxImageRgbaBytes (48, 40));

    for (int i = 0; i < 48 * 40; ++i)
    {
        photo->setPixel (packed::make (255, (uint8_t) (i * 7), (uint8_t) (i * 3), (uint8_t) (i * 11)), i % 48, i / 48);
        other->setPixel (packed::make (200, (uint8_t) (i * 5), (uint8_t) (i * 13), (uint8_t) i), i % 48, i / 48);
    }

    enum Change { none, repaint, forget };
    // Rows three to seven each differ from the first in one thing: scale, bristle, strength,
    // grain, then source. The last three ask for the first one again after a changed pixel, after
    // the kept results are dropped, and unchanged.
    const struct { SxImageRgbaBytes* source; float scale, bristle, strength; bool negativeGrain; Change change; } asks[] = {
        { photo.get(), 0.1f, 0.5f, 0.8f, false, none }, { photo.get(), 0.1f, 0.5f, 0.8f, false, none },
        { photo.get(), 0.05f, 0.5f, 0.8f, false, none }, { photo.get(), 0.1f, 0.9f, 0.8f, false, none },
        { photo.get(), 0.1f, 0.5f, 0.4f, false, none }, { photo.get(), 0.1f, 0.5f, 0.8f, true, none },
        { other.get(), 0.1f, 0.5f, 0.8f, false, none }, { photo.get(), 0.1f, 0.5f, 0.8f, false, repaint },
        { photo.get(), 0.1f, 0.5f, 0.8f, false, forget }, { photo.get(), 0.1f, 0.5f, 0.8f, false, none },
    };

    for (const auto& ask : asks)
    {
        if (ask.change == repaint)
            ask.source->setPixel (packed::make (255, 1, 250, 3), 5, 5);

        if (ask.change == forget)
            drawingsteps::forgetKeptResults();

        // createStrokePaper() is virtual, so the inverted grain is used through the base pointer
        // as well.
        std::unique_ptr<CharcoalEffect> charcoal (ask.negativeGrain ? new NegativeGrainCharcoal() : new CharcoalEffect());
        charcoal->bristleStrength = ask.bristle;
        charcoal->backgroundStrength = ask.strength;

        LayerRenderContext working, full;
        working.renderScale = full.renderScale = ask.scale;
        full.releaseBuffers = true;

        SxImageRgbaBytes got (48, 40), fresh (48, 40);
        charcoal->applyBackgroundFill (working, *ask.source, got);
        charcoal->applyBackgroundFill (full, *ask.source, fresh);

        const auto what = juce::String (ask.scale) + ", bristle " + juce::String (ask.bristle) + ", strength "
                            + juce::String (ask.strength) + (ask.negativeGrain ? ", negative grain" : "");
        // Shows that the fill painted something; two backgrounds left blank would also compare
        // equal.
        EXPECT_NE (fresh.getPixel (20, 20), 0u) << what;
        EXPECT_EQ (std::memcmp (got.pixels, fresh.pixels, fresh.getNumBytes()), 0) << what;
    }
}

// Lines shade a dark area in a dark stick's tone; a light stick (chalk on a
// board) leaves the darks to the board, and so does a strength of 0.
TEST_F (ChalkTest, LineShadingLiesUnderDarkSticksOnly)
{
    RgbaPtr photo (new SxImageRgbaBytes (48, 40));

    // The left half, x below 24, is a dark blue and the right half nearly white, so one picture
    // holds both a place to shade and a place to leave bare.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x)
            photo->setPixel (x < 24 ? packed::make (255, 25, 30, 60) : packed::make (255, 250, 250, 250), x, y);

    const struct { PackedColor stick; float strength; bool shades; } cases[] = {
        { packed::make (255, 60, 61, 64), 0.8f, true },
        { packed::make (255, 242, 240, 234), 0.8f, false },
        { packed::make (255, 60, 61, 64), 0.0f, false },
    };

    for (const auto& c : cases)
    {
        CharcoalEffect charcoal;
        charcoal.charcoalColor = c.stick;
        charcoal.backgroundStrength = c.strength;

        LayerRenderContext context;
        context.renderScale = 0.1f;
        // With nothing kept, the three cases cannot influence one another, although they use the
        // same photo and scale.
        context.releaseBuffers = true;

        SxImageRgbaBytes background (48, 40);
        charcoal.applyLineShading (context, *photo, background);

        // Rows are addressed in bytes, four to a pixel, so these read the first byte of the pixels
        // at x = 10 and x = 40, both well away from the edge at x = 24.
        const int dark = background.getRow (20)[10 * 4], light = background.getRow (20)[40 * 4];
        // Compares two truth values: a dark stick must leave more than 64 here, and the other two
        // cases at most 64. The near-white half is stricter and must stay at exactly 0 in all
        // three.
        EXPECT_EQ (dark > 64, c.shades) << juce::String::toHexString ((int) c.stick) << " at " << c.strength;
        EXPECT_EQ (light, 0);
    }
}
