/*
 * Drives the whole product through runs started by a host and checks what the host gets back: its
 * pixels, the exit status and the state of its files. HostProduct overrides the hooks that end a
 * run, so that a test can read the outcome. The HostExchange fixture writes the exchange files to
 * a scratch folder, start() brings the product up to a finished workspace, and the tests then step
 * the loading and saving by hand. A test that saves a known picture puts it into fullSizePicture
 * first. Between runs the layers are removed before the product is destroyed.
 */
#include <gtest/gtest.h>
#include "ExchangeFixtures.h"
#include "TestEnvironment.h"
#include "../platform/FormatFixtures.h"
#include "TestProduct.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerRegistry.h"
#include "maincomponent/ExchangeImage.h"
#include "maincomponent/GenericAppComponentPresets.h"
#include "platform/ImageFileReader.h"
#include "platform/ImageFileWriter.h"
#include "platform/SxSingleInstance.h"
#include "presets/PresetFile.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxMainTabController.h"
#include "ui/SxPluginAlertComponent.h"

namespace
{
    // The product started by a host: the parent, the arguments and the end of
    // the run are the test's.
    class HostProduct : public lumivale::test::TestProduct
    {
    public:
        juce::String getParentIdentity() const override                     { return parentIdentity; }
        exchangefolder::Environment getExchangeEnvironment() const override  { return environment; }
        // Marks the run as ended and keeps the code where a test can read it; the process itself
        // goes on.
        void endHostRun (int code) override   { hostRun.markEnded(); exitCode = code; }
        // Counts, so that a test can tell one finish from two. A finish leaves exitCode alone: a
        // successful apply shows as finishes == 1 with exitCode still -1.
        void finishHostRun() override         { hostRun.markEnded(); ++finishes; }
        void reportHostFailure (const juce::String& reason) override  { reported.add (reason); }
        // The qualified name bypasses virtual dispatch, so the save of GenericAppComponentLayers
        // runs even where a class below it overrides savePhoto().
        void saveGuardedPhoto() override      { GenericAppComponentLayers::savePhoto(); }
        ImageRegion getWorkingImageBounds() const override  { return ImageRegion::of (0, 0, 40, 40); }

        SxImageRgbaBytes* getSourcePhoto() const noexcept       { return sourcePhoto.get(); }
        void setPhotosSettingsFile (const juce::File& file)     { photosSettingsFile = file; }
        void readPhotosSettings()                               { loadPhotosSettings(); }
        // Gives 0 where there are no tab pages, so a test that compares two counts must first make
        // sure that the count is above 0.
        int getShownTabPages() const                            { return tabPages != nullptr ? tabPages->getNumPages() : 0; }
        juce::String getAdjustTitle() const                     { return adjustHeader != nullptr ? adjustHeader->getText() : juce::String(); }

        // The alert of that name the run shows, or null.
        SxAlertComponent* findAlert (const juce::String& name) const
        {
            // Stops at the first child of that name. If that child is no SxAlertComponent, the
            // cast gives null and later children are not tried.
            for (auto* child : getChildren())
                if (child->getName() == name)
                    return dynamic_cast<SxAlertComponent*> (child);

            return nullptr;
        }

        juce::String parentIdentity;
        exchangefolder::Environment environment;
        // Stays -1 until endHostRun() is called, which tells a run still going from one that ended
        // with a status such as 174.
        int exitCode = -1;
        int finishes = 0;
        juce::StringArray reported;
    };

    juce::MemoryBlock readFile (const juce::File& file)
    {
        // The result of the load is dropped on purpose of the callers' checks: a missing file
        // gives an empty block, which kindOf() reports as "none".
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // Holds one product at a time and a scratch folder laid out like a host's container. The tests
    // start and drop products in their loops; what is left at the end goes in TearDown().
    class HostExchange : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A run that was broken off may have left its files here, and a leftover exchange file
            // would change what the next start finds.
            folder.deleteRecursively();
            exchangeFolder.createDirectory();
        }

        void TearDown() override
        {
            // The looping tests reset the product themselves, so one still here belongs to a test
            // that leaves its last run to the fixture, or to one that a failed ASSERT ended early.
            if (product != nullptr)
            {
                // The render is stopped first, then the layers go, then the product: the same
                // order the tests keep between their own runs.
                product->stopPreviewRender();
                product->getLayerManager()->removeAllLayers (true, true);
                product.reset();
            }

            folder.deleteRecursively();
        }

        // Starts the product as the host would: the command line, then the workspace.
        void start (const juce::String& commandLine, const juce::String& parent = "/usr/bin/photoshop photoshop")
        {
            // The new product is built before the assignment destroys an older one. A loop that
            // must not have two alive at once therefore resets product before it calls start()
            // again.
            product = std::make_unique<HostProduct>();
            product->recordsAlerts = true;
            // The command line, the parent and the environment have to be in place before
            // startUp(), which works out the host from them.
            product->setLaunchCommandLine (commandLine);
            product->parentIdentity = parent;
            // The second argument is the container's Data folder. The exchange files lie in
            // Documents below it, the folder that exchangeFolder names, so the two paths have to
            // change together.
            product->environment.arguments = { "Photoshop", folder.getChildFile ("Containers/com.adobe.host/Data").getFullPathName() };
            product->setExchangeStartDelay (0);
            product->startUp();
            product->buildWorkspace();
            product->completeWorkspace();
            // Small, so that the tiny fixtures are not shown hugely magnified.
            product->setSize (320, 240);
            // The full-size picture is the test's; previews would only cost time.
            product->holdRendering();
        }

        void writePluginFiles (const exchangefixtures::PluginFile& plugin)
        {
            const auto bytes = plugin.encode();
            exchangeFolder.getChildFile (".QuenbyImg.dat").replaceWithData (bytes.getData(), bytes.getSize());
            exchangeFolder.getChildFile (".QuenbyFlag.dat").replaceWithText ("flag");
            // A marker text: an apply replaces it, so a test that still reads "waiting" knows that
            // nothing was handed back.
            exchangeFolder.getChildFile (".QuenbyData.dat").replaceWithText ("waiting");
        }

        // The picture the full-size render gives: the host's own picture, unchanged.
        void renderAsHostPicture()
        {
            // Cloned, because fullSizePicture deletes what it holds and the source photo already
            // has its owner. A photo must be loaded before the call, as the pointer is used
            // unchecked.
            product->fullSizePicture.reset (product->getSourcePhoto()->clone());
        }

