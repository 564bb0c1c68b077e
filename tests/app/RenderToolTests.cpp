/*
 * Tests parsing of the render command line, the sizing and memory arithmetic, and whole renders
 * from a photo file to a picture file. The `RenderTool` tests call pure functions. The
 * `RenderToolTest` tests write photos, stacks or presets to disk, fill a `RenderOptions` directly,
 * call `renderPhoto`, then judge the returned outcome and the files left behind. Those files live
 * in one folder that outlasts a run, and names such as `photo.png` are shared between tests, so
 * two processes running these tests at once would disturb each other. The layer registry and the
 * chosen resource pack last as long as the process, so a test that changes the pack has to put it
 * back.
 */
#include "app/render/RenderArguments.h"
#include "foundation/SxPropertySet.h"
#include "foundation/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerKinds.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerRegistry.h"
#include "maincomponent/GenericAppComponent.h"
#include "platform/PictureFixtures.h"
#include "platform/SxResourcePack.h"
#include "presets/PresetFile.h"
#include <gtest/gtest.h>
#include <png.h>
#include <mutex>
#include <new>
#include <set>
#include <sys/stat.h>

namespace
{
    // The folder stays after the tests end, so anything in it may be left over from an earlier
    // run. Tests that check for a missing output therefore delete it first. Creating a folder that
    // already exists does no harm.
    juce::File testFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("render-tool");
        folder.createDirectory();
        return folder;
    }

    // The stream is closed as the function returns, so a caller gets a file that is complete on
    // disk. PNG loses nothing, so the tool reads back exactly the pixels given here.
    juce::File writePng (const juce::String& name, const juce::Image& image)
    {
        auto file = testFolder().getChildFile (name);
        // A `FileOutputStream` on an existing file starts writing at its end. Without the delete,
        // a second picture under the same name would follow the first, and readers would still
        // find the old one.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
        return file;
    }

    // A small photo with a colour gradient, written as PNG.
    juce::File writePhoto (const juce::String& name, int width, int height)
    {
        // The last argument leaves the pixels uncleared, so the loop has to set each of them.
        juce::Image image (juce::Image::RGB, width, height, false);

        // The integer division keeps both channels below 255: at width 60, column 30 gives 30 *
        // 255 / 60 = 127 and the last column, 59, gives 250. A side of one pixel gives 0. Blue
        // stays at 90. The composed picture test repeats this formula for its expected colour, so
        // the two must change together.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour ((uint8_t) (x * 255 / width), (uint8_t) (y * 255 / height), 90));

        return writePng (name, image);
    }

    // How far apart two colours are in the channel where they differ most.
    int colourDistance (juce::Colour a, juce::Colour b)
    {
        // The channels are bytes but are subtracted as `int`, so 10 - 200 gives -190 and not a
        // wrapped byte. Alpha is not compared.
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    }

    // An empty `error` means the arguments were accepted. It is overwritten on each call, so one
    // string can serve many calls without a stale message passing for a new one. The options come
    // back even after an error, and then only `error` is worth reading.
    RenderOptions parse (juce::StringArray args, juce::String& error)
    {
        RenderOptions options;
        error = parseRenderArguments (args, options);
        return options;
    }

    // Google Test builds a new fixture for each test. The `app` member is constructed before the
    // constructor's body runs, so the layer kinds are registered with the application component
    // already in place. Registration is repeated for each test in the process and so has to stand
    // being called again.
    struct RenderToolTest : public ::testing::Test
    {
        RenderToolTest() { registerLayerKinds(); }
        HeadlessAppComponent app;
    };
}

TEST (RenderTool, FitsPhotosIntoTheWorkingBoundsLikeTheApplication)
{
    // The fit works on zero-based sides, one less than the pixel count, and adds the one back at
    // the end. For 3000 x 2000 the long side becomes 1500 + 1 = 1501, and the short one 1999 *
    // 1500 / 2999 = 999 after truncation, so 1000. That is why the results exceed the bounds of
    // 1500 by a pixel.
    const juce::Rectangle<int> bounds (0, 0, 1500, 1500);
    const struct { int w, h, fw, fh; } cases[] = {
        { 3000, 2000, 1501, 1000 },
        { 2000, 3000, 1000, 1501 },
        { 4224, 3168, 1501, 1125 },
        { 1500, 1500, 1501, 1501 },
        { 640, 480, 1501, 1125 },     // small photos are enlarged: 479 x 1500 / 639 = 1124
        { 1, 300, 1, 300 },           // a zero-based side of 0 keeps the size
    };

    for (const auto& c : cases)
    {
        const auto size = getFittedWorkingSize (c.w, c.h, bounds);
        EXPECT_EQ (size.x, c.fw) << c.w << " x " << c.h;
        EXPECT_EQ (size.y, c.fh) << c.w << " x " << c.h;
    }
}

