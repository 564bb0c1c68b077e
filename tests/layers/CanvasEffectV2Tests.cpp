/*
 * Checks the Paper layer on three levels: the grain arithmetic on small byte images, the loading
 * and saving of its settings, and whole pictures composed through a LayerManager. The composing
 * tests need a GPU context and skip themselves without one. Most of these draw on a small resource
 * pack written to a scratch file, so that the expected pixels can be worked out by hand. The pack
 * file is a setting shared by the whole process, so a pack is put in place before anything is
 * composed and taken out again at the end of its test.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "TestLayers.h"
#include "layers/paper/CanvasEffectV2.h"
#include "layers/stack/StaticImageLayer.h"
#include "foundation/ColorAdjustments.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/WorkStop.h"
#include "platform/SxResourcePack.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "resources/ResourcePackWriter.h"
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    using OwnedAlpha = SxOwned<SxImageAlphaByte>;

    // A picture whose grey at (x, y) is grey (x, y), stored as a PNG.
    juce::MemoryBlock greyPng (int width, int height, const std::function<int (int, int)>& grey)
    {
        // The image is created uncleared, since the loops below write each pixel.
        juce::Image image (juce::Image::RGB, width, height, false);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // The grey has to lie in 0 to 255; the cast would wrap anything else.
                const auto g = (uint8_t) grey (x, y);
                image.setPixelAt (x, y, juce::Colour (g, g, g));
            }

        // PNG loses nothing, so a test can count on the exact greys it asked for.
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock colourPng (int width, int height, juce::Colour colour)
    {
        juce::Image image (juce::Image::RGB, width, height, false);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    // A smooth relief that tiles every 8 pixels.
    int bumps (int x, int y)
    {
        // A quarter of pi per pixel makes a full turn in 8 pixels, so an 8 x 8 picture joins
        // itself without a seam. The greys run from 28 to 228, the latter at (2, 0), and so never
        // clip.
        return (int) std::lround (128.0 + 100.0 * std::sin (x * pi / 4.0) * std::cos (y * pi / 4.0));
    }

    // A small pack made by hand, so the pixels that come out can be worked out:
    // the same smooth grain for every style, an edge picture whose left half shows
    // the drawing (stored inverted as its thumbnail), an "aNone" entry in both
    // edge categories, and a plain red paper.
    class HandMadePack
    {
    public:
        HandMadePack()
        {
            ResourcePackWriter writer;

            for (auto* grain : { "Canvas_2_Large_t", "Parchment_t", "Charcoal_Course_t", "Watercolor_Large_t",
                                 "Canvas_Small_t", "Charcoal_Uneven_t" })
                writer.addEntry ("Canvas", juce::String (grain) + ".png", greyPng (8, 8, bumps));

            // In a picture two pixels wide this gives 255, 0. Stretched over a 16 pixel wide
            // photo, the change falls at x = 8.
            auto leftHalf = [] (int x, int) { return x < 1 ? 255 : 0; };
            // A real entry under the name that means no edge. Should the layer ever look the name
            // up, it would get a mask, and the tests that expect none would fail.
            writer.addEntry ("Edges", "aNone.png", greyPng (2, 1, [] (int, int) { return 255; }));
            writer.addEntry ("Edges", "Edges_01.png", greyPng (2, 1, leftHalf));
            writer.addEntry ("Edges", "Diagonal.png", greyPng (2, 2, [] (int x, int y) { return x == y ? 255 : 0; }));
            writer.addEntry ("Thumbnail_Edges", "aNone.png", greyPng (2, 1, [] (int, int) { return 0; }));
            writer.addEntry ("Thumbnail_Edges", "Edges_01.png", greyPng (2, 1, [&] (int x, int y) { return 255 - leftHalf (x, y); }));
            writer.addEntry ("GessoroStudio_CanvasPapers", "Red.png", colourPng (4, 4, juce::Colour (200, 10, 10)));
            writer.addEntry ("GessoroStudio_Thumbnail_CanvasPapers", "Red.png", colourPng (2, 2, juce::Colour (200, 10, 10)));

            file = lumivale::test::scratchFolder().getNonexistentChildFile ("paper-pack", ".bin", false);
            // A constructor cannot use the ASSERT macros, which return from the function, so a
            // failed write is reported and the test goes on.
            EXPECT_TRUE (writer.writeTo (file));
            resourcepack::setPackFile (file);
        }

        ~HandMadePack()
        {
            // The setting is cleared before the file is deleted, so it does not name a file that
            // is gone.
            resourcepack::setPackFile (juce::File());
            file.deleteFile();
        }

        juce::File file;
    };

    // A base photo, a Paper layer and optional drawing layers above it.
    struct PaperStack
    {
        // Builds the stack from the bottom up: the callbacks first, then the base photo, then the
        // paper. Layers a test appends later lie above the paper and make up the drawing laid onto
        // it.
        PaperStack (int width, int height)
            : photo (makeTestPhoto (width, height))
        {
            manager.setCallback (&managerCallback);
            managerCallback.renderScale = 1.0f;

            base = new StaticImageLayer();
            base->setImage (photo.get());
            manager.appendLayer (base);

            paper = new CanvasEffectV2();
            paper->setLayerCallback (&layerCallback);
            manager.appendLayer (paper);
            // Gives the edge its starting placement, centred on the photo and as large as it: for
            // 200 x 100 the centre is (100, 50) and the scale (200, 100).
            paper->sourceImageChanged (photo.get(), false);
        }

        ~PaperStack()
        {
            // The layers go while the photo and both callbacks they were given still exist. The
            // base and paper pointers must not be used after this.
            manager.removeAllLayers (true, true);
        }

        // Adds a layer that colours one column from top to bottom. Each call puts its stroke above
        // those added before.
        StrokeTestLayer* addStroke (int column, PackedColor colour)
        {
            auto* stroke = new StrokeTestLayer();
            stroke->column = column;
            stroke->color = colour;
            manager.appendLayer (stroke);
            return stroke;
        }

        // A plain, flat paper of the colour: a style with no grain draws no relief.
        void usePlainPaper (PackedColor colour)
        {
            // No style has this number, so no grain is found. With the colour at full strength and
            // no edge, each paper pixel is exactly the given colour, and tests can compare for
            // equality.
            paper->canvasStyle = 99;
            paper->imageStyleMode = 0;
            paper->canvasColor = colour;
            paper->canvasColorStrength = 1.0f;
            paper->setEdgeImageName ("aNone");
        }

        // Renders the stack once and hands the picture to the caller, who has to check it for
        // null. fullSize composes as for a saved picture, preview as for a thumbnail.
        OwnedImage compose (bool fullSize = false, bool preview = false)
        {
            // Makes the layers render again on each call. Being dirty does not by itself make the
            // paper rebuild its sheet: that is kept until something it is made of changes.
            manager.markAllLayersDirty();
            manager.setReleaseBuffers (fullSize);

            if (preview)
            {
                // The context has to be pending before composeLayers runs, as that call has no
                // parameter for it.
                LayerRenderContext context;
                context.preview = true;
                context.renderScale = 1.0f;
                manager.setPendingRenderContext (context);
            }

            return OwnedImage (manager.composeLayers (nullptr, false, true));
        }

        struct Host : public LayerCallback
        {
            // Null until a test sets it. The tests that load settings point it at the photo,
            // because an edge placement is read in proportion to this picture's size.
            SxImageRgbaBytes* getWorkingImage() override { return working; }
            void addUndoState() override { ++undoStates; }
            SxImageRgbaBytes* working = nullptr;
            int undoStates = 0;
        };

        // The order of these members matters: they are destroyed from the last to the first, so
        // the manager goes before the callbacks and the photo it was given.
        OwnedImage photo;
        RecordingManagerCallback managerCallback;
        Host layerCallback;
        LayerManager manager;
        StaticImageLayer* base = nullptr;
        CanvasEffectV2* paper = nullptr;
    };

    bool hasGpu() { return GPUImageOpenGLESContext::isAvailable(); }
}

//==============================================================================
TEST (PaperLayer, TileGrainRepeatsTheGrainAtItsScale)
{
    SxImageAlphaByte grain (4, 2);
    const uint8_t values[] = { 0, 10, 20, 30, 40, 50, 60, 70 };
    std::memcpy (grain.pixels, values, sizeof (values));

    struct Case { float scale; std::function<int (int, int)> expected; };
    // At scale s, pixel x reads the grain at x / s. At 0.5 a row therefore reads columns 0, 2, 0,
    // 2, giving 0, 20, 0, 20, and row y reads 2y, which wraps to 0 in a grain two rows high.
    const Case cases[] = {
        { 1.0f, [&] (int x, int y) { return values[(y % 2) * 4 + x % 4]; } },
        // 0.5 still samples: every second grain column, the first grain row.
        { 0.5f, [&] (int x, int) { return values[(2 * x) % 4]; } },
    };

    for (auto& c : cases)
    {
        // Larger than the grain but no multiple of it, so the repeat is also checked where the
        // right and bottom edges cut a tile.
        SxImageAlphaByte target (7, 3);
        CanvasEffectV2::tileGrain (target, grain, 0.0f, 0.0f, c.scale);

        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x)
                EXPECT_EQ (target.getRow (y)[x], c.expected (x, y)) << "scale " << c.scale << " at " << x << ", " << y;
    }
}

TEST (PaperLayer, TileGrainSamplesTheGrainWhereEachPixelFalls)
{
    // Scales not whole and offsets, against a bilinear sample of the grain at
    // every pixel's position: the columns' and rows' taps must land on it.
    SxImageAlphaByte grain (37, 23);
    // i / 37 is the row. Neighbouring bytes differ by 97, modulo 256, and each row is shifted
    // against the last, so a tap one column or row off gives a clearly different grey.
    for (size_t i = 0; i < grain.getNumBytes(); ++i)
        grain.pixels[i] = (uint8_t) ((i * 97 + (i / 37) * 31) & 255);

    struct Case { float scale, offsetX, offsetY; };
    for (auto c : { Case { 0.7f, 0.0f, 0.0f }, Case { 1.37f, 5.5f, -3.0f }, Case { 2.0626f, 0.0f, 0.0f }, Case { 3.0f, 100.0f, 7.25f } })
    {
        SxImageAlphaByte target (101, 29);
        CanvasEffectV2::tileGrain (target, grain, c.offsetX, c.offsetY, c.scale);

        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x)
            {
                // fmod keeps the sign: with offset -3 and scale 1.37, row 0 is sampled at about
                // -2.19. The reference sampler is therefore asked for positions before the grain's
                // start too, and tileGrain has to agree with it there.
                const float gx = std::fmod (((float) x + c.offsetX) / c.scale, (float) grain.width);
                const float gy = std::fmod ((c.offsetY + (float) y) / c.scale, (float) grain.height);
                ASSERT_EQ (target.getRow (y)[x], sampleAlphaImage (grain, 1, gx, gy)) << "scale " << c.scale << " at " << x << ", " << y;
            }
    }
}

// A scale that is tiny, zero, negative or not a number must still fill the target. The grain is
// one even grey, so whichever of its pixels is read the answer is 77, and a pixel left unwritten
// stands out.
TEST (PaperLayer, AGrainShrunkBelowAPixelStillCoversTheImage)
{
    SxImageAlphaByte grain (4, 2);
    std::memset (grain.pixels, 77, grain.getNumBytes());

    for (float scale : { 0.25f, 0.01f, 0.0f, -1.0f, std::nanf ("") })
    {
        SxImageAlphaByte target (5, 4);
        CanvasEffectV2::tileGrain (target, grain, 0.0f, 0.0f, scale);

        for (size_t i = 0; i < target.getNumBytes(); ++i)
            ASSERT_EQ (target.pixels[i], 77) << "scale " << scale;
    }

    // The lighting's scale: one repeat of the grain is at least a pixel.
    struct Case { float renderScale, canvasScale, grainFactor, expected; };
    // The scale is the product of the render scale, a factor from the canvas scale and the grain
    // factor. The canvas factor is 0.875 at 0 and 1.0625 at 0.75, which fits 0.875 + canvasScale /
    // 4. The floor is one over the grain's shorter side, here 1 / 2: the first case, 0.53125,
    // stays just above it, while 0.001 * 0.875 * 0.15 is raised to 0.5.
    const Case cases[] = {
        { 1.0f, 0.75f, 0.5f, 1.0625f * 0.5f },
        { 2.0f, 0.0f, 0.4f, 2.0f * 0.875f * 0.4f },
        { 0.0f, 0.75f, 0.5f, 0.5f },            // 1 / the grain's shorter side
        { 0.001f, 0.0f, 0.15f, 0.5f },
        { std::nanf (""), 0.5f, 0.4f, 0.5f },
    };

    for (auto& c : cases)
        EXPECT_FLOAT_EQ (CanvasEffectV2::getGrainScale (c.renderScale, c.canvasScale, c.grainFactor, grain), c.expected)
            << "render scale " << c.renderScale;
}

//==============================================================================
TEST (PaperLayer, TiledGrainMultipliesTheColoursAsATiledImageWould)
{
    // Laid row by row, sixteen bytes at a time and repeated in one pass, the
    // grain must darken a picture as the whole tiled grain multiplied in
    // `times` passes does, alpha kept, on rows shorter and longer than a step.
    SxImageAlphaByte grain (37, 23);
    for (size_t i = 0; i < grain.getNumBytes(); ++i)
        grain.pixels[i] = (uint8_t) ((i * 97 + (i / 37) * 31) & 255);

    uint8_t table[256];
    // Runs from 255, which leaves a colour as it is, down to 170 for the brightest grain, so a
    // brighter grain darkens more.
    for (int v = 0; v < 256; ++v)
        table[v] = (uint8_t) (255 - v / 3);

    struct Case { int width; float scale; int times; };
    // Sixteen bytes are four pixels. Width 1 is less than one step, 5 is a step and one pixel
    // over, 17 is four steps and one over, and 40 is ten whole steps with nothing left.
    for (auto c : { Case { 1, 0.7f, 2 }, Case { 5, 1.3f, 1 }, Case { 17, 0.25f, 2 }, Case { 40, 0.7f, 2 } })
    {
        SxImageRgbaBytes picture (c.width, 9);
        // Alpha gets arbitrary values like the other channels, so a change to it would show in the
        // byte comparison below.
        for (size_t i = 0; i < picture.getNumBytes(); ++i)
            picture.pixels[i] = (uint8_t) ((i * 53 + 11) & 255);

        SxImageRgbaBytes expected (picture);
        SxImageAlphaByte tiled (c.width, 9);
        CanvasEffectV2::tileGrain (tiled, grain, 0.0f, 0.0f, c.scale);

        // The table is applied to the sampled grain, not to the grain before sampling. The
        // division by 3 drops fractions, so the two orders could end a level apart.
        for (size_t i = 0; i < tiled.getNumBytes(); ++i)
            tiled.pixels[i] = table[tiled.pixels[i]];

        // Each pass works on the bytes the last one stored, rounding included.
        // multiplyByTiledGrain has to arrive at the same bytes although it goes over the picture
        // once.
        for (int k = 0; k < c.times; ++k)
            multiplyByGrayImage (expected, expected, tiled, 1.0f);

        CanvasEffectV2::multiplyByTiledGrain (picture, grain, c.scale, table, c.times);
        ASSERT_EQ (std::memcmp (picture.pixels, expected.pixels, picture.getNumBytes()), 0)
            << "width " << c.width << ", scale " << c.scale << ", " << c.times << " times";
    }
}

// Checks a new layer's defaults, then draws random settings many times, as one draw could miss a
// bound by luck. The style is drawn from 0 to 3 only, and the direction is not random at all but
// set to an eighth of a turn.
TEST (PaperLayer, StartsFromItsDefaultsAndRandomisesWithinRange)
{
    CanvasEffectV2 layer;
    EXPECT_EQ (layer.getDisplayName(), "Paper");
    EXPECT_EQ (layer.getClassName(), "CanvasEffectV2");
    EXPECT_TRUE (layer.isCanvasLayer());
    EXPECT_TRUE (layer.postProcessesComposition());
    EXPECT_EQ (layer.getEdgeImageName(), "aNone");
    EXPECT_EQ (layer.getCanvasImageName(), "Lumivale_01");
    EXPECT_EQ (layer.imageStyleMode, 0);
    EXPECT_EQ (layer.canvasScale, 0.75f);
    EXPECT_EQ (layer.canvasColor, packed::make (255, 255, 255, 255));
    EXPECT_EQ (layer.tintColorStrength, 0.15f);

    RecordingManagerCallback callback;
    LayerManager manager;
    manager.setCallback (&callback);
    auto* other = new TintTestLayer();
    manager.appendLayer (other);
    manager.appendLayer (new CanvasEffectV2());
    auto* paper = static_cast<CanvasEffectV2*> (manager.getLayer (1));

    for (int i = 0; i < 200; ++i)
    {
        // Reset on each round, so every single call has to mark the other layer dirty again, not
        // only the first.
        other->setDirty (false);
        paper->randomizeSettings();

        ASSERT_GE (paper->canvasStyle, 0);
        ASSERT_LE (paper->canvasStyle, 3);
        ASSERT_EQ (paper->direction, pi / 4.0f);
        ASSERT_TRUE (paper->canvasDepth >= 0.2f && paper->canvasDepth < 0.5f);
        ASSERT_TRUE (paper->strokeSizeStrength >= 0.25f && paper->strokeSizeStrength <= 1.0f);
        ASSERT_TRUE (paper->artisticEdge >= 0.15f && paper->artisticEdge <= 0.4f);
        ASSERT_TRUE (other->isDirty());
        // The style is also written to the manager's shared settings. The fallback of -1 is no
        // valid draw, so a missing entry cannot pass for a match.
        ASSERT_EQ (manager.getSettingsDictionary().getIntValue ("canvasStyle", -1), paper->canvasStyle);
    }

    // Randomising marks layers dirty but sends nothing to the manager's callback.
    EXPECT_TRUE (callback.requests.empty());
}

TEST (PaperLayer, LoadingReadsDefaultsAndKeepsUntrustedValuesInRange)
{
    PaperStack stack (200, 100);
    // Without a stored placement the edge takes this picture's size, which the placement checks
    // below rely on.
    stack.layerCallback.working = stack.photo.get();
    auto* paper = stack.paper;
    // Odd values that are no defaults: they show that these two settings keep what they had when
    // their key is missing, while the others are reset.
    paper->strokeSizeStrength = 0.33f;
    paper->canvasBlendStrength = 0.44f;

    // Missing keys.
    paper->loadState (SxPropertySet(), {});
    // A missing key does not give a new layer's default in every case: the colour becomes fully
    // transparent instead of white, the tint strength 0 instead of 0.15, and the paper picture's
    // name empty.
    EXPECT_EQ (paper->canvasStyle, 0);
    EXPECT_EQ (paper->canvasDepth, 0.0f);
    EXPECT_EQ (paper->canvasScale, 0.75f);
    EXPECT_EQ (paper->canvasColor, packed::make (0, 0, 0, 0));
    EXPECT_EQ (paper->canvasColorStrength, 1.0f);
    EXPECT_EQ (paper->tintColorStrength, 0.0f);
    EXPECT_EQ (paper->getEdgeImageName(), "aNone");
    EXPECT_EQ (paper->getCanvasImageName(), "");
    EXPECT_EQ (paper->strokeSizeStrength, 0.33f);
    EXPECT_EQ (paper->canvasBlendStrength, 0.44f);
    EXPECT_EQ (paper->direction, 0.0f);
    auto placement = paper->getEdgePlacement();
    EXPECT_EQ (placement.center, juce::Point<float> (100.0f, 50.0f));
    EXPECT_EQ (placement.scale, juce::Point<float> (200.0f, 100.0f));

    // Values from a foreign file.
    struct Case { const char* key; const char* text; std::function<bool()> holds; };
    // A finite number out of range is moved to the nearest bound, so a depth of 7 becomes 1. One
    // that is not finite falls back to the default instead: an infinite scale gives 0.75, not the
    // upper bound. The mode drops its fraction first, 1.7 becoming 1, and anything that is then
    // neither 0 nor 1 becomes 0.
    const Case cases[] = {
        { "canvasDepth", "nan", [&] { return paper->canvasDepth == 0.0f; } },
        { "canvasDepth", "7", [&] { return paper->canvasDepth == 1.0f; } },
        { "canvasScale", "-3", [&] { return paper->canvasScale == 0.0f; } },
        { "canvasScale", "inf", [&] { return paper->canvasScale == 0.75f; } },
        { "strokeSizeStrength", "1e30", [&] { return paper->strokeSizeStrength == 1.0f; } },
        { "canvasBlendStrength", "-2", [&] { return paper->canvasBlendStrength == 0.0f; } },
        { "canvasColor.red", "999", [&] { return packed::red (paper->canvasColor) == 255; } },
        { "canvasColorStrength", "3", [&] { return paper->canvasColorStrength == 1.0f; } },
        { "imageStyleMode", "1.7", [&] { return paper->imageStyleMode == 1; } },
        { "imageStyleMode", "2", [&] { return paper->imageStyleMode == 0; } },
        { "imageStyleMode", "nan", [&] { return paper->imageStyleMode == 0; } },
        { "direction", "nan", [&] { return paper->direction == 0.0f; } },
        // Kept as stored; it draws a flat paper.
        { "canvasStyle", "9", [&] { return paper->canvasStyle == 9; } },
    };

    for (auto& c : cases)
    {
        // Each case loads a dictionary with a single key, so the result cannot come from another
        // case's entry.
        SxPropertySet dictionary;
        dictionary.setValue (c.key, c.text);
        paper->loadState (dictionary, {});
        EXPECT_TRUE (c.holds()) << c.key << " = " << c.text;
    }
}

TEST (PaperLayer, SavedSettingsLoadBackAndArePublishedBeforeAnyRender)
{
    PaperStack stack (200, 100);
    stack.layerCallback.working = stack.photo.get();
    auto* paper = stack.paper;

    // The style, depth, scale, mode, direction and both names differ from what loadState falls
    // back to, so a key lost between saving and loading cannot go unnoticed.
    paper->canvasStyle = 4;
    paper->canvasDepth = 0.3f;
    paper->canvasScale = 0.5f;
    paper->imageStyleMode = 1;
    paper->canvasColor = packed::make (128, 1, 2, 3);
    paper->tintColor = packed::make (255, 40, 50, 60);
    paper->tintColorStrength = 0.6f;
    paper->direction = 1.25f;
    paper->setEdgeImageName ("Edges_03");
    paper->setCanvasImageName ("Lumivale_05");
    SxPlacement placement;
    placement.center = { 100.0f, 50.0f };
    placement.scale = { 150.0f, 80.0f };
    placement.orientation = 0.5;
    paper->setEdgePlacement (placement);

    SxPropertySet saved;
    paper->saveState (saved, {});
    EXPECT_EQ (saved.getValue ("imageStyleMode"), "1");
    EXPECT_EQ (saved.getValue ("canvasColor.alpha"), "128");

    SxPropertySet stored;
    // The placement is saved as XML text inside one property, with each axis measured against its
    // own side: x 100 of a width of 200 is stored as 500, and a height of 80 out of 100 as 800.
    // This is why loading needs a working picture to turn it back into pixels.
    ASSERT_TRUE (stored.loadFromXmlString (saved.getValue ("edgePlacement")));
    EXPECT_EQ (stored.getValue ("transform.center.x"), "500");   // on a 1000-unit picture
    EXPECT_EQ (stored.getValue ("transform.scale.y"), "800");

    auto* copy = new CanvasEffectV2();
    copy->setLayerCallback (&stack.layerCallback);
    // The copy has to be in the manager before it loads, since loadState publishes into the
    // manager's dictionary.
    stack.manager.appendLayer (copy);
    // Emptied so that the values found below can only come from the copy's loadState; nothing is
    // composed in between.
    stack.manager.getSettingsDictionary().clear();
    copy->loadState (saved, {});

    EXPECT_EQ (stack.manager.getSettingsDictionary().getValue ("canvasStyle"), "4");
    EXPECT_EQ (stack.manager.getSettingsDictionary().getValue ("canvasDepth"), "0.3");
    EXPECT_EQ (stack.manager.getSettingsDictionary().getValue ("canvasScale"), "0.5");

    EXPECT_EQ (copy->canvasStyle, 4);
    EXPECT_EQ (copy->imageStyleMode, 1);
    EXPECT_EQ (copy->canvasColor, paper->canvasColor);
    EXPECT_EQ (copy->tintColor, paper->tintColor);
    EXPECT_FLOAT_EQ (copy->tintColorStrength, 0.6f);
    EXPECT_FLOAT_EQ (copy->direction, 1.25f);
    EXPECT_EQ (copy->getEdgeImageName(), "Edges_03");
    EXPECT_EQ (copy->getCanvasImageName(), "Lumivale_05");
    const auto loaded = copy->getEdgePlacement();
    EXPECT_FLOAT_EQ (loaded.center.x, 100.0f);
    EXPECT_FLOAT_EQ (loaded.scale.y, 80.0f);
    EXPECT_NEAR (loaded.orientation, 0.5, 1e-6);

    // Saving the copy again compares the whole set of properties at once, including those not
    // checked one by one above. It also shows that writing and reading the numbers as text does
    // not make them drift.
    SxPropertySet again;
    copy->saveState (again, {});
    EXPECT_EQ (again.getAllProperties(), saved.getAllProperties());
}

// Checks that the edge keeps its place relative to the picture when that is resized. The two sizes
// differ in shape, so each axis has to follow its own factor: x grows by 3 and y by 2, taking the
// centre from (50, 25) to (150, 50).
TEST (PaperLayer, ThePlacementFollowsTheImage)
{
    OwnedImage small (new SxImageRgbaBytes (100, 50));
    OwnedImage large (new SxImageRgbaBytes (300, 100));
    CanvasEffectV2 paper;

    paper.sourceImageChanged (small.get(), false);
    EXPECT_EQ (paper.getEdgePlacement().center, juce::Point<float> (50.0f, 25.0f));
    EXPECT_EQ (paper.getEdgePlacement().scale, juce::Point<float> (100.0f, 50.0f));

    paper.rescaleStrokes (small.get(), large.get());
    EXPECT_EQ (paper.getEdgePlacement().center, juce::Point<float> (150.0f, 50.0f));
    EXPECT_EQ (paper.getEdgePlacement().scale, juce::Point<float> (300.0f, 100.0f));

    // The inverse takes the two pictures in the same order as rescaleStrokes and leads back from
    // the second size to the first.
    paper.rescaleStrokesInverse (small.get(), large.get());
    EXPECT_EQ (paper.getEdgePlacement().center, juce::Point<float> (50.0f, 25.0f));
}

//==============================================================================
TEST (PaperLayer, PaperIsTheColourOrThePictureWithTheStylesRelief)
{
    if (! hasGpu())
        GTEST_SKIP() << "no GPU context";

    HandMadePack pack;
    // buildPaper is called directly here and not by a composing manager, so the test holds the GL
    // lock itself.
    const GLLock::ScopedLockType lock (glLock);
    const PackedColor colour = packed::make (255, 200, 100, 50);

    auto build = [] (const CanvasEffectV2::PaperSettings& settings)
    {
        OwnedImage image (new SxImageRgbaBytes (24, 16));
        CanvasEffectV2::buildPaper (*image, settings, 1.0f, false);
        return image;
    };

    auto countOf = [] (const SxImageRgbaBytes& image, PackedColor value)
    {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                n += image.getPixel (x, y) == value ? 1 : 0;
        return n;
    };

    CanvasEffectV2::PaperSettings settings;
    settings.canvasColor = colour;
    settings.canvasColorStrength = 0.5f;
    settings.canvasDepth = 0.5f;

    // A style that has no grain: the flat colour, alpha from the strength.
    for (int style : { -1, 5, 99 })
    {
        settings.canvasStyle = style;
        // A strength of 0.5 gives alpha 127, as 127.5 loses its fraction. The colour channels stay
        // at full value: they are not multiplied by alpha.
        EXPECT_EQ (countOf (*build (settings), packed::make (127, 200, 100, 50)), 24 * 16) << "style " << style;
    }

    // Every real style lights the colour by its grain and keeps the alpha.
    for (int style = 0; style < CanvasEffectV2::numPaperStyles; ++style)
    {
        settings.canvasStyle = style;
        const auto paper = build (settings);
        // Relief is taken as present when fewer than half of the pixels still have the flat
        // colour. Some may keep it, where the grain is level.
        EXPECT_LT (countOf (*paper, packed::make (127, 200, 100, 50)), 24 * 16 / 2) << "style " << style;

        for (int x = 0; x < paper->width; ++x)
            ASSERT_EQ (packed::alpha (paper->getPixel (x, 5)), 127);
    }

    // Paper pictures: none named, or a name the pack lacks, leave the paper transparent.
    settings.canvasStyle = 99;
    settings.imageStyleMode = 1;
    // No tint, and a style without grain above, so the sheet's own colour should come through
    // unchanged.
    settings.tintColorStrength = 0.0f;

    for (auto* name : { "", "Missing" })
    {
        settings.canvasImageName = name;
        EXPECT_EQ (countOf (*build (settings), 0), 24 * 16) << name;
    }

    settings.canvasImageName = "Red";
    const auto red = build (settings);

    for (int y = 0; y < red->height; ++y)
        for (int x = 0; x < red->width; ++x)
        {
            const auto p = red->getPixel (x, y);
            ASSERT_GE (packed::alpha (p), 254) << x << ", " << y;   // the enlargement rounds some alpha down
            // Alpha is the lowest byte of a packed colour. Setting it to 255 on the left leaves
            // only red, green and blue to compare, whatever the enlargement did to alpha.
            ASSERT_EQ (p | 0xff, packed::make (255, 200, 10, 10)) << x << ", " << y;
        }
}

TEST (PaperLayer, TheDrawingIsLaidOntoThePaper)
{
    if (! hasGpu())
        GTEST_SKIP() << "no GPU context";

    HandMadePack pack;
    const PackedColor paperColour = packed::make (255, 240, 230, 200);
    const PackedColor ink = packed::make (255, 20, 20, 20);

    // Only the paper: the transparent drawing over it.
    {
        PaperStack stack (16, 12);
        stack.usePlainPaper (paperColour);
        const auto picture = stack.compose();
        ASSERT_NE (picture, nullptr);

        // An opaque paper hides the photo beneath it completely, up to the borders.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ (picture->getPixel (x, y), paperColour);
    }

    // A painted edge whose left half shows the drawing, its right half the paper;
    // thumbnails and full renders take it from their own categories.
    for (bool preview : { true, false })
    {
        PaperStack stack (16, 12);
        stack.usePlainPaper (paperColour);
        // With no blending, the ink is expected to come out exactly as it was drawn.
        stack.paper->canvasBlendStrength = 0.0f;
        // One stroke on each side of the edge's change at x = 8, both far enough from it that
        // smoothing between the two halves does not reach them.
        stack.addStroke (3, ink);
        stack.addStroke (12, ink);

        stack.paper->setEdgeImageName ("Edges_01");
        const auto picture = stack.compose (false, preview);
        ASSERT_NE (picture, nullptr);
        ASSERT_NE (stack.paper->getEdgeMask(), nullptr);

        for (int y = 0; y < 12; ++y)
        {
            EXPECT_EQ (picture->getPixel (3, y), ink) << "preview " << preview;
            EXPECT_EQ (picture->getPixel (12, y), paperColour) << "preview " << preview;
            // Inside the half that shows the drawing, but between the strokes: the drawing is
            // transparent there, so the paper is seen.
            EXPECT_EQ (picture->getPixel (5, y), paperColour);
        }

        // "aNone" is no edge, whatever the pack holds under that name.
        stack.paper->setEdgeImageName ("aNone");
        const auto plain = stack.compose (false, preview);
        EXPECT_EQ (stack.paper->getEdgeMask(), nullptr);
        // With the edge gone, the stroke that was hidden in the right half returns.
        EXPECT_EQ (plain->getPixel (12, 0), ink);
    }
}

// A layer drawing straight over the paper draws on a clear picture: it learns
// the paper's colour, laid under its strokes afterwards, when it is one.
TEST (PaperLayer, TheLayerAboveLearnsThePapersColourWhenItIsOneOpaqueColour)
{
    if (! hasGpu())
        GTEST_SKIP() << "no GPU context";

    struct ToneRecorder : public PassThroughTestLayer
    {
        // Notes the tone offered at the moment this layer is asked to draw, then renders as the
        // base class does.
        SxImageRgbaBytes* getRenderedImage (LayerRenderContext& context) override
        {
            tone = context.paperTone;
            return PassThroughTestLayer::getRenderedImage (context);
        }

        std::optional<PackedColor> tone;
    };

    HandMadePack pack;
    const PackedColor brown = packed::make (255, 138, 108, 82);

    // A tone is passed on only for a plain colour at full strength with nothing between it and the
    // layer. At strength 0.5 the paper's alpha is 127, so what lies beneath still matters and no
    // single colour would be right.
    const struct { const char* name; int mode; float strength; bool above; std::optional<PackedColor> expected; } cases[] = {
        { "a colour", 0, 1.0f, false, brown },
        { "a colour the picture shows through", 0, 0.5f, false, std::nullopt },
        { "a sheet's picture", 1, 1.0f, false, std::nullopt },
        { "a colour under another layer", 0, 1.0f, true, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PaperStack stack (16, 12);
        stack.usePlainPaper (brown);
        stack.paper->imageStyleMode = c.mode;
        stack.paper->canvasColorStrength = c.strength;

        // Appended before the recorder, so the stroke lies between it and the paper.
        if (c.above)
            stack.addStroke (3, packed::make (255, 20, 20, 20));

        auto* recorder = new ToneRecorder();
        stack.manager.appendLayer (recorder);
        ASSERT_NE (stack.compose(), nullptr);
        EXPECT_EQ (recorder->tone, c.expected);
    }
}

TEST (PaperLayer, ThePaperIsBuiltAgainWhenWhatItIsMadeOfChanges)
{
    if (! hasGpu())
        GTEST_SKIP() << "no GPU context";

    HandMadePack pack;
    const PackedColor paperColour = packed::make (255, 240, 230, 200);

    struct Case
    {
        const char* name;
        std::function<void (PaperStack&)> change;
        PackedColor expected;
    };

    // In paper mode the sheet's name is still the layer's default, which the hand-made pack lacks,
    // so the paper turns transparent. The new photo is the same image again: being told of it is
    // enough to force a rebuild, even with nothing else changed.
    const Case cases[] =
    {
        { "nothing changed", [] (PaperStack&) {}, paperColour },
        { "colour", [] (PaperStack& s) { s.paper->canvasColor = packed::make (255, 10, 20, 30); }, packed::make (255, 10, 20, 30) },
        { "strength", [] (PaperStack& s) { s.paper->canvasColorStrength = 0.5f; }, packed::make (127, 240, 230, 200) },
        { "paper mode without a picture", [] (PaperStack& s) { s.paper->imageStyleMode = 1; }, 0 },
        { "a new photo", [] (PaperStack& s) { s.paper->sourceImageChanged (s.photo.get(), false); }, paperColour },
    };

    for (const auto& c : cases)
    {
        PaperStack stack (16, 12);
        stack.usePlainPaper (paperColour);
        ASSERT_NE (stack.compose(), nullptr);

        // Scribbled on, so a paper that was kept shows the scribble.
        auto* built = stack.paper->getPaperImage();
        ASSERT_NE (built, nullptr);
        built->setPixel (packed::make (255, 1, 2, 3), 0, 0);

        c.change (stack);
        const auto picture = stack.compose();
        ASSERT_NE (picture, nullptr);

        const bool kept = std::string (c.name) == "nothing changed";
        // compose() marks the layers dirty in every case, so a surviving scribble shows that the
        // sheet is reused even then.
        EXPECT_EQ (picture->getPixel (0, 0), kept ? packed::make (255, 1, 2, 3) : c.expected) << c.name;
        EXPECT_EQ (picture->getPixel (15, 11), c.expected) << c.name;
    }
}

TEST (PaperLayer, EdgeNamesAreOnlyLookedUpInThePack)
{
    if (! hasGpu())
        GTEST_SKIP() << "no GPU context";

    HandMadePack pack;
    // A real, readable picture next to the pack. A lookup that turned to the disk would find it,
    // so a null edge shows that only the pack was searched.
    const auto onDisk = pack.file.getSiblingFile ("paper-edge-on-disk.png");
    const auto png = greyPng (2, 1, [] (int, int) { return 255; });
    ASSERT_TRUE (onDisk.replaceWithData (png.getData(), png.getSize()));

    PaperStack stack (16, 12);
    stack.usePlainPaper (packed::make (255, 255, 255, 255));

    // The disk path is tried with and without its extension, as edge names are given without one.
    // The others try to reach an existing entry through a folder or a doubled extension.
    for (auto name : { onDisk.getFullPathName(), onDisk.getFullPathName().upToLastOccurrenceOf (".", false, false),
                       juce::String ("../Edges/Edges_01"), juce::String ("Edges/Edges_01"), juce::String ("Edges_01.png.png") })
    {
        stack.paper->setEdgeImageName (name);
        stack.compose();
        EXPECT_EQ (stack.paper->getEdgeImage(), nullptr) << name;
    }

    // A proper name must still work, otherwise a lookup that never finds anything would pass the
    // loop above.
    stack.paper->setEdgeImageName ("Edges_01");
    stack.compose();
    EXPECT_NE (stack.paper->getEdgeImage(), nullptr);
    onDisk.deleteFile();
}

TEST (PaperLayer, TheSavedPictureMatchesThePreview)
{
    if (! hasGpu())
        GTEST_SKIP() << "no GPU context";

    HandMadePack pack;

    for (int style = 0; style < CanvasEffectV2::numPaperStyles; ++style)
    {
        PaperStack stack (40, 30);
        stack.paper->canvasStyle = style;
        stack.paper->canvasDepth = 0.6f;
        stack.paper->imageStyleMode = 0;
        stack.paper->canvasColor = packed::make (255, 180, 170, 160);
        stack.paper->canvasColorStrength = 1.0f;
        stack.paper->setEdgeImageName ("aNone");
        stack.addStroke (7, packed::make (255, 0, 0, 200));

        // The same stack at the same size, composed in both ways. The two pictures must agree to
        // the last bit, so no tolerance is allowed.
        const auto preview = stack.compose (false);
        const auto saved = stack.compose (true);
        ASSERT_NE (preview, nullptr);
        ASSERT_NE (saved, nullptr);

        int differing = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                differing += preview->getPixel (x, y) != saved->getPixel (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << "style " << style;
    }
}

TEST (PaperLayer, TheSavedPictureKeepsThePreviewsReliefWhenLarger)
{
    if (! hasGpu())
        GTEST_SKIP() << "no GPU context";

    HandMadePack pack;
    // Serves as the working picture for both sizes, so the larger render knows the size the user
    // sees while its own photo is bigger.
    OwnedImage preview (makeTestPhoto (128, 96));

    // How far the lit paper strays from its flat colour, on average.
    auto reliefOf = [&] (int width, int height, int style)
    {
        PaperStack stack (width, height);
        stack.layerCallback.working = preview.get();
        // Gives 8 for a width of 128 and 32 for 512.
        stack.managerCallback.renderScale = (float) width / 16.0f;   // in proportion to the picture, as the application does
        stack.paper->canvasStyle = style;
        stack.paper->canvasDepth = 0.5f;
        stack.paper->imageStyleMode = 0;
        // A middle grey leaves equal room for lighter and darker relief, so neither is cut off and
        // the average stays meaningful.
        stack.paper->canvasColor = packed::make (255, 128, 128, 128);
        stack.paper->canvasColorStrength = 1.0f;
        stack.paper->setEdgeImageName ("aNone");

        // Only the render that is wider than the preview is composed as a saved picture.
        const auto picture = stack.compose (width != preview->width);
        double sum = 0.0;

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                sum += std::abs ((int) packed::red (picture->getPixel (x, y)) - 128);

        return sum / (width * height);
    };

    for (int style : { 0, 3 })
    {
        const double small = reliefOf (128, 96, style);
        const double large = reliefOf (512, 384, style);
        // The small render must have a clear relief of its own, or the ratio below would divide by
        // almost nothing and say little.
        ASSERT_GT (small, 0.5) << "style " << style;
        EXPECT_NEAR (large / small, 1.0, 0.25) << "style " << style;
    }
}

TEST (PaperLayer, DragPreviewShowsTheEdgeAtHalfSize)
{
    if (! hasGpu())
        GTEST_SKIP() << "no GPU context";

    HandMadePack pack;
    PaperStack stack (20, 10);
    stack.usePlainPaper (packed::make (255, 255, 255, 255));
    stack.paper->setEdgeImageName ("Diagonal");
    stack.compose();

    // The preview is half the photo on each side: 20 x 10 becomes 10 x 5. The stack is composed
    // first, so that the edge picture has been loaded by now.
    auto* preview = stack.paper->updateDragPreview();
    ASSERT_NE (preview, nullptr);
    ASSERT_EQ (preview->width, 10);
    ASSERT_EQ (preview->height, 5);

    // The 2 x 2 edge over 10 x 5: its top-left and bottom-right quarters are set.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
        {
            // Five rows share two edge pixels: y 0 to 2 belong to the upper one, as 2 * 2 < 5, and
            // 3 and 4 to the lower. A pixel is set when it lies left and up, or right and down.
            const bool set = (x < 5) == (y * 2 < 5);
            EXPECT_EQ (preview->getPixel (x, y), set ? packed::make (100, 0, 0, 0) : 0u) << x << ", " << y;
        }
}

TEST (PaperLayer, EdgeStrokesBrushTheEdgeWithoutSpreadingIt)
{
    if (! hasGpu())
        GTEST_SKIP() << "no GPU context";

    // The generated pack: its charcoal brushes and its edge pictures.
    resourcepack::setPackFile (juce::File());
    // The test takes the first edge picture by index, so an empty category has to stop it here.
    ASSERT_GT (resourceEntryCount ("Edges"), 0);

    PaperStack stack (96, 96);
    stack.managerCallback.renderScale = 0.5f;
    stack.usePlainPaper (packed::make (255, 255, 255, 255));
    stack.paper->canvasBlendStrength = 0.0f;
    stack.paper->strokeSizeStrength = 0.0f;
    stack.paper->setEdgeImageName (resourceEntryNames ("Edges", false)[0]);

    // The edge laid over the left half only.
    SxPlacement left;
    // Centre 24 with a width of 48 covers x from 0 to 48, over the full height.
    left.center = { 24.0f, 48.0f };
    left.scale = { 48.0f, 96.0f };
    stack.paper->setEdgePlacement (left);
    stack.compose();

    const auto* mask = stack.paper->getEdgeMask();
    ASSERT_NE (mask, nullptr);

    for (int y = 0; y < 96; ++y)
        for (int x = 72; x < 96; ++x)
            ASSERT_EQ (mask->getRow (y)[x], 0) << x << ", " << y;

    // The strokes take the picture's grey: dark where its edge is dark, so
    // only the mask's brightness in the left half matters, and it is brushed.
    int grey = 0, distinct = 0;
    // Remembers which greys have occurred, so that distinct counts each value once.
    std::vector<bool> seen (256, false);

    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 48; ++x)
        {
            const int v = mask->getRow (y)[x];
            grey += v;
            distinct += seen[(size_t) v] ? 0 : 1;
            seen[(size_t) v] = true;
        }

    EXPECT_GT (grey, 0);
    EXPECT_GT (distinct, 8) << "strokes give a brushed mask, not a copy of the picture";
}

namespace
{
    // Says stop from its nth question on.
    struct StopFromQuestion final : WorkStop
    {
        explicit StopFromQuestion (int n) : from (n) {}
        // With n = 4 the first three questions are answered no, the fourth and all later ones yes.
        // A stop never turns back into a go.
        bool stopRequested() const noexcept override { return ++asked >= from; }

        const int from;
        // Mutable because asking is const, and atomic so that questions from several threads are
        // each counted.
        mutable std::atomic<int> asked { 0 };
    };
}

// A paper whose building is stopped halfway (a quit, a change of the stack)
// is dropped: its size alone would pass it for whole, and the second pass
// would lay the picture on it.
TEST (PaperLayer, APaperStoppedHalfBuiltIsNeverUsed)
{
    if (! hasGpu())
        GTEST_SKIP() << "no GPU context";

    HandMadePack pack;
    const OwnedImage clear (new SxImageRgbaBytes (400, 200));

    // The paper's own render, then the second pass over nothing drawn: the
    // paper alone. The stop, when given, comes past the layer's own steps,
    // in the bands of its paper's relief.
    auto renderAndLay = [&] (PaperStack& stack, const WorkStop* stop) -> SxImageRgbaBytes*
    {
        // Builds a whole paper in the old colour first, so there is a finished sheet that the
        // interrupted rebuild must not leave behind either.
        EXPECT_NE (stack.compose(), nullptr);
        // Changing the colour makes the sheet out of date, and marking the layer dirty makes the
        // next call render it.
        stack.paper->canvasColor = packed::make (255, 90, 140, 200);
        stack.paper->setDirty (true);

        LayerRenderContext context;
        context.renderScale = 1.0f;
        context.inputImage = context.baseImage = stack.photo.get();
        // The region names the last pixel and not the size, so 400 x 200 ends at 399 and 199.
        context.region = ImageRegion::of (0.0f, 0.0f, 399.0f, 199.0f);

        if (stop != nullptr)
        {
            // The stop is in force only inside this block. The second pass below runs without it
            // and can finish.
            const workstop::Scope answering (stop);
            EXPECT_THROW (stack.paper->getRenderedImage (context), WorkStopped);
            EXPECT_EQ (stack.paper->getPaperImage(), nullptr) << "the half-built paper was kept";
        }
        else
        {
            stack.paper->getRenderedImage (context);
        }

        // The stopped paper has no sheet at this point, so the second pass has to build a whole
        // one by itself to match the reference.
        context.inputImage = clear.get();
        return stack.paper->postProcessComposition (context);
    };

    // Two papers alike: a new one draws some of its settings at random. No
    // edge: its strokes are drawn at random, and a stopped render's edge is
    // drawn again only by the render that follows it.
    PaperStack reference (400, 200), stopped (400, 200);
    reference.paper->setEdgeImageName ("aNone");
    // Saving from one paper and loading into the other gives both the same random draws, so any
    // difference in the pictures comes from the stop.
    SxPropertySet settings;
    reference.paper->saveState (settings, {});
    stopped.paper->loadState (settings, {});
    const StopFromQuestion stop (4);
    auto* whole = renderAndLay (reference, nullptr);
    auto* second = renderAndLay (stopped, &stop);
    // Fewer than four questions would mean the stop never came, and the comparison below would
    // prove nothing.
    EXPECT_GE (stop.asked.load(), 4) << "the relief was never reached";
    ASSERT_NE (whole, nullptr);
    ASSERT_NE (second, nullptr);

    // Two papers built alike were seen a level apart at a few texels now and
    // then; a half-lit one is far from whole.
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
        {
            const auto a = second->getPixel (x, y), b = whole->getPixel (x, y);

            // Goes through the four channels, one byte each, and leaves at the first that differs
            // by more than one level, so a pixel is counted once at most.
            for (int shift : { 0, 8, 16, 24 })
                if (std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)) > 1)
                {
                    ++differing;
                    break;
                }
        }

    EXPECT_EQ (differing, 0) << "pixels more than a level apart";
}