        juce::File imageFile() const  { return exchangeFolder.getChildFile (".QuenbyImg.dat"); }
        juce::File dataFile() const   { return exchangeFolder.getChildFile (".QuenbyData.dat"); }

        // Declared ahead of product, so that it is built before it and destroyed after it: JUCE's
        // components need the message manager for as long as they live.
        juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<HostProduct> product;
        juce::File folder = lumivale::test::scratchFolder().getChildFile ("host exchange");
        // Built from folder, so it has to stay declared after it.
        juce::File exchangeFolder = folder.getChildFile ("Containers/com.adobe.host/Data/Documents");
    };

    // 16-bit samples within the host's full scale, so the way back is defined.
    void fillSixteenBitSamples (exchangefixtures::PluginFile& plugin)
    {
        auto* bytes = static_cast<uint8_t*> (plugin.pixels.getData());

        // Runs over the whole block, row padding included. The bound i + 1 leaves an odd last byte
        // alone instead of writing past the end.
        for (size_t i = 0; i + 1 < plugin.pixels.getSize(); i += 2)
        {
            // The first sample is 300 and the second (2 * 997 + 300) % 32769 = 2294. The modulus
            // keeps the largest possible sample at 32768.
            const auto sample = (uint16_t) ((i * 997 + 300) % 32769);
            // Stored low byte first: 2294 is 0x08F6, so the bytes are F6 and then 08. The
            // comparison in the layout test puts them together in the same order.
            bytes[i] = (uint8_t) sample;
            bytes[i + 1] = (uint8_t) (sample >> 8);
        }
    }
}

TEST (HostModes, QueriesAnswerForTheStoredModes)
{
    juce::ScopedJuceInitialiser_GUI gui;
    HostProduct product;

    // trueFor lists the queries that must answer true. Query 1 holds for modes 2, 4 and 8 but not
    // for 0, so it asks whether there is a host at all; each mode also answers to its own number.
    struct Case { int mode; std::vector<int> trueFor; };
    const Case cases[] = { { 0, { 0 } }, { 2, { 1, 2 } }, { 4, { 1, 4 } }, { 8, { 1, 8 } } };

    for (const auto& c : cases)
    {
        // This first start still sees the command line and parent of the case before, the second
        // one the new values. The mode thus has to change on a product that has already been
        // started.
        product.startUp();
        product.setLaunchCommandLine (c.mode == 2 ? "Photoshop" : "");
        product.parentIdentity = c.mode == 4 ? "/opt/com.adobe.Lightroom/lr lr" : "";
        product.setExchangeStartDelay (0);
        product.startUp();

        // Mode 8 comes from neither the command line nor the parent here, so it is entered by a
        // call, and only after startUp() has settled the mode.
        if (c.mode == 8)
            product.enterPhotosMode();

        // Goes through the numbers between and beyond the modes as well. A query answered by
        // testing bits would be caught: mode 2 shares a bit with query 3, which must be false.
        for (int query = 0; query <= 10; ++query)
            EXPECT_EQ (product.isHostMode (query), std::find (c.trueFor.begin(), c.trueFor.end(), query) != c.trueFor.end())
                << "mode " << c.mode << ", query " << query;
    }

    product.getLayerManager()->removeAllLayers (true, true);
}

TEST_F (HostExchange, PhotoshopPictureGoesBackInEveryLayout)
{
    struct Case { int mode, planes, bytesPerPixel; };
    // Modes 10 and 11 use two bytes a sample and modes 1 and 3 use one, so bytesPerPixel is the
    // planes times that: 3 planes take 3 bytes in mode 3 and 6 in mode 11.
    const Case cases[] = { { 1, 1, 1 }, { 1, 2, 2 }, { 3, 3, 3 }, { 3, 4, 4 }, { 10, 1, 2 }, { 11, 3, 6 }, { 11, 4, 8 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode) + ", planes " + std::to_string (c.planes));
        auto plugin = exchangefixtures::makePluginFile (c.mode, c.planes, 5, 3, c.bytesPerPixel, 11, 3);

        // Has to happen before writePluginFiles(), which encodes the pixels as they stand at that
        // moment.
        if (c.mode >= 10)
            fillSixteenBitSamples (plugin);

        writePluginFiles (plugin);
        start ("Photoshop");

        ASSERT_TRUE (product->isHostMode (2));
        EXPECT_EQ (product->getExchangeImagePath(), imageFile().getFullPathName());
        EXPECT_EQ (product->getHostPresetName(), "Chalk Preset");
        EXPECT_EQ (product->exitCode, -1);

        product->startHostExchange();
        // Called directly, so that the picture is read at once and the test need not wait for the
        // exchange's timer.
        product->loadHostImage();
        ASSERT_NE (product->getSourcePhoto(), nullptr);
        EXPECT_EQ (product->getSourcePhoto()->width, 5);
        EXPECT_FALSE (imageFile().exists());   // the plug-in's sign that we have it
        ASSERT_NE (product->getWorkingMask(), nullptr);
        // The mask's rows are 6 bytes long for 5 pixels, so row 2, column 4 is byte 2 * 6 + 4 =
        // 16. The product keeps the mask inverted, as 255 less the plug-in's byte.
        EXPECT_EQ (product->getHostMask()->getRow (2)[4], 255 - static_cast<const uint8_t*> (plugin.mask.getData())[2 * 6 + 4]);

        renderAsHostPicture();
        product->savePhoto();
        EXPECT_EQ (product->finishes, 1);

        ExchangeFile back;
        // Loading deleted this file, so what opens here was written by savePhoto().
        ASSERT_TRUE (back.open (imageFile().getFullPathName(), "r+b"));
        // The reads must follow the order of the file, since each goes on where the last one
        // stopped: the name, the settings as XML, the byte count, the pixels.
        EXPECT_EQ (back.readText(), "Lumivale");
        EXPECT_TRUE (back.readText().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        const auto count = back.readInteger();
        // An ASSERT, because the count sets the size of the block and the length of the read that
        // follow.
        ASSERT_EQ (count, (int) plugin.pixels.getSize());
        juce::MemoryBlock pixels ((size_t) count);
        ASSERT_TRUE (back.readBlock (pixels.getData(), count));
        // Nothing may come after the pixels; the header and the mask are not sent back.
        EXPECT_EQ (back.getBytesLeft(), 0);

        // The host's own pixels come back; the row padding is the host's to ignore.
        const auto* sent = static_cast<const uint8_t*> (plugin.pixels.getData());
        const auto* got = static_cast<const uint8_t*> (pixels.getData());
        const int used = 5 * c.bytesPerPixel;

        for (int y = 0; y < 3; ++y)
            for (int i = 0; i < used; i += (c.mode >= 10 ? 2 : 1))
            {
                // rowBytes is the distance from one row to the next, padding included, while i
                // stays below used and so never reaches the padding.
                const auto offset = (size_t) (y * plugin.header.rowBytes + i);

                if (c.mode < 10)
                {
                    EXPECT_EQ (got[offset], sent[offset]) << "row " << y << ", byte " << i;
                    continue;
                }

                const int s = sent[offset] | (sent[offset + 1] << 8);
                const int g = got[offset] | (got[offset + 1] << 8);
                // Mode 10 has an exact result: the sample is cut to 8 bits and scaled up again.
                // 2294 gives 17 * 128 = 2176, and 32768 gives 256, which is held to 255, so 32640.
                const int expected = c.mode == 10 ? juce::jmin (255, s / 128) * 128 : s;
                // Mode 11 is compared with the sample as it was sent, so the tolerance has to
                // cover what 8 bits a channel lose: one step there is about 128 wide.
                EXPECT_NEAR (g, expected, c.mode == 10 ? 0 : 129) << "row " << y << ", byte " << i;
            }

        // The apply has replaced the "waiting" text by exactly these four bytes. The length is
        // given because the literal contains zeros, where a plain string would end.
        EXPECT_EQ (readFile (dataFile()), juce::MemoryBlock ("\x20\0\0\0", 4));

        product->stopPreviewRender();
        product->getLayerManager()->removeAllLayers (true, true);
        product.reset();
    }
}