TEST (RenderTool, ReadsItsCommandLine)
{
    // One string takes the error of each parse in this test. The one-line parses further down look
    // only at the option they set, not at the error.
    juce::String error;
    // A repeated `--layer` adds to a list in the order given, while `photo.jpg` and `out.png` are
    // told apart by position alone, the photo first.
    auto options = parse ({ "--working", "--seed", "12.5", "--layer", "ChalkEffect", "--layer", "CrayonEffect",
                            "photo.jpg", "out.png" }, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    EXPECT_TRUE (options.working);
    ASSERT_TRUE (options.seed.has_value());
    EXPECT_FLOAT_EQ (*options.seed, 12.5f);
    EXPECT_EQ (options.layerClasses, juce::StringArray ({ "ChalkEffect", "CrayonEffect" }));
    EXPECT_EQ (options.output.getFileName(), "out.png");
    // An option that was not given leaves an empty `File`. The checks below likewise pin the
    // defaults: the text "Signature" and one render.
    EXPECT_EQ (options.savedStackFile, juce::File());
    EXPECT_EQ (parse ({ "--save-stack", "drawn.xml", "photo.jpg", "out.png" }, error).savedStackFile.getFileName(), "drawn.xml");
    EXPECT_EQ (options.signatureText, "Signature");
    EXPECT_EQ (parse ({ "--signature", "A. Moreau", "photo.jpg", "out.png" }, error).signatureText, "A. Moreau");
    EXPECT_EQ (options.renders, 1);
    EXPECT_EQ (parse ({ "--repeat", "3", "photo.jpg", "out.png" }, error).renders, 3);
    EXPECT_EQ (parse ({ "--preset", "Chalk 01.pre", "photo.jpg", "out.png" }, error).presetFile.getFileName(), "Chalk 01.pre");

    // The table covers a wrong number of files, options without their value, an option that does
    // not exist, an output type that is refused, and choices that exclude each other: preset,
    // stack and layer classes cannot be combined. The number 1e40 is well formed but beyond the
    // largest `float`, about 3.4e38. The repeat counts 0 and 101 are both refused, as is a
    // fraction.
    const juce::StringArray bad[] = {
        { "photo.jpg" },
        { "a.jpg", "b.png", "c.png" },
        { "--seed", "photo.jpg", "out.png" },      // the seed takes the photo's place: one file left
        { "--seed", "nan", "photo.jpg", "out.png" },
        { "--seed", "1e40", "photo.jpg", "out.png" },
        { "--stack", "s.xml", "--layer", "ChalkEffect", "photo.jpg", "out.png" },
        { "--preset", "s.pre", "--stack", "s.xml", "photo.jpg", "out.png" },
        { "--preset", "s.pre", "--layer", "ChalkEffect", "photo.jpg", "out.png" },
        { "photo.jpg", "out.png", "--preset" },
        { "--colour", "photo.jpg", "out.png" },
        { "photo.jpg", "out.tif" },
        { "photo.jpg", "out.png", "--layer" },
        { "photo.jpg", "out.png", "--save-stack" },
        { "--signature", " ", "photo.jpg", "out.png" },
        { "--seed", "1e", "photo.jpg", "out.png" },
        { "--seed", "1-2", "photo.jpg", "out.png" },
        { "--seed", "--", "photo.jpg", "out.png" },
        { "--seed", "1.2.3", "photo.jpg", "out.png" },
        { "--seed", "0x10", "photo.jpg", "out.png" },
        { "--seed", ".", "photo.jpg", "out.png" },
        { "--seed", "+", "photo.jpg", "out.png" },
        { "--repeat", "0", "photo.jpg", "out.png" },
        { "--repeat", "101", "photo.jpg", "out.png" },
        { "--repeat", "-2", "photo.jpg", "out.png" },
        { "--repeat", "2.5", "photo.jpg", "out.png" },
        { "photo.jpg", "out.png", "--repeat" },
    };

    // Only the presence of an error is checked, not its wording. The joined arguments are printed
    // on failure, since the loop has no other way to tell which row went wrong.
    for (const auto& args : bad)
    {
        parse (args, error);
        EXPECT_TRUE (error.isNotEmpty()) << args.joinIntoString (" ");
    }

    // The forms a seed may take: a sign of either kind, and a decimal point with digits on just
    // one side. A lone "." or "+" has no digit and is in the refused list above.
    const struct { const char* text; float seed; } seeds[] = {
        { "12", 12.0f }, { "-3", -3.0f }, { "+0.5", 0.5f }, { ".25", 0.25f }, { "7.", 7.0f },
    };

    for (const auto& c : seeds)
    {
        options = parse ({ "--seed", c.text, "photo.jpg", "out.png" }, error);
        EXPECT_TRUE (error.isEmpty()) << c.text << ": " << error;
        // No seed in the table is -99, so a seed that was not stored fails the comparison instead
        // of reading an empty optional.
        EXPECT_FLOAT_EQ (options.seed.value_or (-99.0f), c.seed) << c.text;
    }
}

TEST (RenderTool, StatesItsMemoryBudgetAsAPhotoLimit)
{
    // A 12000 x 9000 photo needs 108 megapixels at full size.
    const auto tight = getPhotoLimits (fullSizeRenderBytesPerPixel * 100000000, false);
    // The budget is 40 * 100,000,000 = 4,000,000,000 bytes, more than a 32-bit `int` holds, so the
    // constant has to be of a wider type. Divided by 1,048,576 it is the 3814.7 MB of the message.
    // Both sides of the photo are below 32767; it is the pixel count, 108 million against 100
    // million, that has it refused.
    EXPECT_EQ (tight.maxPixels, 100000000);
    EXPECT_TRUE (tight.checkSize (12000, 9000).contains ("12000 x 9000"));
    EXPECT_EQ (tight.checkSize (12000, 9000), "too large: 12000 x 9000 pixels (108 megapixels); at most 32767 pixels a side "
                                              "and 100 megapixels can be opened with the 3814.7 MB of memory available "
                                              "(40 bytes a pixel)");

    // However much memory there is, the limit stops at `photoMaxPixels`: 2^40 bytes at 40 a pixel
    // would allow some 27 billion pixels. The cast comes before the shift because an `int` cannot
    // be shifted by 40.
    EXPECT_EQ (getPhotoLimits ((juce::int64) 1 << 40, false).maxPixels, PictureLimits::photoMaxPixels);
    // The second argument chooses the working size, which is reckoned with its own cost for each
    // pixel of the photo.
    EXPECT_EQ (getPhotoLimits (workingRenderBytesPerPhotoPixel * 1000000, true).maxPixels, 1000000);
    // A negative budget gives a limit of 0 and not a negative pixel count.
    EXPECT_EQ (getPhotoLimits (-1, false).maxPixels, 0);
}

TEST_F (RenderToolTest, RefusesBadPhotosStacksAndClasses)
{
    // The three bad files fail at different stages: text under a photo's name, XML that breaks off
    // inside an element, and a complete stack that names a class nobody registered.
    auto folder = testFolder();
    auto notAPicture = folder.getChildFile ("not-a-picture.jpg");
    notAPicture.replaceWithText ("hello");
    auto garbageStack = folder.getChildFile ("garbage.xml");
    garbageStack.replaceWithText ("<plist><dict><key>LayerCount");
    auto unknownClassStack = folder.getChildFile ("unknown.xml");
    unknownClassStack.replaceWithText ("<?xml version=\"1.0\"?><plist><dict><key>LayerCount</key><string>1</string>"
                                       "<key>ClassName1</key><string>NoSuchEffect</string></dict></plist>");
    const auto photo = writePhoto ("photo.png", 40, 30);
    const auto output = folder.getChildFile ("never-written.png");
    // A file left by an earlier run would make the checks for a missing output fail.
    output.deleteFile();

    // An empty `File` or list stands for an option that was not given. The rows set either a stack
    // or layer classes, as the parser would insist; filling the options here goes round the
    // parser.
    const struct { juce::File photo; juce::File stack; juce::StringArray layers; const char* mentions; } cases[] = {
        { folder.getChildFile ("missing.jpg"), {}, {}, "no such file" },
        { notAPicture, {}, {}, "cannot read the photo" },
        { photo, folder.getChildFile ("missing.xml"), {}, "cannot open the stack" },
        { photo, garbageStack, {}, "cannot read the stack" },
        { photo, unknownClassStack, {}, "NoSuchEffect" },
        { photo, {}, { "NoSuchEffect" }, "unknown layer class \"NoSuchEffect\"" },
    };

    for (const auto& c : cases)
    {
        RenderOptions options;
        options.photo = c.photo;
        options.stackFile = c.stack;
        options.layerClasses = c.layers;
        options.output = output;

        // `renderPhoto` reports failure through the text in `outcome.error`. An input it refuses
        // must also leave no output behind, not even an empty file.
        const auto outcome = renderPhoto (options);
        EXPECT_TRUE (outcome.error.contains (c.mentions)) << outcome.error;
        EXPECT_FALSE (output.exists());
    }

    // Without its pack every brush and paper is missing: a blank picture is no success.
    resourcepack::setPackFile (folder.getChildFile ("missing.bin"));
    // Neither a stack nor classes are named, so the stack a photo opens with is used, and its
    // layers draw with media from the pack.
    RenderOptions options;
    options.photo = photo;
    options.output = output;
    const auto outcome = renderPhoto (options);
    // The pack file is a setting of the whole process. It is put back before the checks, so that
    // later tests draw with the usual pack again.
    resourcepack::setPackFile ({});
    EXPECT_TRUE (outcome.error.contains ("missing.bin")) << outcome.error;
    EXPECT_FALSE (output.exists());
}

// Layer kinds that fail as drawing that runs out of memory does: one as it
// draws, one already as it is made from its class name.
class RenderToolFailingLayer : public Layer
{
public:
    // The registry makes layers by calling `createInstance` on a prototype. This one succeeds, so
    // the layer joins the stack and the exception comes only when its picture is asked for.
    Layer* createInstance() override  { return new RenderToolFailingLayer(); }
    SxImageRgbaBytes* getRenderedImage (LayerRenderContext&) override  { throw std::bad_alloc(); }
};

class RenderToolUnmadeLayer : public Layer
{
public:
    // The exception comes while the stack is still being built, before any drawing. The error has
    // to read the same as for a failure during drawing.
    Layer* createInstance() override  { throw std::bad_alloc(); }
};

// A picture that cannot be drawn is no picture: the tool says why (its
// command line prints the error and ends with 1) and writes nothing.
TEST_F (RenderToolTest, SaysWhyWhenThePictureCannotBeDrawn)
{
    // The registry outlives the test, so when the test is repeated in one process the prototypes
    // must not be registered a second time. The flag is static for the same reason.
    static std::once_flag registered;
    std::call_once (registered, []
    {
        registerLayerPrototype (new RenderToolFailingLayer());
        registerLayerPrototype (new RenderToolUnmadeLayer());
    });

    const auto photo = writePhoto ("photo.png", 40, 30);
    const auto output = testFolder().getChildFile ("never-drawn.png");
    output.deleteFile();

    // Two classes at two sizes make four renders. Both sizes are tried because each has to turn
    // the exception into the same message.
    for (const juce::String layerClass : { "RenderToolFailingLayer", "RenderToolUnmadeLayer" })
        for (const bool working : { false, true })
        {
            SCOPED_TRACE (layerClass + (working ? ", working size" : ", full size"));
            RenderOptions options;
            options.working = working;
            options.photo = photo;
            // The paper comes first, so the failing layer has a layer that works beneath it.
            options.layerClasses = { "CanvasEffectV2", layerClass };
            options.output = output;

            const auto outcome = renderPhoto (options);
            // The whole text is compared, not a part of it, so a change of wording in the tool has
            // to be made here too.
            EXPECT_EQ (outcome.error, juce::String ("the picture could not be drawn: there is not enough memory"));
            EXPECT_FALSE (output.exists());
        }
}

TEST_F (RenderToolTest, WritesTheComposedPictureAtEitherSize)
{
    auto folder = testFolder();
    const auto photo = writePhoto ("gradient.png", 60, 40);
    auto baseOnly = folder.getChildFile ("base-only.xml");
    // With a layer count of 0 nothing is drawn over the photo, so the output can be checked
    // against the photo's own colours.
    baseOnly.replaceWithText ("<?xml version=\"1.0\"?><plist><dict><key>LayerCount</key><string>0</string></dict></plist>");

    const struct { bool working; const char* name; int width, height; } cases[] = {
        { false, "full.png", 60, 40 },
        { true, "working.png", 1501, 992 },   // 39 x 1500 / 59 = 991
        { false, "full.jpg", 60, 40 },
    };

    for (const auto& c : cases)
    {
        RenderOptions options;
        options.working = c.working;
        options.photo = photo;
        options.stackFile = baseOnly;
        options.output = folder.getChildFile (c.name);
        // The output exists beforehand with text in it. A render that succeeds has to replace it;
        // were the text still there, loading the picture would fail.
        options.output.replaceWithText ("old contents");

        const auto outcome = renderPhoto (options);
        ASSERT_TRUE (outcome.error.isEmpty()) << outcome.error;

        const auto written = juce::ImageFileFormat::loadFrom (options.output);
        ASSERT_TRUE (written.isValid()) << c.name;
        EXPECT_EQ (written.getWidth(), c.width);
        EXPECT_EQ (written.getHeight(), c.height);

        // The base alone comes back as the photo (JPEG within its loss).
        if (! c.working)
        {
            // Both gradients are 127 here: 30 * 255 / 60 and 20 * 255 / 40 are each 127.5, cut to
            // 127. Only full size is checked, as pixel (30, 20) of the working picture lies over
            // quite another part of the photo: 30 * 59 / 1500 puts it near column 1.
            const auto expected = juce::Colour ((uint8_t) (30 * 255 / 60), (uint8_t) (20 * 255 / 40), 90);
            const auto pixel = written.getPixelAt (30, 20);
            EXPECT_NEAR (pixel.getRed(), expected.getRed(), 6);
            EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 6);
            EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 6);
        }
    }
}

