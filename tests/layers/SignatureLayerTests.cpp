/*
 * Checks SignatureLayer from its stored form to its drawn strokes. The first tests cover the keys
 * of draw lists, the choice of font, and saving and loading through an SxPropertySet, including
 * old files and values out of range. The next ones call the static mask functions directly with a
 * Content, and so need neither a layer nor a GPU. The last renders a whole layer and is skipped
 * without a GPU context. Layers that save or load get a WorkingImageHost, whose 200 x 100 image
 * gives the default placement its centre.
 */
#include "StrokeMediaTestSupport.h"
#include "layers/signature/SignatureLayer.h"
#include "foundation/FontGlyphs.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Hands out a pointer to its own member, so a host is declared before the layers that use it
    // and is destroyed after them.
    struct WorkingImageHost : public LayerCallback
    {
        SxImageRgbaBytes* getWorkingImage() override { return &image; }
        SxImageRgbaBytes image { 200, 100 };
    };

    // Spaces the points evenly with both ends included, so count must be at least 2: the step
    // divides by count - 1. The coordinates are those of a pad of padSize, not of the mask.
    DrawnStroke lineStroke (float x0, float x1, float y, int count, juce::Point<float> padSize)
    {
        DrawnStroke stroke;
        stroke.padSize = padSize;

        for (int i = 0; i < count; ++i)
            stroke.points.add ({ x0 + (x1 - x0) * (float) i / (float) (count - 1), y });

        return stroke;
    }

    // Counts a pixel as ink at any coverage above 0. Returns an empty rectangle and a maximum of 0
    // for a blank mask; otherwise the right and bottom edges lie one past the last inked pixel.
    juce::Rectangle<int> inkBounds (const SxImageAlphaByte& mask, int& maximum)
    {
        juce::Rectangle<int> bounds;
        maximum = 0;

        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                if (const int v = mask.getRow (y)[x]; v > 0)
                {
                    maximum = juce::jmax (maximum, v);
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                              : bounds.getUnion ({ x, y, 1, 1 });
                }

        return bounds;
    }
}

// The old form drops as many leading characters as the index. The full key has 18 characters, so
// index 17 leaves just the colon and 18 would leave nothing; from there on the number is appended
// to the whole key instead.
TEST (SignatureLayer, DrawListKeysKeepTheOldFormUpTo17AndNumberTheRest)
{
    const std::pair<int, const char*> cases[] = {
        { 0, "signatureDrawList:" }, { 1, "ignatureDrawList:" }, { 2, "gnatureDrawList:" },
        { 17, ":" }, { 18, "signatureDrawList:18" }, { 19, "signatureDrawList:19" }, { 250, "signatureDrawList:250" },
    };

    for (const auto& [index, key] : cases)
        EXPECT_EQ (SignatureLayer::getDrawListKey (index), juce::String (key)) << index;
}

TEST (SignatureLayer, ANewLayersFontIsPickedOnceAndStoredAsItDraws)
{
    WorkingImageHost host;
    SignatureLayer layer;
    layer.setLayerCallback (&host);

    // The pick draws a new signature's letters, and a seed picks the same font again.
    const int picked = layer.selectedFont();
    const auto& readable = SignatureLayer::getReadableFontIds();
    ASSERT_FALSE (readable.empty()) << "the set-up installs fonts that draw letters";
    EXPECT_NE (std::find (readable.begin(), readable.end(), picked), readable.end()) << picked;
    EXPECT_TRUE (fontDrawsText (SignatureLayer::getFontForId (picked), layer.getText()));
    EXPECT_EQ (layer.takeContent().currentSelectedFont, picked);

    for (const int64_t seed : { 1, 7, 123456 })
    {
        // Seeded again before each new layer is made, so that random numbers drawn in the
        // constructor or at the pick are repeated alike.
        seedEveryGenerator (seed);
        const int first = SignatureLayer().selectedFont();
        seedEveryGenerator (seed);
        EXPECT_EQ (SignatureLayer().selectedFont(), first) << seed;
    }

    // The pick has to travel with the saved state: a loaded layer that picked for itself could
    // show the same signature in another font.
    SxPropertySet dictionary;
    layer.saveState (dictionary, {});
    SignatureLayer loaded;
    loaded.setLayerCallback (&host);
    loaded.loadState (dictionary, {});
    EXPECT_EQ (loaded.selectedFont(), picked);

    // A font set from outside wins over the pick.
    layer.currentSelectedFont = 0;
    // Zero counts as a chosen font here, not as a sign that none is set, so asking for the font
    // must not start a new pick.
    EXPECT_EQ (layer.selectedFont(), 0);
    EXPECT_EQ (layer.takeContent().currentSelectedFont, 0);
}