TEST_F (HostExchange, MissingOrBrokenExchangeFilesEndTheRun)
{
    // No flag file: the run ends at start-up, before any picture.
    auto plugin = exchangefixtures::makePluginFile (3, 3, 4, 4, 3);
    // Writes the full set and then takes one file away, so that the missing flag is the one thing
    // wrong.
    writePluginFiles (plugin);
    exchangeFolder.getChildFile (".QuenbyFlag.dat").deleteFile();
    start ("Photoshop");
    EXPECT_EQ (product->exitCode, 174);
    // One line says which file is missing.
    EXPECT_EQ (product->reported, juce::StringArray ("the host's exchange file \""
                                                     + exchangeFolder.getChildFile (".QuenbyFlag.dat").getFullPathName() + "\" is missing"));
    // The image file is still there, so the null photo below shows that a run which has ended
    // reads nothing more.
    product->loadHostImage();
    EXPECT_EQ (product->getSourcePhoto(), nullptr);
    product->getLayerManager()->removeAllLayers (true, true);
    product.reset();

    // No image file at start-up, or gone by the time it is read.
    for (bool goneLater : { false, true })
    {
        // Written anew in each round, because the round before deleted the image file.
        writePluginFiles (plugin);

        if (! goneLater)
            imageFile().deleteFile();

        start ("Photoshop");
        // A file missing from the beginning ends the run within start(). One that goes later is
        // noticed when loadHostImage() looks for it, so the code is still -1 here.
        EXPECT_EQ (product->exitCode, goneLater ? -1 : 174);
        imageFile().deleteFile();
        product->loadHostImage();
        EXPECT_EQ (product->exitCode, 174);
        // One line in both rounds: in the first, loadHostImage() is called on a run that has
        // already ended and must not report the file a second time.
        EXPECT_EQ (product->reported, juce::StringArray ("the host's exchange file \"" + imageFile().getFullPathName() + "\" is missing"));
        product->getLayerManager()->removeAllLayers (true, true);
        product.reset();
    }

    // A file whose rows do not fit its pixels: the user is told, then the run ends.
    plugin.header.rowBytes = 1000;
    // A row of 4 pixels at 3 bytes takes 12 bytes, so a header that states 1000 contradicts the
    // pixels. The three files are present, so start() succeeds and the fault shows when the
    // picture is read.
    writePluginFiles (plugin);
    start ("Photoshop");
    product->loadHostImage();
    EXPECT_EQ (product->getSourcePhoto(), nullptr);
    // Damaged content differs from a missing file: the run does not end until the user has closed
    // the alert.
    EXPECT_EQ (product->exitCode, -1);

    SxAlertComponent* alert = nullptr;

    for (auto* child : product->getChildren())
        if (child->getName() == "HostFileAlert")
            alert = dynamic_cast<SxAlertComponent*> (child);

    ASSERT_NE (alert, nullptr);
    product->controlChanged (alert);   // as the alert reports once it has gone
    EXPECT_EQ (product->exitCode, 174);
    ASSERT_EQ (product->reported.size(), 1);
    EXPECT_TRUE (product->reported[0].contains (imageFile().getFullPathName())) << product->reported[0];
    // Once the run has ended, quitting needs no question; with a picture open, canQuit() would
    // give false and ask.
    EXPECT_TRUE (product->canQuit());
}