// Named no stack, the tool draws what the window shows a photo with when it
// opens: the paper and a pastel, their settings drawn at random as the
// window draws a new layer's.
TEST_F (RenderToolTest, DrawsTheStackAPhotoOpensWithUnlessTold)
{
    const auto photo = writePhoto ("opening.png", 40, 30);
    juce::Array<float> strokeSizes;

    // The two rounds differ in nothing but the seed, so a difference in the saved settings can
    // only come from it.
    for (const float seed : { 1.0f, 2.0f })
    {
        RenderOptions options;
        options.photo = photo;
        options.seed = seed;
        options.savedStackFile = testFolder().getChildFile ("opening.xml");
        options.output = testFolder().getChildFile ("opened.png");
        ASSERT_EQ (renderPhoto (options).error, "");

        // The saved stack is a dictionary whose classes are numbered from 1. A layer's own
        // settings are stored as XML text inside one of its values, so `EffectDictionary2` has to
        // be parsed a second time to reach the stroke size.
        SxPropertySet stack, pastel;
        ASSERT_TRUE (stack.loadFromXmlString (options.savedStackFile.loadFileAsString()));
        EXPECT_EQ (stack.getValue ("LayerCount"), "2");
        EXPECT_EQ (stack.getValue ("ClassName1"), "CanvasEffectV2");
        EXPECT_EQ (stack.getValue ("ClassName2"), "PastelEffect");
        ASSERT_TRUE (pastel.loadFromXmlString (stack.getValue ("EffectDictionary2")));
        strokeSizes.add (pastel.getFloatValue ("mBrushSize"));
    }

    // A pastel made by its class alone has one stroke size.
    EXPECT_NE (strokeSizes[0], strokeSizes[1]);
}

