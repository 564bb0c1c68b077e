#include "app/render/HeadlessRender.h"
#include "foundation/SxImageRgbaBytes.h"
#include "layers/LayerKinds.h"
#include "maincomponent/GenericAppComponent.h"
#include <gtest/gtest.h>

namespace
{
    juce::File testFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("render-tool");
        folder.createDirectory();
        return folder;
    }

    // A small photo with a colour gradient, written as PNG.
    juce::File writePhoto (const juce::String& name, int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, false);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour ((uint8_t) (x * 255 / width), (uint8_t) (y * 255 / height), 90));

        auto file = testFolder().getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
        return file;
    }

    RenderOptions parse (juce::StringArray args, juce::String& error)
    {
        RenderOptions options;
        error = parseRenderArguments (args, options);
        return options;
    }

    struct RenderToolTest : public ::testing::Test
    {
        RenderToolTest() { registerLayerKinds(); }
        HeadlessAppComponent app;
    };
}

TEST (RenderTool, FitsPhotosIntoTheWorkingBoundsLikeTheApplication)
{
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
    juce::String error;
    auto options = parse ({ "--working", "--seed", "12.5", "--layer", "ChalkEffect", "--layer", "CrayonEffect",
                            "photo.jpg", "out.png" }, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    EXPECT_TRUE (options.working);
    ASSERT_TRUE (options.seed.has_value());
    EXPECT_FLOAT_EQ (*options.seed, 12.5f);
    EXPECT_EQ (options.layerClasses, juce::StringArray ({ "ChalkEffect", "CrayonEffect" }));
    EXPECT_EQ (options.output.getFileName(), "out.png");
    EXPECT_EQ (options.savedStackFile, juce::File());
    EXPECT_EQ (parse ({ "--save-stack", "drawn.xml", "photo.jpg", "out.png" }, error).savedStackFile.getFileName(), "drawn.xml");
    EXPECT_EQ (options.signatureText, "Signature");
    EXPECT_EQ (parse ({ "--signature", "A. Moreau", "photo.jpg", "out.png" }, error).signatureText, "A. Moreau");

    const juce::StringArray bad[] = {
        { "photo.jpg" },
        { "a.jpg", "b.png", "c.png" },
        { "--seed", "photo.jpg", "out.png" },      // the seed takes the photo's place: one file left
        { "--seed", "nan", "photo.jpg", "out.png" },
        { "--seed", "1e40", "photo.jpg", "out.png" },
        { "--stack", "s.xml", "--layer", "ChalkEffect", "photo.jpg", "out.png" },
        { "--colour", "photo.jpg", "out.png" },
        { "photo.jpg", "out.tif" },
        { "photo.jpg", "out.png", "--layer" },
        { "photo.jpg", "out.png", "--save-stack" },
        { "--signature", " ", "photo.jpg", "out.png" },
    };

    for (const auto& args : bad)
    {
        parse (args, error);
        EXPECT_TRUE (error.isNotEmpty()) << args.joinIntoString (" ");
    }
}

TEST_F (RenderToolTest, RefusesBadPhotosStacksAndClasses)
{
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
    output.deleteFile();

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

        const auto outcome = renderPhoto (options);
        EXPECT_TRUE (outcome.error.contains (c.mentions)) << outcome.error;
        EXPECT_FALSE (output.exists());
    }
}

TEST_F (RenderToolTest, WritesTheComposedPictureAtEitherSize)
{
    auto folder = testFolder();
    const auto photo = writePhoto ("gradient.png", 60, 40);
    auto baseOnly = folder.getChildFile ("base-only.xml");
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
            const auto expected = juce::Colour ((uint8_t) (30 * 255 / 60), (uint8_t) (20 * 255 / 40), 90);
            const auto pixel = written.getPixelAt (30, 20);
            EXPECT_NEAR (pixel.getRed(), expected.getRed(), 6);
            EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 6);
            EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 6);
        }
    }
}

TEST_F (RenderToolTest, ASavedStackRendersTheSamePictureAgain)
{
    // New layers draw their finish and paper at random; the saved stack keeps what was drawn.
    auto folder = testFolder();
    RenderOptions options;
    options.photo = writePhoto ("gradient.png", 60, 40);
    options.layerClasses = { "CrayonEffect" };
    options.seed = 3.0f;
    options.savedStackFile = folder.getChildFile ("drawn.xml");
    options.output = folder.getChildFile ("first.png");
    ASSERT_TRUE (renderPhoto (options).error.isEmpty());

    RenderOptions again;
    again.photo = options.photo;
    again.stackFile = options.savedStackFile;
    again.output = folder.getChildFile ("again.png");
    ASSERT_TRUE (renderPhoto (again).error.isEmpty());

    juce::MemoryBlock first, second;
    options.output.loadFileAsData (first);
    again.output.loadFileAsData (second);
    EXPECT_GT (first.getSize(), 0u);
    EXPECT_TRUE (first == second);
}