// A file-replacing host's run whose photo cannot be opened tells the user,
// then ends with the failure status: never an empty workspace left waiting,
// never a quit that reports success.
TEST_F (HostExchange, AHostsPhotoThatCannotBeOpenedEndsTheRunAsAFailure)
{
    // A photo inside this container marks the photo library as the host. Those cases have no
    // parent, while the Lightroom ones are known by their parent alone.
    const auto container = folder.getChildFile ("Containers/com.korvane.PhotosPlugin");
    ASSERT_TRUE (container.createDirectory());
    const auto damaged = folder.getChildFile ("damaged.jpg");
    ASSERT_TRUE (damaged.replaceWithText ("not a picture"));
    const auto settings = container.getChildFile ("edit.photosData");
    ASSERT_TRUE (settings.replaceWithText ("settings"));

    const auto missingPhoto = folder.getChildFile ("gone.jpg").getFullPathName();
    const auto missingHanded = container.getChildFile ("gone.jpg").getFullPathName();
    // As a launch joins its arguments: the test's folder has a space in its name.
    const auto commandLine = [] (const juce::StringArray& paths) { return joinCommandLineArguments (paths); };

    // named is the text the reported line must contain, either the photo's path or "no photo".
    // quitInstead leaves the alert open and quits the program.
    struct Case { const char* name; const char* parent; juce::String commandLine; juce::String named; bool quitInstead; };
    // In the last case the settings file comes first, so the run counts as having been handed no
    // photo, although a photo's path follows.
    const Case cases[] = {
        { "Lightroom, missing", "/opt/com.adobe.Lightroom6/lr lr", commandLine ({ missingPhoto }), missingPhoto, false },
        { "Lightroom, damaged", "/opt/com.adobe.Lightroom6/lr lr", commandLine ({ damaged.getFullPathName() }),
          damaged.getFullPathName(), false },
        { "Lightroom, quit before reading", "/opt/com.adobe.Lightroom6/lr lr", commandLine ({ missingPhoto }), missingPhoto, true },
        { "Lightroom, nothing handed over", "/opt/com.adobe.Lightroom6/lr lr", {}, "no photo", false },
        { "photo library, missing", "", commandLine ({ missingHanded, settings.getFullPathName() }), missingHanded, false },
        { "photo library, only its settings", "", commandLine ({ settings.getFullPathName(), missingHanded }), "no photo", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        start (c.commandLine, c.parent);
        product->openFromCommandLine (c.commandLine);
        product->startHostExchange();
        EXPECT_TRUE (product->isHostMode (1));
        EXPECT_EQ (product->exitCode, -1) << "the user reads why first";

        SxAlertComponent* alert = nullptr;

        for (auto* child : product->getChildren())
            if (child->getName() == "OpenPhotoAlert")
                alert = dynamic_cast<SxAlertComponent*> (child);

        ASSERT_NE (alert, nullptr);

        // Quitting with the alert still open has to fail the run just as closing it does, so both
        // ways meet in the same checks below.
        if (c.quitInstead)
            EXPECT_TRUE (product->canQuit());
        else
            product->controlChanged (alert);   // as the alert reports once it has gone

        EXPECT_EQ (product->exitCode, 174);
        // A finish would tell the host that the edit succeeded.
        EXPECT_EQ (product->finishes, 0);
        ASSERT_EQ (product->reported.size(), 1);
        EXPECT_TRUE (product->reported[0].contains (c.named)) << product->reported[0];

        // startHostExchange() can leave this timer set, so it is stopped before the product is
        // taken down.
        product->stopTimer (8300);
        product->getLayerManager()->removeAllLayers (true, true);
        product.reset();
    }

    // A photo that opens is edited as usual; a later alert of the run ends nothing.
    const auto photo = container.getChildFile ("edit.png");
    // The writer returns its error as text, so an empty string means that the file was written.
    ASSERT_EQ (ImageFileWriter::writePictureFile (SxImageRgbaBytes (8, 6), photo, {}), juce::String());
    start (commandLine ({ photo.getFullPathName(), settings.getFullPathName() }), "");
    product->openFromCommandLine (commandLine ({ photo.getFullPathName(), settings.getFullPathName() }));
    EXPECT_TRUE (product->isHostMode (8));
    ASSERT_NE (product->getSourcePhoto(), nullptr);
    // The same call that ended the run in the quitInstead case must now refuse, because a photo is
    // open and the run is under way.
    EXPECT_FALSE (product->canQuit());
    EXPECT_EQ (product->exitCode, -1);
    EXPECT_TRUE (product->reported.isEmpty());
}

namespace
{
    // A picture that barely compresses, so that cutting its file cuts into its pixels.
    SxImageRgbaBytes makeNoisyPicture (int width, int height)
    {
        SxImageRgbaBytes picture (width, height);
        // The fixed seed makes the picture the same on each run of the tests.
        juce::Random random (17);

        // Each pixel is opaque, so leaving alpha out changes the channels of a file but not how it
        // looks.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixel (packed::make (255, (uint8_t) random.nextInt (256), (uint8_t) random.nextInt (256),
                                                (uint8_t) random.nextInt (256)), x, y);

        return picture;
    }

    // The kinds this program has no writer for are made by the fixtures;
    // colourOnly writes the colour alone where the kind may leave alpha out.
    juce::MemoryBlock encodePhoto (const SxImageRgbaBytes& picture, const juce::String& extension, bool colourOnly = false)
    {
        const auto fromFixture = [] (const fixtures::Bytes& bytes) { return juce::MemoryBlock (bytes.data(), bytes.size()); };

        // The comparison ignores case because the callers also pass extensions in capitals. A PSD
        // gets 3 channels without alpha and 4 with it; for GIF and BMP colourOnly has no effect.
        if (extension.equalsIgnoreCase ("psd"))
            return fromFixture (fixtures::makePsd (picture, colourOnly ? 3 : 4, false, 72.0));

        if (extension.equalsIgnoreCase ("gif"))
            return fromFixture (fixtures::makeGif (picture));

        if (extension.equalsIgnoreCase ("bmp"))
            return fromFixture (fixtures::makeBmp (picture, 24, 72.0));

        // The other kinds go through the program's own writer. It needs a real file, since the
        // extension is the one place where the kind is stated, and the name is chosen so that no
        // existing file is overwritten.
        const auto file = lumivale::test::scratchFolder().getNonexistentChildFile ("encoded", "." + extension);
        PictureWriteOptions options;
        options.alpha = ! colourOnly;
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns one. After a failed write the function goes on.
        EXPECT_EQ (ImageFileWriter::writePictureFile (picture, file, options), juce::String());
        const auto bytes = readFile (file);
        file.deleteFile();
        return bytes;
    }

    // The kind of picture the bytes hold, by their signature.
    juce::String kindOf (const juce::MemoryBlock& bytes)
    {
        const auto* b = static_cast<const uint8_t*> (bytes.getData());

        // Comes before the signature tests because they read up to byte 3 without a check of their
        // own.
        if (bytes.getSize() < 4)
            return "none";

        if (b[0] == 0xff && b[1] == 0xd8)
            return "JPEG";

        if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
            return "PNG";

        // TIFF has two byte orders: II marks the low byte first and MM the high byte first.
        if ((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M'))
            return "TIFF";

        // A JPEG 2000 file begins with a box of 12 bytes, whose length ends in byte 3 and whose
        // name starts in byte 4. Shorter data cannot hold the box, hence the size check of its
        // own.
        if (bytes.getSize() >= 12 && b[3] == 0x0c && b[4] == 'j' && b[5] == 'P')
            return "JPEG 2000";

        if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
            return "GIF";

        if (b[0] == 'B' && b[1] == 'M')
            return "BMP";

        return "other";
    }
}

// A file-replacing host's photo, whole or cut short, under each host kind:
// a whole one is written back in its own kind with the photo's channels; a
// damaged one, or one of a kind with no writer, is never drawn: the user is
// told, the run ends with the failure status and the file stays as the host
// handed it over.
TEST_F (HostExchange, AHandedOverPhotoIsWrittenBackInItsKindOrLeftAloneWhenDamaged)
{
    // writtenAs null: no writer, so never written.
    struct Extension { const char* name; const char* writtenAs; bool colourOnly; };
    // A psd comes back as TIFF bytes under its old name, while the other kinds with a writer keep
    // their form. The names in capitals show that the extension's case does not matter.
    const Extension extensions[] = { { "jpg", "JPEG", false }, { "JPEG", "JPEG", false }, { "png", "PNG", false },
                                     { "PNG", "PNG", true }, { "tif", "TIFF", false }, { "tiff", "TIFF", true },
                                     { "psd", "TIFF", false }, { "psd", "TIFF", true }, { "jp2", "JPEG 2000", false }, { "jp2", "JPEG 2000", true },
                                     { "gif", nullptr, false }, { "bmp", nullptr, false } };
    const auto picture = makeNoisyPicture (40, 30);
    const auto container = folder.getChildFile ("Containers/com.korvane.PhotosPlugin");

    // The 12 extensions, two hosts and two conditions make 48 runs, each with a product and a
    // photo of its own.
    for (const auto& extension : extensions)
        for (const bool photos : { false, true })
            for (const bool damaged : { false, true })
            {
                const juce::String name = juce::String (photos ? "photo library" : "Lightroom") + ", ." + extension.name
                                          + (extension.colourOnly ? " without alpha" : "") + (damaged ? ", cut short" : "");
                SCOPED_TRACE (name);

                // The space in the name makes the joined command line prove that it keeps a path
                // in one piece. The folder decides the host: inside the container it is the photo
                // library.
                const auto photo = (photos ? container : folder).getChildFile ("Handed Over." + juce::String (extension.name));
                ASSERT_TRUE (photo.getParentDirectory().createDirectory());
                auto bytes = encodePhoto (picture, extension.name, extension.colourOnly);

                // Half the file keeps its signature and breaks off later, so it still looks like
                // its kind and the damage has to be found while decoding.
                if (damaged)
                    bytes.setSize (bytes.getSize() / 2);

                ASSERT_TRUE (photo.replaceWithData (bytes.getData(), bytes.getSize()));
                const auto commandLine = joinCommandLineArguments ({ photo.getFullPathName() });

                start (commandLine, photos ? "" : "/opt/com.adobe.Lightroom6/lr lr");
                product->openFromCommandLine (commandLine);
                product->startHostExchange();
                ASSERT_TRUE (product->isHostMode (photos ? 8 : 4));
                // A GIF or BMP is refused even when it is whole, because the edit could not be
                // written back.
                const bool refused = damaged || extension.writtenAs == nullptr;

                if (refused)
                {
                    EXPECT_EQ (product->getSourcePhoto(), nullptr) << "nothing of it is drawn";
                    auto* alert = product->findAlert ("OpenPhotoAlert");
                    ASSERT_NE (alert, nullptr);
                    EXPECT_EQ (product->exitCode, -1) << "the user reads why first";
                    product->controlChanged (alert);   // as the alert reports once it has gone
                    EXPECT_EQ (product->exitCode, 174);
                    ASSERT_EQ (product->reported.size(), 1);
                    EXPECT_TRUE (product->reported[0].contains (photo.getFullPathName())) << product->reported[0];

                    // This also runs for the GIF and BMP files that were cut short: the missing
                    // writer has to be named there too, not just the damage.
                    if (extension.writtenAs == nullptr)
                    {
                        const auto kind = juce::String (extension.name).toUpperCase();
                        EXPECT_TRUE (product->reported[0].contains ("cannot write " + kind + " pictures")) << product->reported[0];
                    }
                }
                else
                {
                    ASSERT_NE (product->getSourcePhoto(), nullptr);
                    // Cloned, because the product takes the picture over and later runs still need
                    // this one.
                    product->fullSizePicture.reset (picture.clone());
                    product->GenericAppComponentLayers::savePhoto();
                    EXPECT_EQ (product->finishes, 1) << product->fileAlerts.joinIntoString ("\n");
                    EXPECT_EQ (product->exitCode, -1);
                }

                const auto after = readFile (photo);

                if (refused)
                {
                    // Compared byte for byte with what was handed over, in the cut form where the
                    // case is a damaged one.
                    EXPECT_EQ (after, bytes) << "the host's file is left as it was";
                }
                else
                {
                    EXPECT_EQ (kindOf (after), extension.writtenAs);
                    const auto back = ImageFileReader::readPicture (after.getData(), after.getSize());
                    ASSERT_TRUE (back.isValid()) << back.error;
                    EXPECT_EQ (back.image->width, 40);

                    // The photo's channels kept: RGB without alpha, RGBA with it.
                    EXPECT_EQ (back.opaque, extension.colourOnly);

                    if (kindOf (after) == "PNG")
                    {
                        // Byte 25 of a PNG is its colour type: 8 bytes of signature, 4 of chunk
                        // length, 4 of chunk name, 4 of width, 4 of height and 1 of bit depth come
                        // before it. 2 means RGB and 6 RGB with alpha.
                        EXPECT_EQ (static_cast<const uint8_t*> (after.getData())[25], extension.colourOnly ? 2 : 6);
                    }
                }

                product->stopTimer (8300);
                product->stopPreviewRender();
                product->getLayerManager()->removeAllLayers (true, true);
                product.reset();
                photo.deleteFile();
            }
}

// An image exchange file that is there but broken, wherever it breaks, is
// told to the user before the run ends with the failure status, and the one
// line names the fault in words, never with numbers read from the damage;
// a size the header states whole is told as it stands.
TEST_F (HostExchange, EveryBrokenImageFileIsToldBeforeTheRunEnds)
{
    const auto whole = exchangefixtures::makePluginFile (3, 3, 4, 4, 3).encode();
    juce::MemoryBlock noise (5000);
    // The seed has to stay fixed: the case expects the fault to be found in the preset name, and
    // that depends on the first bytes of the noise.
    juce::Random random (500369806);

    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    // The right and bottom bounds (the fifth and sixth of the header's
    // integers, after the 13-byte name and the action length) as 32 bits.
    juce::MemoryBlock huge (whole);
    const auto stateBound = [&huge] (size_t at, int value)
    {
        // Stored low byte first on whatever machine the test runs, which is how the bound has to
        // lie in the file.
        const auto stored = juce::ByteOrder::swapIfBigEndian ((uint32_t) value);
        huge.copyFrom (&stored, (int) at, 4);
    };
    // The header starts at 4 + 13 + 4 = 21, so its fifth integer is at 21 + 16 = 37. With the left
    // bound at 10 the width is 65536, of which the low 16 bits alone would be 0.
    stateBound (4 + 13 + 4 + 4 * 4, 10 + 65536);
    stateBound (4 + 13 + 4 + 5 * 4, 20 + 65536);

    // The fixture: 4 + 13 bytes of name, 4 of action length, 56 of header.
    struct Case { juce::String name; juce::MemoryBlock bytes; const char* told; };
    std::vector<Case> cases;
    // The cuts fall in and between the parts: 3 within the name's length, 10 within the name, 17
    // right after it, 21 right after the action length, 40 inside the header, which ends at 21 +
    // 56 = 77, and 100 beyond it.
    const std::pair<size_t, const char*> cuts[] = {
        { 0, "is empty" }, { 3, "ends before the length of its preset name" }, { 10, "states a length past the file's end" },
        { 17, "ends before its action length" }, { 21, "ends inside its header" }, { 40, "ends inside its header" },
        { 100, "pixel data is missing" } };

    for (const auto& [length, told] : cuts)
        cases.push_back ({ "cut at " + juce::String ((int) length), juce::MemoryBlock (whole.getData(), length), told });

    cases.push_back ({ "random bytes", noise, "the preset name the image exchange file begins with states a" });
    cases.push_back ({ "a size past 16 bits", huge, "the picture's size (65536 x 65536) is more than the 32767 pixels a side" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Writes a sound set first, so that the flag and data files are in place and the image
        // file alone is at fault.
        writePluginFiles (exchangefixtures::makePluginFile (3, 3, 4, 4, 3));
        // Written so that an empty file stays a file (a replace would delete it).
        ASSERT_TRUE (imageFile().deleteFile() && imageFile().create());
        // For the cut at 0 this adds nothing, and the created file stays empty.
        ASSERT_TRUE (imageFile().appendData (c.bytes.getData(), c.bytes.getSize()));

        start ("Photoshop");
        EXPECT_EQ (product->exitCode, -1) << "not before the window is up";
        product->startHostExchange();

        // A file whose start reads is turned away when its picture is read.
        if (product->isTimerRunning (8300))
        {
            // The test takes the timer's place: it stops it and reads the picture now, so that the
            // read happens once and at a known point.
            product->stopTimer (8300);
            product->loadHostImage();
        }

        auto* alert = product->findAlert ("HostFileAlert");
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (product->getSourcePhoto(), nullptr);
        EXPECT_FALSE (product->isTimerRunning (8300));
        EXPECT_EQ (product->exitCode, -1);

        product->controlChanged (alert);
        EXPECT_EQ (product->exitCode, 174);
        ASSERT_EQ (product->reported.size(), 1);
        const auto line = product->reported[0];
        EXPECT_TRUE (line.contains (imageFile().getFullPathName())) << line;
        // Keeps what follows the last ": ", so that digits in the file's path do not count in the
        // checks below.
        const auto why = line.fromLastOccurrenceOf (": ", false, false);
        EXPECT_TRUE (why.contains (c.told)) << line;

        // Digits are allowed where the expected text has them itself, which is the case with the
        // size 65536 x 65536. Elsewhere a digit would be a number taken from the damaged bytes.
        if (! juce::String (c.told).containsAnyOf ("0123456789"))
        {
            EXPECT_FALSE (why.containsAnyOf ("0123456789")) << line;
        }

        product->getLayerManager()->removeAllLayers (true, true);
        product.reset();
    }
}

TEST_F (HostExchange, QuittingAsksQuitOrApplyAndQuitLeavesTheFiles)
{
    const auto plugin = exchangefixtures::makePluginFile (3, 3, 4, 4, 3);
    writePluginFiles (plugin);
    start ("Photoshop");
    product->loadHostImage();

    // The call does more than answer: with a picture open it also puts up the question that
    // getQuitAlert() returns.
    EXPECT_FALSE (product->canQuit());
    auto* alert = dynamic_cast<SxPluginAlertComponent*> (product->getQuitAlert());
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "pluginQuitAlert");

    EXPECT_FALSE (product->canQuit());
    EXPECT_EQ (product->getQuitAlert(), alert);   // one question at a time

    // Passes on the button's click by hand. Quit ends the run as a finish, not as a failure.
    product->controlChanged (alert->getQuitButton());
    EXPECT_EQ (product->finishes, 1);
    // Loading had already deleted the image file. That it is still gone, and that the data file
    // still says "waiting", shows that Quit sent nothing back.
    EXPECT_FALSE (imageFile().exists());
    EXPECT_EQ (readFile (dataFile()), juce::MemoryBlock ("waiting", 7));

    // Standalone, a quit is never questioned.
    auto standalone = std::make_unique<HostProduct>();
    // A second product beside the fixture's, with no command line and no parent, so that it has no
    // host.
    standalone->setExchangeStartDelay (0);
    standalone->startUp();
    EXPECT_TRUE (standalone->canQuit());
    standalone->getLayerManager()->removeAllLayers (true, true);
}

TEST_F (HostExchange, UnattendedRunAppliesTheStoredSettingsAndReturns)
{
    // The settings as the application itself writes them on apply.
    juce::String settingsText;
    {
        start ("");
        product->openTestPhoto (8, 8);
        auto* chalk = createLayerByClassName ("ChalkEffect");
        ASSERT_NE (chalk, nullptr);
        product->addLayer (chalk, false);
        // The test still owns the layer after addLayer() and deletes it here; the settings are
        // then taken from the product's own stack.
        delete chalk;
        settingsText = product->getSettingsText();
        EXPECT_TRUE (settingsText.contains ("<key>EffectName</key>"));
        product->getLayerManager()->removeAllLayers (true, true);
        product.reset();
    }

    auto plugin = exchangefixtures::makePluginFile (3, 3, 6, 4, 3);
    // Twelve action bytes, the new ones filled with zeros. The product must read the same length
    // back from the image file.
    plugin.actionBytes.setSize (12, true);
    writePluginFiles (plugin);
    exchangeFolder.getChildFile (".QuenbyActionData.dat").replaceWithText (settingsText);

    start ("Photoshop");
    EXPECT_EQ (product->getHostActionLength(), 12);
    // Has to be set before loadHostImage(): in this run the load goes straight on to the save,
    // with no call of savePhoto() from the test in between.
    product->fullSizePicture.reset (new SxImageRgbaBytes (6, 4));
    product->fullSizePicture->fill (packed::make (255, 10, 20, 30));
    product->loadHostImage();

    // The layer can only have come from the action data file, since the test adds none to this
    // product.
    EXPECT_TRUE (product->getStackNames().contains ("Chalk")) << product->getStackNames().joinIntoString (", ");
    EXPECT_EQ (product->finishes, 1);
    EXPECT_EQ (readFile (dataFile()), juce::MemoryBlock ("\x20\0\0\0", 4));

    const auto image = readFile (imageFile());
    const auto* bytes = static_cast<const uint8_t*> (image.getData());
    // The pixels end the file, so their start is counted from the back. That spares the test from
    // reading past the name and the settings, whose length varies.
    const auto pixelsAt = image.getSize() - (size_t) plugin.pixels.getSize();
    // The first pixel comes back as three bytes in the order red, green, blue, without the alpha
    // of 255.
    EXPECT_EQ (std::vector<uint8_t> (bytes + pixelsAt, bytes + pixelsAt + 3), (std::vector<uint8_t> { 10, 20, 30 }));
}

TEST_F (HostExchange, FileReplacingHostsOverwriteTheHandedOverFile)
{
    // mode 4 comes from the parent and mode 8 from a call after the start. jpeg tells which
    // signature to expect: where it is false, the file must hold a TIFF, the psd included.
    struct Case { const char* name; int mode; bool jpeg; };
    const Case cases[] = {
        { "Lightroom Export.tif", 4, false },
        { "Lightroom Export.JPG", 4, true },
        { "Lightroom Export.jpeg", 4, true },
        { "Layered.psd", 4, false },
        { "Photos Edit.jpg", 8, true },
        { "Photos Edit.JPEG", 8, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        start ("", c.mode == 4 ? "/opt/com.adobe.Lightroom6/lr lightroom" : "");

        if (c.mode == 8)
            product->enterPhotosMode();

        ASSERT_TRUE (product->isHostMode (c.mode));
        const auto target = folder.getChildFile (c.name);
        // The original is plain text, so a picture signature found afterwards can only come from
        // the save.
        target.replaceWithText ("the host's original");
        // The Photos folder is not created by the test, so the save has to make it. The path is
        // set in both modes, but the file may appear in mode 8 alone.
        const auto settings = folder.getChildFile ("Photos/settings.photosData");
        product->setPhotosSettingsFile (settings);
        product->openTestPhoto (8, 6);
        product->setPhotoDetails (target, { 240.0f, 240.0f }, {});
        product->fullSizePicture.reset (new SxImageRgbaBytes (8, 6));
        product->fullSizePicture->fill (packed::make (0, 0, 0, 0));   // transparent: white under JPEG

        product->GenericAppComponentLayers::savePhoto();
        EXPECT_EQ (product->finishes, 1) << product->fileAlerts.joinIntoString ("\n") << product->getHostMode();

        const auto written = readFile (target);
        const auto* bytes = static_cast<const uint8_t*> (written.getData());
        ASSERT_GT (written.getSize(), 4u);

        if (c.jpeg)
        {
            EXPECT_EQ (bytes[0], 0xff);
            EXPECT_EQ (bytes[1], 0xd8);
            const auto picture = ImageFileReader::readPicture (bytes, written.getSize());
            ASSERT_TRUE (picture.isValid());
            // JPEG does not keep values exactly, so the test asks for nearly full red instead of
            // 255. Black, the colour under the transparent pixels, would give a value near 0.
            EXPECT_GT (packed::red (picture.image->getPixel (3, 3)), 250);
        }
        else
        {
            EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 2), "II");
        }

        EXPECT_EQ (settings.existsAsFile(), c.mode == 8);

        if (c.mode == 8)
        {
            const auto preset = PresetFile::read (settings, false);
            EXPECT_EQ (preset.form, PresetFile::Form::ver2) << preset.error;
        }

        // Removes the settings, or the second mode 8 case would find the file of the first and
        // pass without writing its own.
        settings.getParentDirectory().deleteRecursively();
        product->stopPreviewRender();
        product->getLayerManager()->removeAllLayers (true, true);
        product.reset();
    }

    // An apply that fails: the user is told what became of the photo, and the run goes on.
    const auto blocker = folder.getChildFile ("not a folder");
    // A plain file stands where a folder is needed, so the settings file below it cannot be
    // created.
    ASSERT_TRUE (blocker.replaceWithText ("a file where the settings' folder should be"));

    // told is a part of the alert's text, and photoKind is what the photo's file must hold after
    // the failure, with "none" for no file.
    struct Failure { const char* name; int mode; juce::File target, settings; const char* told; const char* photoKind; };
    // In the second case the photo is written before the settings, so the failure comes when the
    // host's original has already been replaced by a JPEG.
    const Failure failures[] = {
        { "the photo's folder is gone", 4, folder.getChildFile ("gone/photo.jpg"), {}, "is no longer at", "none" },
        { "the settings cannot be written", 8, folder.getChildFile ("Photos Edit.jpg"),
          blocker.getChildFile ("edit.photosData"), "was written over the handed-over photo", "JPEG" },
    };

    for (const auto& f : failures)
    {
        SCOPED_TRACE (f.name);
        start ("", f.mode == 4 ? "/opt/com.adobe.Lightroom6/lr lightroom" : "");

        if (f.mode == 8)
            product->enterPhotosMode();

        if (juce::String (f.photoKind) != "none")
        {
            ASSERT_TRUE (f.target.replaceWithText ("the host's original"));
        }

        product->setPhotosSettingsFile (f.settings);
        product->openTestPhoto (8, 6);
        product->setPhotoDetails (f.target, { 72.0f, 72.0f }, {});
        product->fullSizePicture.reset (new SxImageRgbaBytes (8, 6));
        product->GenericAppComponentLayers::savePhoto();

        EXPECT_EQ (product->finishes, 0);
        ASSERT_EQ (product->fileAlerts.size(), 1);
        EXPECT_TRUE (product->fileAlerts[0].contains (f.told)) << product->fileAlerts[0];
        // That wording would be untrue in both cases: one photo is gone and the other has been
        // overwritten.
        EXPECT_FALSE (product->fileAlerts[0].contains ("left as it was")) << product->fileAlerts[0];
        EXPECT_EQ (kindOf (readFile (f.target)), f.photoKind);

        product->stopPreviewRender();
        product->getLayerManager()->removeAllLayers (true, true);
        product.reset();
    }
}