TEST_F (RenderToolTest, ASavedStackRendersTheSamePictureAgain)
{
    // New layers draw their finish and paper at random; the saved stack keeps what was drawn.
    auto folder = testFolder();
    // The first render makes a crayon layer from its class name with seed 3 and saves the stack it
    // drew.
    RenderOptions options;
    options.photo = writePhoto ("gradient.png", 60, 40);
    options.layerClasses = { "CrayonEffect" };
    options.seed = 3.0f;
    options.savedStackFile = folder.getChildFile ("drawn.xml");
    options.output = folder.getChildFile ("first.png");
    ASSERT_TRUE (renderPhoto (options).error.isEmpty());

    // The second render is given no seed and no class, so whatever makes the pictures agree has to
    // be in the saved stack.
    RenderOptions again;
    again.photo = options.photo;
    again.stackFile = options.savedStackFile;
    again.output = folder.getChildFile ("again.png");
    ASSERT_TRUE (renderPhoto (again).error.isEmpty());

    juce::MemoryBlock first, second;
    options.output.loadFileAsData (first);
    again.output.loadFileAsData (second);
    // A file that cannot be read leaves its block empty, and two empty blocks are equal. The size
    // check keeps that from passing as a match.
    EXPECT_GT (first.getSize(), 0u);
    EXPECT_TRUE (first == second);
}

namespace
{
    juce::File writeBytes (const juce::String& name, const fixtures::Bytes& bytes)
    {
        return fixtures::writeFile (testFolder().getChildFile (name), bytes);
    }