TEST (SignatureLayer, SavedSettingsAndDrawListsLoadBack)
{
    WorkingImageHost host;
    SignatureLayer saved;
    saved.setLayerCallback (&host);
    saved.sigStyle = 1;
    saved.textureSize = 1;
    saved.alignmentMode = 2;
    saved.currentSelectedFont = 3;
    saved.textSpacingMode = 1;
    saved.mBrushSize = 0.25f;
    saved.brushThickness = 0.5f;
    saved.sigColor = packed::make (200, 10, 20, 30);
    saved.sigColorStrength = 0.875f;
    saved.setText ("Anna\nKarlsson");

    SxPlacement placement;
    placement.center = { 150.0f, 70.0f };
    placement.scale = { 80.0f, 30.0f };
    saved.setPlacement (placement);

    // 21 lists reach past the 19 that have a key of the old form.
    std::vector<DrawnStroke> lists;
    // Each list has its own start and 3 to 6 points, so lists that are swapped or cut short are
    // noticed. List 18, for example, has 3 + 18 % 4 = 5 points from x = 18 to 28, 2.5 apart.
    for (int i = 0; i < 21; ++i)
        lists.push_back (lineStroke ((float) i, (float) i + 10.0f, 5.0f, 3 + i % 4, { 1400.0f, 500.0f }));
    saved.setDrawLists (lists);

    SxPropertySet dictionary;
    saved.saveState (dictionary, {});
    EXPECT_TRUE (dictionary.containsKey ("gnatureDrawList:"));
    EXPECT_TRUE (dictionary.containsKey ("signatureDrawList:18"));
    EXPECT_TRUE (dictionary.containsKey ("signatureDrawList:20"));

    SignatureLayer loaded;
    loaded.setLayerCallback (&host);
    loaded.loadState (dictionary, {});

    EXPECT_EQ (loaded.sigStyle, 1);
    EXPECT_EQ (loaded.textureSize, 1);
    EXPECT_EQ (loaded.alignmentMode, 2);
    EXPECT_EQ (loaded.currentSelectedFont, 3);
    EXPECT_EQ (loaded.textSpacingMode, 1);
    EXPECT_FLOAT_EQ (loaded.mBrushSize, 0.25f);
    EXPECT_FLOAT_EQ (loaded.brushThickness, 0.5f);
    EXPECT_EQ (loaded.sigColor, saved.sigColor);
    EXPECT_FLOAT_EQ (loaded.sigColorStrength, 0.875f);
    EXPECT_EQ (loaded.getText(), juce::String ("Anna\nKarlsson"));
    EXPECT_NEAR (loaded.getPlacement().center.x, 150.0f, 0.01f);
    EXPECT_NEAR (loaded.getPlacement().scale.y, 30.0f, 0.01f);

    const auto back = loaded.getDrawLists();
    // The loop below indexes both vectors by the same i, so a difference in size has to end the
    // test here.
    ASSERT_EQ (back.size(), lists.size());

    for (size_t i = 0; i < lists.size(); ++i)
    {
        // Compared exactly, without a tolerance. Lists of 4 points have steps of 10 / 3, so
        // coordinates that are not round numbers must also come back unchanged.
        EXPECT_EQ (back[i].points, lists[i].points) << i;
        EXPECT_EQ (back[i].padSize, lists[i].padSize) << i;
    }

    // Files of the old form stored list 18 (and the last of any beyond it) under the empty key.
    SxPropertySet oldForm;
    ASSERT_TRUE (oldForm.loadFromXmlString (dictionary.toXmlString().replace ("<key>signatureDrawList:18</key>",
                                                                               "<key></key>")));
    // Makes sure the replacement found its key. Otherwise list 18 would load by its numbered key
    // and the old form would not be tried at all.
    ASSERT_FALSE (oldForm.containsKey ("signatureDrawList:18"));
    loaded.loadState (oldForm, {});
    EXPECT_EQ (loaded.getDrawLists()[18].points, lists[18].points);
}