namespace
{
    // A layer whose drawing fails as one that runs out of memory does.
    class FailingDrawingLayer : public Layer
    {
    public:
        // Throws from inside the render, so the save has to turn the exception into an alert; one
        // that got through would fail the test.
        SxImageRgbaBytes* getRenderedImage (LayerRenderContext&) override  { throw std::bad_alloc(); }
    };
}

// A picture that cannot be drawn at its full size goes back to no host: the
// user is told why, the host's files stay as they were and the run goes on.
TEST_F (HostExchange, APictureThatCannotBeDrawnIsToldAndLeavesTheHostsFiles)
{
    for (const int mode : { 2, 4 })
    {
        SCOPED_TRACE ("mode " + std::to_string (mode));
        const auto target = folder.getChildFile ("Lightroom Export.jpg");

        if (mode == 2)
        {
            writePluginFiles (exchangefixtures::makePluginFile (3, 3, 5, 3, 3, 11, 3));
            start ("Photoshop");
            product->startHostExchange();
            product->loadHostImage();
            ASSERT_NE (product->getSourcePhoto(), nullptr);
        }
        else
        {
            start ("", "/opt/com.adobe.Lightroom6/lr lightroom");
            ASSERT_TRUE (target.replaceWithText ("the host's original"));
            product->openTestPhoto (8, 6);
            product->setPhotoDetails (target, { 72.0f, 72.0f }, {});
        }

        ASSERT_TRUE (product->isHostMode (mode));
        // No fullSizePicture is set in this test, so savePhoto() has to render the stack itself
        // and runs into this layer.
        product->getLayerManager()->appendLayer (new FailingDrawingLayer());
        product->GenericAppComponentLayers::savePhoto();

        EXPECT_EQ (product->finishes, 0);
        EXPECT_EQ (product->fileAlerts, juce::StringArray ("SaveFailedAlert: The picture could not be rendered at its full size: "
                                                           "there is not enough memory."));

        // What counts as untouched depends on the mode: in mode 2 loading had already deleted the
        // image file, so it must still be absent, and in mode 4 the original text must remain.
        if (mode == 2)
            EXPECT_FALSE (imageFile().exists()) << "nothing written back";
        else
            EXPECT_EQ (target.loadFileAsString(), "the host's original");

        product->stopPreviewRender();
        product->getLayerManager()->removeAllLayers (true, true);
        product.reset();
    }
}