    juce::File writeStack (const juce::String& name, const juce::String& text)
    {
        auto file = testFolder().getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    // A compressed image entry that states 32767 x 32767 pixels: only its
    // header, the way a five-megabyte file of zeros begins.
    juce::String hugeImageEntry()
    {
        // Uncompressed, the entry holds 1 + 2 + 2 + 65536 = 65541 bytes, while the size it states
        // comes to 1,073,676,289 pixels. Code that believed the stated size would reserve memory
        // out of all proportion to the data.
        juce::MemoryOutputStream memory;
        {
            // The inner block ends the compressor's life, which writes out what it still holds.
            // Taking the bytes from `memory` before that would give a cut stream.
            juce::GZIPCompressorOutputStream zip (memory, 9);
            zip.writeByte (0);
            zip.writeShort (32767);
            zip.writeShort (32767);
            const juce::HeapBlock<char> zeros (65536, true);
            zip.write (zeros, 65536);
        }
        // JUCE's own encoding is used, which puts the byte count and a dot before the text and has
        // its own alphabet. Ordinary Base64 readers do not understand it.
        return memory.getMemoryBlock().toBase64Encoding();
    }
}

// Each hostile input ends in one clear message, and the old output stays.
TEST_F (RenderToolTest, RefusesHostileInputsWithAClearError)
{
    using namespace fixtures;
    // These small valid pictures are the raw material: the cases below cut them short or change
    // only the size they state, so each input is wrong in one known way.
    const auto png = makePng (40, 30, PNG_COLOR_TYPE_RGB, 8, 90, 120, 200, 255);
    const auto jpeg = makeJpeg (40, 30, JpegInk::rgb, 90, 120, 200);
    const auto progressive = makeJpeg (40, 30, JpegInk::rgb, 90, 120, 200, true);
    const auto photo = writeBytes ("good.png", png);

    auto pipe = testFolder().getChildFile ("pipe.png");
    // `mkfifo` fails when the path already exists, as it does after an earlier run. Opening a pipe
    // that has no writer normally blocks, so the tool has to look at the kind of file first, or
    // this test would hang.
    pipe.deleteFile();
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    auto folder = testFolder().getChildFile ("folder.png");
    folder.createDirectory();

    // A PNG's signature takes 8 bytes and its header chunk 25, so the cuts at 8 and 33 fall right
    // after each; losing the last 4 bytes spoils only the checksum of the closing chunk. A side of
    // 30000 is allowed but 900 megapixels are not, while 65000 and 100000 also pass the longest
    // side, 32767. The 12000 x 12000 and 32000 x 4600 pictures are to be refused for the data they
    // lack. The files are written while the table is built, so their names must differ.
    const struct { juce::File photo; juce::File stack; const char* mentions; } cases[] = {
        { writeBytes ("cut8.png", cutAfter (png, 8)), {}, "damaged PNG" },
        { writeBytes ("cut33.png", cutAfter (png, 33)), {}, "damaged PNG" },
        { writeBytes ("cut100.png", cutAfter (png, 100)), {}, "damaged PNG" },
        { writeBytes ("half.png", cutAfter (png, png.size() / 2)), {}, "damaged PNG" },
        { writeBytes ("nearly.png", cutAfter (png, png.size() - 4)), {}, "damaged PNG" },
        { writeBytes ("30000.png", withStatedSize (png, 30000, 30000)), {}, "too large: 30000 x 30000 pixels" },
        { writeBytes ("100000.png", withStatedSize (png, 100000, 100000)), {}, "too large: 100000 x 100000 pixels" },
        { writeBytes ("cut200.jpg", cutAfter (jpeg, 200)), {}, "damaged JPEG" },
        { writeBytes ("65000.jpg", withStatedSize (jpeg, 65000, 65000)), {}, "too large: 65000 x 65000 pixels" },
        { writeBytes ("65000p.jpg", withStatedSize (progressive, 65000, 65000)), {}, "too large: 65000 x 65000 pixels" },
        { writeBytes ("12000.jpg", withStatedSize (jpeg, 12000, 12000)), {}, "its data ends long before its picture does" },
        { writeBytes ("32000p.jpg", withStatedSize (progressive, 32000, 4600)), {}, "its data ends long before its picture does" },
        { pipe, {}, "pipe.png: not a regular file" },
        { folder, {}, "folder.png: a directory" },
        { photo, juce::File ("/dev/zero"), "cannot open the stack /dev/zero: not a regular file" },
        { photo, pipe, "not a regular file" },
        { photo, folder, "a directory" },
        { photo, writeStack ("not-plist.xml", "<?xml version=\"1.0\"?><dict><key>LayerCount</key><string>1</string></dict>"),
          "not the XML form of a property set" },
    };

    const auto output = testFolder().getChildFile ("kept.png");

    for (const auto& c : cases)
    {
        // The text is written anew for each case, so damage done by one does not show up as a
        // failure of the next.
        output.replaceWithText ("old contents");
        RenderOptions options;
        options.photo = c.photo;
        options.stackFile = c.stack;
        options.output = output;

        const auto outcome = renderPhoto (options);
        EXPECT_TRUE (outcome.error.contains (c.mentions)) << c.photo.getFileName() << ": " << outcome.error;
        EXPECT_EQ (output.loadFileAsString(), "old contents");
    }

    // An output that is a directory is refused and left as it is.
    RenderOptions options;
    // The photo is good here, so the error can only concern the output.
    options.photo = photo;
    options.output = testFolder().getChildFile ("empty-folder.png");
    options.output.createDirectory();
    EXPECT_TRUE (renderPhoto (options).error.contains ("is a directory"));
    EXPECT_TRUE (options.output.isDirectory());
}

// Never a picture drawn without its media and called a success: a pack that
// is missing or that the reader sees is damaged ends the render with why.
TEST_F (RenderToolTest, RefusesToDrawWithAMissingOrDamagedResourcePack)
{
    const auto photo = writePhoto ("pack-photo.png", 40, 30);
    juce::MemoryBlock whole;
    // The real pack is needed to make the shortened one, so the test stops here if it cannot be
    // found or read.
    ASSERT_TRUE (resourcepack::findPackFile().loadFileAsData (whole));
    // The generator has a fixed seed, so the noise is the same in each run and a failure can be
    // repeated.
    fixtures::Bytes noise (4096);
    juce::Random (11).fillBitsRandomly (noise.data(), noise.size());
    const auto* start = (const uint8_t*) whole.getData();

    // The shortened pack keeps the first three quarters of the real one. Even so the damage is
    // expected to show when the index is read, before anything is drawn.
    const struct { juce::File pack; const char* mentions; } cases[] = {
        { testFolder().getChildFile ("no-such-pack.bin"), "is missing" },
        { writeBytes ("one-byte-pack.bin", fixtures::Bytes (1, 0)), "its index cannot be read" },
        { writeBytes ("random-pack.bin", noise), "its index cannot be read" },
        { writeBytes ("truncated-pack.bin", fixtures::Bytes (start, start + whole.getSize() * 3 / 4)), "its index cannot be read" },
    };

    const auto output = testFolder().getChildFile ("pack-kept.png");

    for (const auto& c : cases)
    {
        output.replaceWithText ("old contents");
        resourcepack::setPackFile (c.pack);
        RenderOptions options;
        options.photo = photo;
        options.output = output;

        const auto outcome = renderPhoto (options);
        // The message has to name the pack that was tried, with its full path, and then what is
        // wrong with it.
        EXPECT_TRUE (outcome.error.startsWith ("The resource pack " + c.pack.getFullPathName())) << outcome.error;
        EXPECT_TRUE (outcome.error.contains (c.mentions)) << outcome.error;
        EXPECT_EQ (output.loadFileAsString(), "old contents");
    }

    // An empty `File` goes back to the usual pack. The loop uses only EXPECT checks, which do not
    // leave the test, so a failure there does not skip this line.
    resourcepack::setPackFile (juce::File());
}

// A photo one pixel across, at and past the lengths where a render is cut into
// pieces (a full-size pass's quarters from 2048 on, the GPU's texture limit):
// a cut across its single pixel would leave pieces with nothing in them, and
// each piece must read the part of the photo under it.
TEST_F (RenderToolTest, DrawsPhotosOnePixelAcrossAtAnyLength)
{
    const int limit = GPUImageOpenGLESContext::maxTextureSize();
    // A set drops lengths that coincide, for instance when the texture limit is 4096 itself. With
    // a limit of 16384 the loop below adds 16384, 16385 and 32767: twice the limit would be 32768,
    // one more than the longest side a photo may have, so it is capped.
    std::set<int> lengths { 2047, 2048, 2049, 3000, 4096 };

    for (const int n : { limit, limit + 1, 2 * limit, 32767 })
        lengths.insert (juce::jmin (n, 32767));

    for (const int n : lengths)
        for (const bool tall : { false, true })
        {
            const int w = tall ? 1 : n, h = tall ? n : 1;
            const auto photo = writePhoto ("thin.png", w, h);

            for (const bool working : { false, true })
            {
                SCOPED_TRACE (juce::String (w) + " x " + juce::String (h) + (working ? ", working size" : ", full size"));
                RenderOptions options;
                options.working = working;
                options.photo = photo;
                options.output = testFolder().getChildFile ("thin-drawn.png");
                options.seed = 5.0f;

                const auto outcome = renderPhoto (options);
                ASSERT_EQ (outcome.error, "");
                // The same numbers are expected at the working size, because a photo one pixel
                // across is not scaled there.
                EXPECT_EQ (juce::jmin (outcome.width, outcome.height), 1);
                EXPECT_EQ (juce::jmax (outcome.width, outcome.height), n);
                // The smaller and larger sides alone would not notice a picture that had been
                // turned, so the direction is checked as well.
                EXPECT_EQ (outcome.width > outcome.height, ! tall);
            }
        }

    // What is drawn, and not only its size: charcoal, whose strokes show on a
    // photo this thin, over a photo light in its first half and dark in the
    // rest, at the longest length one framebuffer holds and at a pixel more,
    // which is drawn in two pieces. The two pictures share their strokes but
    // for a few, so nearly all their pixels agree; a piece that read another
    // piece's part of the photo, or none of it, draws most of its own
    // pixels otherwise.
    const int unsplit = juce::jmin (limit, 32766);
    // The change from light to dark is tied to `unsplit` and not to the length of each photo. The
    // shorter and the longer photo therefore agree in their first `unsplit` pixels, and any
    // difference there comes from the drawing.
    const auto photoColour = [unsplit] (int i) { return i < unsplit / 2 ? juce::Colour (220, 215, 205) : juce::Colour (60, 70, 80); };

    for (const bool tall : { false, true })
        for (const bool working : { false, true })
        {
            SCOPED_TRACE (juce::String (tall ? "1 pixel across, " : "1 pixel down, ") + juce::String (unsplit) + " and "
                          + juce::String (unsplit + 1) + " long" + (working ? ", working size" : ", full size"));
            juce::Image pictures[2];
            // The checks in the inner loop do not end the test, so this records whether both
            // pictures can be compared.
            bool bothRead = true;

            for (int k = 0; k < 2; ++k)
            {
                // The cap of 32766 above leaves room for this one pixel more, as 32767 is the
                // longest side allowed. With a texture limit of 16384 the lengths are 16384 and
                // 16385.
                const int n = unsplit + k;
                const juce::Rectangle<int> size (tall ? 1 : n, tall ? n : 1);
                juce::Image image (juce::Image::RGB, size.getWidth(), size.getHeight(), false);

                for (int i = 0; i < n; ++i)
                    image.setPixelAt (tall ? 0 : i, tall ? i : 0, photoColour (i));

                RenderOptions options;
                options.working = working;
                options.photo = writePng ("thin-halves.png", image);
                options.output = testFolder().getChildFile ("thin-halves-drawn.png");
                options.layerClasses.add ("CharcoalEffect");
                options.seed = 5.0f;

                const auto outcome = renderPhoto (options);
                EXPECT_EQ (outcome.error, "");
                // The picture is loaded into memory at once, since the next round writes to the
                // same file name.
                pictures[k] = juce::ImageFileFormat::loadFrom (options.output);
                EXPECT_TRUE (pictures[k].getBounds() == size) << "the picture " << n << " long is " << pictures[k].getBounds().toString();
                bothRead = bothRead && pictures[k].getBounds() == size;
            }

            // With a missing or wrongly sized picture the pixel counts would say nothing, so this
            // combination is left and the next one still runs.
            if (! bothRead)
                continue;

            // The paper alone moves nearly every pixel of the photo a few levels at most.
            int drawn = 0, differing = 0;

            // Only the length both pictures share is compared; the extra last pixel of the longer
            // one is left out.
            for (int i = 0; i < unsplit; ++i)
            {
                const auto a = tall ? pictures[0].getPixelAt (0, i) : pictures[0].getPixelAt (i, 0);
                const auto b = tall ? pictures[1].getPixelAt (0, i) : pictures[1].getPixelAt (i, 0);
                // A distance above 16 is more than the paper causes, so it counts as a stroke. The
                // next line lets two levels of difference pass between the pictures before it
                // counts a pixel as different.
                drawn += colourDistance (a, photoColour (i)) > 16;
                differing += colourDistance (a, b) > 2;
            }

            // If hardly anything were drawn, the two pictures would agree whatever the pieces had
            // read, so more than half the pixels must carry strokes. At 16384 pixels that is over
            // 8192 drawn, with fewer than 5461 allowed to differ.
            EXPECT_GT (drawn, unsplit / 2) << "too little drawn to compare";
            EXPECT_LT (differing, unsplit / 3) << "of " << unsplit << " pixels, the pieces drew " << differing << " otherwise";
        }
}

TEST_F (RenderToolTest, RendersOddButValidInputs)
{
    using namespace fixtures;
    const auto base = writePhoto ("odd-inputs.png", 40, 30);
    // The two keys that matter come after the 50,000 that do not, so the reader has to get through
    // the whole list to find the layer.
    juce::MemoryOutputStream manyKeys;
    manyKeys << "<plist><dict>";

    for (int i = 0; i < 50000; ++i)
        manyKeys << "<key>k" << i << "</key><string>" << i << "</string>";

    manyKeys << "<key>LayerCount</key><string>1</string><key>ClassName1</key><string>CanvasEffectV2</string></dict></plist>";

    // The paper layer renders quickest; what is tested is reading the stack.
    const auto paper = "<key>ClassName1</key><string>CanvasEffectV2</string>";
    // A null `warning` demands that there are no warnings at all; otherwise the text has to occur
    // in them. The JPEG short of 3 bytes is drawn with a warning, unlike the far shorter one
    // refused above. A layer count of 2147483647 is the largest 32-bit `int`, so counting one past
    // it would overflow, and neither it nor an index of 999999999 may set the amount of work.
    // Counts of "nan" and -4 yield no layer, which is a warning and not an error.
    const struct { juce::File photo; juce::String stack; const char* warning; const char* what; } cases[] = {
        { writeBytes ("cmyk.jpg", makeJpeg (40, 30, JpegInk::cmyk, 200, 120, 40)), {}, nullptr, "CMYK JPEG" },
        { writeBytes ("ycck.jpg", makeJpeg (40, 30, JpegInk::ycck, 200, 120, 40)), {}, nullptr, "YCCK JPEG" },
        { writeBytes ("cut.jpg", cutAfter (makeJpeg (40, 30, JpegInk::rgb, 200, 120, 40), makeJpeg (40, 30, JpegInk::rgb, 200, 120, 40).size() - 3)), {},
          "is incomplete: its data ends early", "a JPEG cut in its data" },
        { base, manyKeys.toString(), nullptr, "a stack of 50,000 keys" },
        { base, juce::String ("<plist><dict><key>LayerCount</key><string>2147483647</string>")
                 + "<key>ClassName999999999</key><string>CanvasEffectV2</string></dict></plist>", nullptr, "a huge layer index" },
        { base, juce::String ("<plist><dict><key>LayerCount</key><string>1</string>") + paper
                 + "<key>SubLayerCount1</key><string>2147483647</string>"
                 + "<key>SubLayerClassName1Sub999999999</key><string>ChalkEffect</string></dict></plist>", nullptr,
          "a huge sub-layer index" },
        { base, juce::String ("<plist><dict><key>LayerCount</key><string>1</string>") + paper
                 + "<key>propertyImageCount</key><string>1</string><key>propertyImage0_data</key><string>"
                 + hugeImageEntry() + "</string></dict></plist>", nullptr, "an unused image entry of 32767 x 32767" },
        { base, "<plist><dict><key>LayerCount</key><string>nan</string></dict></plist>", "yields no layer (\"LayerCount\" is \"nan\")",
          "a NaN layer count" },
        { base, "<plist><dict><key>LayerCount</key><string>-4</string></dict></plist>", "yields no layer", "a negative layer count" },
    };

    for (const auto& c : cases)
    {
        RenderOptions options;
        options.photo = c.photo;
        options.output = testFolder().getChildFile ("odd.png");
        options.seed = 3.0f;

        // The photo cases have no stack text. They leave the option unset and draw the stack a
        // photo opens with. The stack cases share one file, rewritten before each render.
        if (c.stack.isNotEmpty())
            options.stackFile = writeStack ("odd.xml", c.stack);

        const auto outcome = renderPhoto (options);
        ASSERT_EQ (outcome.error, "") << c.what;
        EXPECT_EQ (outcome.width, 40) << c.what;

        if (c.warning != nullptr)
            EXPECT_TRUE (outcome.warnings.joinIntoString ("\n").contains (c.warning)) << c.what << ": " << outcome.warnings.joinIntoString ("\n");
        else
            EXPECT_TRUE (outcome.warnings.isEmpty()) << c.what << ": " << outcome.warnings.joinIntoString ("\n");
    }
}

// The layers' construction-time settings and any stroke drawn before a layer
// seeds the generator (the pastel's opacity base) come from the seed too, so
// a second run with the same seed writes the same bytes whatever ran before.
TEST_F (RenderToolTest, ASeedRepeatsThePictureByteForByte)
{
    auto folder = testFolder();
    const auto photo = writePhoto ("seeded.png", 90, 60);

    // The checks in here are EXPECT and not ASSERT, because ASSERT ends with a plain `return`,
    // which a function that returns a value cannot use. A failed render gives an old file's bytes
    // or none, but has already been reported.
    auto renderWithSeed = [&] (float seed, const char* name)
    {
        RenderOptions options;
        options.photo = photo;
        options.seed = seed;
        options.layerClasses = { "ChalkEffect", "PastelEffect" };
        options.output = folder.getChildFile (name);
        const auto outcome = renderPhoto (options);
        EXPECT_TRUE (outcome.error.isEmpty()) << outcome.error;
        juce::MemoryBlock bytes;
        options.output.loadFileAsData (bytes);
        return bytes;
    };

    const auto first = renderWithSeed (3.0f, "seed-a.png");
    // This render's bytes are not compared with anything. It is there to change whatever the
    // process carries along between the two renders with seed 3.
    renderWithSeed (7.0f, "seed-other.png");
    const auto second = renderWithSeed (3.0f, "seed-b.png");

    ASSERT_GT (first.getSize(), 0u);
    EXPECT_TRUE (first == second);
}

// A warm render draws the same picture as the render before it: what the
// process keeps cached between renders must not change the strokes.
TEST_F (RenderToolTest, RepeatedRendersDrawTheSamePictureAndTimeEachRender)
{
    auto folder = testFolder();
    const auto photo = writePhoto ("repeated.png", 90, 60);

    // Renders one layer class `renders` times in a single call and returns the bytes of the output
    // file. The times of the first render are in `outcome.layerTimes` and those of the later ones
    // in `warmRenders`, so one render leaves that list empty and three leave two entries.
    auto render = [&] (const char* layer, bool working, int renders, const char* name)
    {
        RenderOptions options;
        options.photo = photo;
        options.seed = 5.0f;
        options.working = working;
        options.layerClasses = { layer };
        options.renders = renders;
        options.output = folder.getChildFile (name);
        const auto outcome = renderPhoto (options);
        EXPECT_TRUE (outcome.error.isEmpty()) << outcome.error;
        EXPECT_EQ (outcome.warmRenders.size(), renders - 1);

        for (const auto& times : outcome.warmRenders)
        {
            EXPECT_EQ (times.layerTimes.size(), outcome.layerTimes.size());

            // The check above does not stop the test when the sizes differ, so the loop goes only
            // as far as both lists reach. Layers must be timed in the same order in each render.
            for (int i = 0; i < juce::jmin (times.layerTimes.size(), outcome.layerTimes.size()); ++i)
                EXPECT_EQ (times.layerTimes[i].className, outcome.layerTimes[i].className);
        }

        juce::MemoryBlock bytes;
        options.output.loadFileAsData (bytes);
        return bytes;
    };

    // The working size keeps buffers between renders. The pastel's first
    // render of a process draws its opacity base before the stroke seed is
    // set, so its warm renders are compared with each other.
    const struct { const char* layer; bool working; int renders; } cases[] = {
        { "ChalkEffect", true, 1 },
        { "PastelEffect", false, 2 },
    };

    // The second call asks for one render more than the first: chalk compares one with two, the
    // pastel two with three. The pastel's first render in the process is thereby kept out of the
    // comparison.
    for (const auto& c : cases)
    {
        const auto before = render (c.layer, c.working, c.renders, "before.png");
        const auto after = render (c.layer, c.working, c.renders + 1, "after.png");
        ASSERT_GT (before.getSize(), 0u);
        EXPECT_TRUE (before == after) << c.layer;
    }
}

namespace
{
    // One drawing layer over the paper, as a stack dictionary.
    SxPropertySet crayonOverPaper()
    {
        SxPropertySet stack;
        stack.setInt ("LayerCount", 2);
        stack.setString ("ClassName1", "CanvasEffectV2");
        stack.setString ("ClassName2", "CrayonEffect");
        return stack;
    }