// Each stored value is brought into range by itself and none makes the load fail: 1e30 becomes 1,
// -5 becomes 0, and a red of 900 becomes 255.
TEST (SignatureLayer, HostileValuesLoadWithinRange)
{
    WorkingImageHost host;
    SxPropertySet dictionary;
    dictionary.setString ("mBrushSize", "nan");
    dictionary.setString ("brushThickness", "1e30");
    dictionary.setString ("sigColorStrength", "-5");
    dictionary.setInt ("sigColor.red", 900);
    dictionary.setInt ("numOfDrawLists", 2000000000);
    dictionary.setString ("overlayTextureFileName", "Artistic_02.PNG");
    dictionary.setString ("text", juce::String::repeatedString ("x", 100000));

    SignatureLayer layer;
    layer.setLayerCallback (&host);
    layer.loadState (dictionary, {});

    // NaN equals nothing, not even itself, so this also proves that it was replaced and not passed
    // through a clamp.
    EXPECT_EQ (layer.mBrushSize, 0.0f);
    EXPECT_EQ (layer.brushThickness, 1.0f);
    EXPECT_EQ (layer.sigColorStrength, 0.0f);
    EXPECT_EQ (packed::red (layer.sigColor), 255);
    // The stored count is not to be believed: each list needs a property of its own, so the seven
    // set above bound the number of lists, not the two thousand million claimed.
    EXPECT_LE ((int) layer.getDrawLists().size(), dictionary.getAllProperties().size());
    EXPECT_EQ (layer.overlayTextureFileName, juce::String ("Artistic_02"));
    EXPECT_EQ (layer.getText().length(), SignatureLayer::maximumTextLength);
    // Without a stored placement the signature is centred on the working image.
    EXPECT_EQ (layer.getPlacement().center, juce::Point<float> (100.0f, 50.0f));
    EXPECT_EQ (layer.getPlacement().scale, juce::Point<float> (700.0f, 250.0f));
}