// Photos' settings file that cannot be read: the user is told, the drawing
// keeps the default settings and their panel stays whole.
TEST_F (HostExchange, UnreadablePhotosSettingsAreToldAndTheDefaultsStay)
{
    const auto container = folder.getChildFile ("Containers/com.korvane.PhotosPlugin");
    ASSERT_TRUE (container.createDirectory());
    const auto photo = container.getChildFile ("edit.png");
    ASSERT_EQ (ImageFileWriter::writePictureFile (makeNoisyPicture (16, 12), photo), juce::String());
    const auto settings = container.getChildFile ("edit.photosData");
    juce::MemoryBlock noise (300);
    juce::Random random (300);

    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    ASSERT_TRUE (settings.replaceWithData (noise.getData(), noise.getSize()));

    const auto commandLine = joinCommandLineArguments ({ photo.getFullPathName(), settings.getFullPathName() });
    start (commandLine, "");
    product->openFromCommandLine (commandLine);
    ASSERT_TRUE (product->isHostMode (8));
    ASSERT_NE (product->getSourcePhoto(), nullptr);

    // Taken once the photo is open and before its settings are read: this is the state that has to
    // come through both failed reads.
    const auto stack = product->getStackNames();
    const auto title = product->getAdjustTitle();
    const int pages = product->getShownTabPages();
    // Without any page the later comparison would be 0 with 0 and prove nothing.
    ASSERT_GT (pages, 0);

    product->readPhotosSettings();
    ASSERT_EQ (product->fileAlerts.size(), 1);
    EXPECT_TRUE (product->fileAlerts[0].startsWith ("PhotosSettingsAlert: ")) << product->fileAlerts[0];
    EXPECT_TRUE (product->fileAlerts[0].contains ("default settings")) << product->fileAlerts[0];
    // The failed read must not leave the activity overlay standing over the workspace.
    EXPECT_EQ (product->getActivityOverlay(), nullptr);
    EXPECT_EQ (product->getStackNames(), stack);
    EXPECT_EQ (product->getAdjustTitle(), title);
    EXPECT_EQ (product->getShownTabPages(), pages);

    // A preset that cannot be read, chosen in the style browser, leaves the panel whole too.
    const auto brokenPreset = folder.getChildFile ("Broken.pre");
    ASSERT_TRUE (brokenPreset.replaceWithText ("VER3 not a preset"));
    product->loadPresetFile (brokenPreset);
    // loadPresetFile() leaves the applying to a timer step. Running that step by its id makes the
    // failure happen here, before the checks.
    product->getPresetOperations().runStep (GenericAppComponentPresets::applyPresetTimerId);
    EXPECT_EQ (product->getStackNames(), stack);
    EXPECT_EQ (product->getAdjustTitle(), title);
    EXPECT_EQ (product->getShownTabPages(), pages);
}