    // A layer preset numbers its classes from 0, where the whole stack above starts at 1. The two
    // forms are not interchangeable.
    SxPropertySet oneCrayonLayer()
    {
        SxPropertySet layers;
        layers.setInt ("LayerCount", 1);
        layers.setString ("ClassName0", "CrayonEffect");
        return layers;
    }

    juce::File writePreset (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto file = testFolder().getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    // This form is the four letters "VER2" with the property set's own stream straight after them.
    juce::MemoryBlock ver2Bytes (const SxPropertySet& settings)
    {
        juce::MemoryOutputStream out;
        out.write ("VER2", 4);
        settings.saveToStream (out);
        return out.getMemoryBlock();
    }

    // The UTF-8 pointer belongs to a temporary string that lives until the statement ends, long
    // enough for `append` to use its bytes. The length leaves out the closing zero.
    juce::MemoryBlock xmlBytes (const SxPropertySet& settings)
    {
        juce::MemoryBlock bytes;
        bytes.append (settings.toXmlString().toRawUTF8(), settings.toXmlString().getNumBytesAsUTF8());
        return bytes;
    }

    // What one render left behind. After a failure `picture` and `stack` are empty, so a test can
    // check that nothing was written.
    struct Rendered
    {
        RenderOutcome outcome;
        juce::MemoryBlock picture;
        SxPropertySet stack;
    };

    // An empty `File` for the preset or the stack leaves that option unset. The seed is the same
    // in each call, so pictures from a preset and from a stack can be compared byte for byte.
    Rendered renderWith (const juce::File& photo, const juce::File& preset, const juce::File& stack)
    {
        RenderOptions options;
        options.photo = photo;
        options.presetFile = preset;
        options.stackFile = stack;
        options.seed = 4.0f;
        options.output = testFolder().getChildFile ("preset.png");
        // The file names are shared by all calls. Without this delete and the one below, a failed
        // render would hand back the picture and stack of the call before it.
        options.output.deleteFile();
        options.savedStackFile = testFolder().getChildFile ("preset-stack.xml");
        options.savedStackFile.deleteFile();

        Rendered rendered;
        rendered.outcome = renderPhoto (options);
        options.output.loadFileAsData (rendered.picture);

        // `parseXML` gives a null pointer for a file that is missing or not XML, and `stack` then
        // stays empty.
        if (auto xml = juce::parseXML (options.savedStackFile))
            rendered.stack.loadFromPlist (*xml);

        return rendered;
    }
}

// A preset in any stored form renders what its stack renders; a layer
// preset is laid over the paper of a freshly opened photo.
TEST_F (RenderToolTest, RendersPresetsInEveryStoredForm)
{
    const auto photo = writePhoto ("preset-photo.png", 48, 32);
    auto stackFile = testFolder().getChildFile ("preset-source.xml");
    stackFile.replaceWithText (crayonOverPaper().toXmlString());
    // The plain stack file sets the standard. The later comparisons mean nothing if it fails, so
    // the test ends there.
    const auto expected = renderWith (photo, {}, stackFile);
    ASSERT_EQ (expected.outcome.error, "");

    const struct { juce::File preset; const char* what; } wholeStacks[] = {
        { writePreset ("v3.pre", PresetFile::encode (crayonOverPaper(), nullptr)), "VER3" },
        { writePreset ("v2.pre", ver2Bytes (crayonOverPaper())), "VER2" },
        { writePreset ("xml.pre", xmlBytes (crayonOverPaper())), "XML" },
    };

    for (const auto& c : wholeStacks)
    {
        const auto rendered = renderWith (photo, c.preset, {});
        ASSERT_EQ (rendered.outcome.error, "") << c.what;
        EXPECT_TRUE (rendered.outcome.warnings.isEmpty()) << c.what;
        EXPECT_TRUE (rendered.picture == expected.picture) << c.what;
    }

    // Here the saved stack is checked and not the picture. One layer numbered 0 has to become the
    // second of two, above a paper layer the preset does not mention.
    for (const auto* name : { "layers.prel", "layers-v2.prel" })
    {
        // The file's name decides how it is encoded, so renaming the `v2` entry would drop that
        // form from the test without a failure.
        const auto bytes = juce::String (name).contains ("v2") ? ver2Bytes (oneCrayonLayer()) : PresetFile::encode (oneCrayonLayer(), nullptr);
        const auto rendered = renderWith (photo, writePreset (name, bytes), {});
        ASSERT_EQ (rendered.outcome.error, "") << name;
        EXPECT_EQ (rendered.stack.getValue ("LayerCount"), "2") << name;
        EXPECT_EQ (rendered.stack.getValue ("ClassName1"), "CanvasEffectV2") << name;
        EXPECT_EQ (rendered.stack.getValue ("ClassName2"), "CrayonEffect") << name;
    }
}

TEST_F (RenderToolTest, RefusesBrokenPresetsAndSaysWhy)
{
    const auto photo = writePhoto ("preset-photo.png", 48, 32);
    // Cutting to 8 bytes keeps the beginning of a valid preset and nothing of its settings.
    auto cut = PresetFile::encode (crayonOverPaper(), nullptr);
    cut.setSize (8);
    // The file is 12 bytes long, yet the last number in it is 1 << 20 = 1,048,576, so what it
    // describes cannot lie within the file.
    juce::MemoryOutputStream outside;
    outside.write ("VER3", 4);
    outside.writeInt (12);
    outside.writeInt (1 << 20);
    SxPropertySet empty;

    // The XML of a layer preset is refused, although the XML of a whole stack is accepted in the
    // test above. An empty property set is well formed, but it has nothing to draw and counts as
    // an error.
    const struct { juce::File preset; const char* mentions; } cases[] = {
        { testFolder().getChildFile ("missing.pre"), "cannot read the preset" },
        { writePreset ("cut.pre", cut), "cut short" },
        { writePreset ("outside.pre", outside.getMemoryBlock()), "outside the file" },
        { writePreset ("text.pre", juce::MemoryBlock ("hello", 5)), "not a preset" },
        { writePreset ("xml.prel", xmlBytes (oneCrayonLayer())), "not a preset" },
        { writePreset ("empty.pre", ver2Bytes (empty)), "holds no settings" },
    };

    for (const auto& c : cases)
    {
        const auto rendered = renderWith (photo, c.preset, {});
        EXPECT_TRUE (rendered.outcome.error.contains (c.mentions)) << c.preset.getFileName() << ": " << rendered.outcome.error;
        // `renderWith` deletes the output first, so a size of 0 shows that this render wrote no
        // picture.
        EXPECT_EQ (rendered.picture.getSize(), 0u) << c.preset.getFileName();
    }

    // A stack of no layers renders the photo alone, and says so.
    SxPropertySet none;
    // The key is there with the value 0, which sets this apart from the empty preset above: a
    // count of no layers is a valid choice and brings only a warning.
    none.setInt ("LayerCount", 0);
    const auto rendered = renderWith (photo, writePreset ("none.pre", ver2Bytes (none)), {});
    EXPECT_EQ (rendered.outcome.error, "");
    EXPECT_TRUE (rendered.outcome.warnings.joinIntoString ("\n").contains ("yields no layer"));
}