// One bad coordinate decides for both. A NaN width beside a valid height of 100 gives the whole
// default of 700 x 250, not 700 x 100, and a zero or negative side gives 0 x 0.
TEST (SignatureLayer, TheMaskSizeIsHeldToThePicture)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { juce::Point<float> scale; juce::Point<int> expected; };
    const Case cases[] = {
        { { 300.0f, 100.0f }, { 300, 100 } },
        { { 1.0e9f, 1.0e9f }, { 800, 800 } },       // at most twice the longer side (400)
        { { nan, 100.0f }, { 700, 250 } },          // read as the default
        { { 0.0f, 100.0f }, { 0, 0 } },             // no mask
        { { 300.0f, -4.0f }, { 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SxPlacement placement;
        placement.scale = c.scale;
        EXPECT_EQ (SignatureLayer::getMaskSize (placement, 400), c.expected) << c.scale.toString();
    }

    // An empty size yields no mask at all, so callers of buildSignatureMask have to expect null.
    EXPECT_EQ (SignatureLayer::buildSignatureMask ({}, 0, 0), nullptr);
}

TEST (SignatureLayer, TypedTextIsFittedAtTheTopOfTheBoxAtCoverage170)
{
    SignatureLayer::Content content;
    content.text = "Signature";
    content.alignmentMode = 1;

    AlphaPtr mask (SignatureLayer::buildSignatureMask (content, 700, 250));
    ASSERT_NE (mask, nullptr);

    int maximum = 0;
    const auto bounds = inkBounds (*mask, maximum);
    EXPECT_EQ (maximum, 170);
    // The toolkit's glyph boxes start at the ascent line, a little above the ink.
    EXPECT_LT (bounds.getY(), 250 / 5);
    // 665 is 95% of the box's 700 pixels. The ink must stay under that but pass 598.5, which shows
    // that the text was scaled up to fill the width.
    EXPECT_LT (bounds.getWidth(), 665);
    EXPECT_GT (bounds.getWidth(), 665 * 0.9);
    EXPECT_NEAR (bounds.getCentreX(), 350, 4);

    // Empty text still gives a mask, only without ink; null is for an empty size.
    content.text = {};
    AlphaPtr empty (SignatureLayer::buildSignatureMask (content, 700, 250));
    EXPECT_TRUE (inkBounds (*empty, maximum).isEmpty());
}

TEST (SignatureLayer, HandDrawnStrokesAreStampedWhereTheyWereDrawn)
{
    SignatureLayer::Content content;
    content.sigStyle = 1;
    // Drawn on a 1400 x 500 pad across the middle; a hostile point far away touches nothing.
    content.drawLists.push_back (lineStroke (200.0f, 1200.0f, 250.0f, 200, { 1400.0f, 500.0f }));
    // Scaled to the mask, this x is still about 5e29, far outside the range of an int. Any ink it
    // left would move the bounds checked below.
    content.drawLists.push_back (lineStroke (1.0e30f, 1.0e30f, 250.0f, 2, { 1400.0f, 500.0f }));

    AlphaPtr mask (SignatureLayer::buildSignatureMask (content, 700, 250));
    ASSERT_NE (mask, nullptr);

    int maximum = 0;
    const auto bounds = inkBounds (*mask, maximum);
    EXPECT_GE (maximum, 250);
    // The mask is half the pad's size, so the line from 200 to 1200 at height 250 lands between
    // 100 and 600 at row 125. The tolerances leave room for the width of the brush.
    EXPECT_NEAR (bounds.getX(), 100, 8);
    EXPECT_NEAR (bounds.getRight(), 600, 8);
    EXPECT_NEAR (bounds.getCentreY(), 125, 2);
    EXPECT_LE (bounds.getHeight(), 15);
}

TEST (SignatureLayer, TheRenderInksThePlacementOnlyAndDrawsAgainAfterAFullSizeRender)
{
    SmallAppComponent app (160);
    RgbaPtr input (new SxImageRgbaBytes (160, 96));
    input->fill (packed::make (255, 90, 120, 150));

    SignatureLayer layer;
    layer.setText ("Ink");
    // A set font keeps the random pick out of the render, so the letters are the same in each run.
    layer.currentSelectedFont = 0;
    layer.sigColorStrength = 1.0f;
    layer.mBrushSize = 0.0f;
    layer.brushThickness = 1.0f;

    SxPlacement placement;
    placement.center = { 110.0f, 70.0f };
    placement.scale = { 80.0f, 40.0f };
    layer.setPlacement (placement);

    LayerRenderContext context;
    context.renderScale = 1.0f;
    context.inputImage = input.get();
    context.baseImage = input.get();
    // The region's corners are the first and last pixels, hence 159 and 95 for an image of 160 x
    // 96.
    context.region = ImageRegion::of (0.0f, 0.0f, 159.0f, 95.0f);

    if (! GPUImageOpenGLESContext::isAvailable())
        GTEST_SKIP() << "no GPU context";

    ASSERT_NE (layer.getRenderedImage (context), nullptr);

    const auto* strokes = layer.getStrokeImage();
    ASSERT_NE (strokes, nullptr);

    // The strokes spread a sprite's half width (under 8 pixels here) beyond the letters.
    const juce::Rectangle<int> allowed (70 - 8, 50 - 8, 80 + 16, 40 + 16);
    int inked = 0;

    for (int y = 0; y < strokes->height; ++y)
        for (int x = 0; x < strokes->width; ++x)
            if (packed::alpha (strokes->getPixel (x, y)) > 0)
            {
                ++inked;
                EXPECT_TRUE (allowed.contains (x, y)) << x << ", " << y;
            }

    // Without this, a render that drew nothing would pass the loop above.
    EXPECT_GT (inked, 20);

    // With releaseBuffers set, the render gives up its stroke image when done. The layer is marked
    // dirty first, so that it does draw again.
    context.releaseBuffers = true;
    layer.setDirty (true);
    layer.getRenderedImage (context);
    EXPECT_EQ (layer.getStrokeImage(), nullptr);

    // The preview after it shows the signature again, not the picture without it.
    context.releaseBuffers = false;
    // The layer is deliberately not marked dirty here: it has to notice by itself that its strokes
    // are gone and draw them anew.
    layer.getRenderedImage (context);
    EXPECT_NE (layer.getStrokeImage(), nullptr);
}