// The Apply button names where the picture goes back to.
TEST_F (HostExchange, TheApplyButtonNamesItsHost)
{
    // An empty parent is passed on as it stands, so the default Photoshop parent of start() does
    // not reach the cases without one.
    struct Case { const char* name; juce::String commandLine, parent; bool photos; const char* tooltip; };
    const Case cases[] = {
        { "standalone", {}, {}, false, "Save your image or project to your hard drive" },
        { "Photoshop", "Photoshop", "/usr/bin/photoshop photoshop", false, "Apply your image back to Host." },
        { "Lightroom", {}, "/opt/com.adobe.Lightroom6/lr lr", false, "Apply your image back to Lightroom." },
        { "photo library", {}, {}, true, "Apply your image back to Photos." },
    };

    // Written once for the four cases: none of them loads the picture, so the files are still
    // there when the Photoshop case starts.
    writePluginFiles (exchangefixtures::makePluginFile (3, 3, 4, 4, 3));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        start (c.commandLine, c.parent);

        // The workspace is already built at this point, so entering the mode has to bring the
        // button up to date as well.
        if (c.photos)
            product->enterPhotosMode();

        // The frontmost button of the name is the one clicked.
        juce::SettableTooltipClient* button = nullptr;

        // There is no break: JUCE lists children from back to front, so the last match is the one
        // in front.
        for (auto* child : product->getChildren())
            if (child->getComponentID() == "savePhotoButton" || child->getName() == "savePhotoButton")
                if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (child))
                    button = client;

        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getTooltip(), c.tooltip);

        product->getLayerManager()->removeAllLayers (true, true);
        product.reset();
    }
}
