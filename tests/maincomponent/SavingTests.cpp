/*
 * Exercises saving a picture from the panel to the finished file: the proposed name and folder,
 * format and quality, typed paths, the replace question, keyboard focus and quitting. The usual
 * path is to open the panel, let it slide in, press Save, let it slide out, and wait for the
 * background write before looking at the disk. Most tests save a small prepared picture, and one
 * renders an opened photo for real. Slides are ended by force and messages are run by hand, so the
 * order of these steps decides what a check can see.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "TestProduct.h"
#include "../platform/FormatFixtures.h"
#include "maincomponent/ImageSavePanel.h"
#include "platform/ImageFileReader.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxComboBox.h"
#include "ui/SxRoundRectangleButton.h"

namespace
{
    // Handles messages already posted, for about a millisecond. Handling one may post another,
    // which is why callers often run it more than once.
    void runPendingMessages()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // Opaque colour ramp with a fully transparent left quarter.
    SxOwned<SxImageRgbaBytes> makeResult (int width, int height)
    {
        SxOwned<SxImageRgbaBytes> picture (new SxImageRgbaBytes (width, height));

        // At width 48 the columns 0 to 11 have alpha 0 but still carry colour. Red runs from 40 to
        // 228 and green, at height 32, from 30 to 185, so no channel wraps.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture->setPixel (packed::make (x < width / 4 ? 0 : 255, (uint8_t) (40 + x * 4), (uint8_t) (30 + y * 5), 120), x, y);

        return picture;
    }

    // Gives each test a complete workspace with a photo open and a picture ready to save. The
    // photo's name, resolution and EXIF are set directly; the photo file itself is not created
    // here.
    class Saving : public lumivale::test::ProductTest
    {
    protected:
        void SetUp() override
        {
            ProductTest::SetUp();
            // The folder chooser and the replace question are windows of their own.
            keyboardTurn = lumivale::test::takeKeyboardTurn();
            // The workspace is built, completed and sized before the photo opens, so the panel
            // later finds a parent with real bounds.
            product->buildWorkspace();
            product->completeWorkspace();
            product->setSize (1024, 601);
            product->openTestPhoto (48, 32);
            // The written files are compared with this picture pixel by pixel.
            product->fullSizePicture = makeResult (48, 32);
            folder.createDirectory();

            // A photo's EXIF as the reader gives it: a camera make, turned, with a thumbnail.
            const auto jpeg = fixtures::withExif (fixtures::makeJpeg (8, 8, fixtures::JpegInk::rgb, 10, 20, 30), 6, 150.0);
            const auto exif = ImageFileReader::readPicture (jpeg.data(), jpeg.size()).exif;
            // A failure here stops the test before its body runs. Without EXIF the later tag
            // checks would say nothing about saving.
            ASSERT_GT (exif.getSize(), 0u);
            // The 300 dpi given here differs from the 150 inside the EXIF, so a file that reads
            // back as 300 took its resolution from the photo's details.
            product->setPhotoDetails (folder.getChildFile ("Beach Photo.tif"), { 300.0f, 300.0f }, exif);
        }

        void TearDown() override
        {
            folder.deleteRecursively();
            ProductTest::TearDown();
        }

        // Calls the base class version by name, past any override in the test product. The result
        // is null when no panel was opened, and the pointer must not be used once the panel has
        // closed.
        ImageSavePanel* openPanel()
        {
            product->GenericAppComponentLayers::savePhoto();
            return product->getImageSavePanel();
        }

        void finishSlides (ImageSavePanel* panel)
        {
            // Jumps each moving component to its final place. The messages that follow let the
            // panel act on the end of its slide, and after a slide out it may be gone.
            panel->getAnimator().cancelAllAnimations (true);
            runPendingMessages();
            runPendingMessages();
        }

        // Presses Save, lets the panel go and waits for the background write.
        void pressSave (ImageSavePanel* panel)
        {
            // The slide in has to end before Save is pressed. The last run of messages comes after
            // the write, so that an alert about a failure has arrived when the test looks for it.
            finishSlides (panel);
            panel->buttonClicked (panel->getSaveButton());
            finishSlides (panel);
            product->finishBackgroundWrites();
            runPendingMessages();
        }

        juce::File folder = lumivale::test::scratchFolder().getChildFile ("saved pictures");
    };
}

TEST_F (Saving, ThePanelProposesThePhotoNameAndFormatInItsFolder)
{
    auto* panel = openPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), product.get());
    // Passing false accepts the panel as modal even if another modal component is in front of it.
    EXPECT_TRUE (panel->isCurrentlyModal (false));

    // Slid in, its title shows below the workspace's top edge.
    finishSlides (panel);
    // The title has no accessor, so it is looked up by its text among the panel's direct children.
    juce::Component* title = nullptr;

    for (auto* child : panel->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == "Save Image")
            title = label;

    ASSERT_NE (title, nullptr);
    // The bounds are converted to workspace coordinates, where a negative y would mean that the
    // title is cut off at the top.
    EXPECT_GE (product->getLocalArea (title->getParentComponent(), title->getBounds()).getY(), 0);

    EXPECT_EQ (panel->getNameField().getText(), "Beach Photo.tif");
    // The format follows from the ".tif" in the photo's name.
    EXPECT_EQ (panel->getImageType(), ImageSavePanel::ImageType::tiff);
    EXPECT_EQ (panel->getFileTypes().getText(), "TIFF");
    EXPECT_FALSE (panel->getCompressionFactor().isVisible());
    EXPECT_EQ (panel->getDirectory(), folder);   // the photo's folder: "useImageLocation" is on

    // JPEG renames the file and shows the quality at 80; JPEG 2000 ends at "Lossless".
    panel->getFileTypes().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (panel->getNameField().getText(), "Beach Photo.jpg");
    EXPECT_TRUE (panel->getCompressionFactor().isVisible());
    EXPECT_TRUE (panel->getCompressionBestLabel().isVisible());
    EXPECT_EQ (panel->getCompressionFactor().getValue(), 80.0);
    EXPECT_EQ (panel->getCompressionBestLabel().getText(), "Best");

    panel->getFileTypes().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (panel->getCompressionBestLabel().getText(), "Lossless");
    EXPECT_EQ (panel->getNameField().getText(), "Beach Photo.jp2");

    // Item 3 is PNG, which has no quality to choose, so the labels of the slider go away.
    panel->getFileTypes().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FALSE (panel->getCompressionFactorLabel().isVisible());
    EXPECT_FALSE (panel->getCompressionLeastLabel().isVisible());

    // A name typed without an extension keeps none; the file gets the format's.
    panel->getNameField().setText ("drawing");
    panel->getFileTypes().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (panel->getNameField().getText(), "drawing");
    // The field keeps "drawing" as typed, while the extension is added in the file path.
    EXPECT_EQ (panel->getURL(), folder.getChildFile ("drawing.jpg"));
}

TEST_F (Saving, ThePanelStartsInTheLastFolderWhenThePhotoFolderIsNotWanted)
{
    // This folder is never created, yet the panel still has to start in it.
    const auto other = folder.getChildFile ("elsewhere");
    product->getUserSettings()->setValue ("LastDirectoryForSave", other.getFullPathName());
    product->setUseImageLocation (false);
    // With no photo file there is no name to take a format from, and the panel falls back to JPEG.
    product->setPhotoDetails ({}, { 72.0f, 72.0f }, {});

    auto* panel = openPanel();
    EXPECT_EQ (panel->getDirectory(), other);
    EXPECT_EQ (panel->getImageType(), ImageSavePanel::ImageType::jpeg);
    EXPECT_TRUE (panel->getCompressionFactor().isVisible());
}

TEST_F (Saving, EachFormatIsWrittenFullSizeWithResolutionAndExif)
{
    // The tolerance is the largest difference allowed per channel: 0 for the two lossless formats,
    // 10 for the lossy ones.
    const struct { int item; const char* name; bool keepsAlpha; int tolerance; } formats[] = {
        { 1, "out.jpg", false, 10 },
        { 2, "out.jp2", false, 10 },   // lossy at 80
        { 3, "out.png", true, 0 },
        { 4, "out.tiff", true, 0 },
    };

    const auto& expected = *product->fullSizePicture;

    for (auto& format : formats)
    {
        // A panel goes away after its save, so each format needs a new one.
        auto* panel = openPanel();
        ASSERT_NE (panel, nullptr);
        panel->getNameField().setText (format.name);
        // The names already carry the extension of their format, so choosing the item does not
        // change where the file lands.
        panel->getFileTypes().setSelectedId (format.item, juce::sendNotificationSync);
        pressSave (panel);

        const auto file = folder.getChildFile (format.name);
        ASSERT_TRUE (file.existsAsFile()) << format.name;
        EXPECT_TRUE (product->fileAlerts.isEmpty()) << product->fileAlerts.joinIntoString ("\n");

        const auto back = ImageFileReader::readPictureFile (file);
        ASSERT_TRUE (back.isValid()) << format.name << ": " << back.error;
        EXPECT_EQ (back.image->width, 48);
        EXPECT_EQ (back.image->height, 32);
        // The margin covers rounding in the file. PNG, for one, stores whole pixels per metre: 300
        // dpi is 11811.02, kept as 11811, which reads back as 299.9994.
        EXPECT_NEAR (back.dotsPerInchX, 300.0, 0.5) << format.name;
        EXPECT_EQ (fixtures::exifTag (file, "Exif.Image.Make"), "Fixture Camera") << format.name;
        // The photo's EXIF says 6, a turned picture. The saved pixels are already upright, so
        // keeping the 6 would make a viewer turn the drawing again.
        EXPECT_EQ (fixtures::exifTag (file, "Exif.Image.Orientation"), "1") << format.name;
        // The thumbnail inside the EXIF shows the photo, not the drawing, and must not be carried
        // over.
        EXPECT_FALSE (fixtures::hasExifThumbnail (file)) << format.name;

        // Opaque parts keep their colour; transparent parts are white in a JPEG.
        const uint8_t* opaque = back.image->getRow (20) + 30 * 4;
        // Both pointers are at x 30, y 20, four bytes a pixel with alpha first. The expected
        // values there are alpha 255, red 160, green 130 and blue 120.
        const uint8_t* source = expected.getRow (20) + 30 * 4;

        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR (opaque[c], source[c], format.tolerance) << format.name << " channel " << c;

        // Column 2 lies in the transparent quarter, which ends before column 12.
        const uint8_t* clear = back.image->getRow (10) + 2 * 4;

        if (format.keepsAlpha)
        {
            EXPECT_EQ (clear[0], 0) << format.name;
        }
        else if (file.hasFileExtension ("jpg"))
        {
            // The darkest of the three colour bytes must be close to 255. A JPEG that dropped the
            // alpha without blending would show the ramp's colour here instead.
            EXPECT_GE (juce::jmin (clear[1], clear[2], clear[3]), 245) << format.name;
        }
    }

    EXPECT_EQ (product->getUserSettings()->getValue ("LastDirectoryForSave"), folder.getFullPathName());
}

TEST_F (Saving, CancelWritesNothingAndAFailedWriteAlertsAndKeepsTheOldFile)
{
    auto* panel = openPanel();
    panel->getNameField().setText ("never.png");
    finishSlides (panel);
    panel->buttonClicked (panel->getCancelButton());
    finishSlides (panel);
    // Waits just as a save would, so a file written by mistake would exist by the time of the next
    // check.
    product->finishBackgroundWrites();
    EXPECT_FALSE (folder.getChildFile ("never.png").exists());
    EXPECT_EQ (product->getImageSavePanel(), nullptr);

    // A folder that cannot be made (a file stands where it would be): the
    // write fails and the user is told.
    const auto blocker = folder.getChildFile ("a file");
    blocker.replaceWithText ("x");
    // The cancelled panel is gone, so the variable takes a new one.
    panel = openPanel();
    panel->setDirectoryURL (blocker.getChildFile ("sub"));
    panel->getNameField().setText ("lost.png");
    panel->getFileTypes().setSelectedId (3, juce::sendNotificationSync);
    pressSave (panel);
    // Must be an assertion, because the next line reads the first alert.
    ASSERT_EQ (product->fileAlerts.size(), 1) << product->fileAlerts.joinIntoString ("\n");
    EXPECT_TRUE (product->fileAlerts[0].startsWith ("SaveFailedAlert: \"lost.png\" was not saved")) << product->fileAlerts[0];
    EXPECT_EQ (blocker.loadFileAsString(), "x");
}

TEST_F (Saving, ATypedFolderIsHonouredOrTheNameIsRefusedWithAReason)
{
    const auto sub = folder.getChildFile ("sub");
    const auto elsewhere = lumivale::test::scratchFolder().getChildFile ("elsewhere");
    sub.createDirectory();
    elsewhere.createDirectory();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    auto* panel = openPanel();
    ASSERT_NE (panel, nullptr);
    finishSlides (panel);
    EXPECT_EQ (panel->getImageType(), ImageSavePanel::ImageType::tiff);

    // For a refused name saved stays a default File, so getURL has to return no path at all, not a
    // best guess.
    struct Case { juce::String typed; juce::File saved; bool refused; };
    // The format is TIFF throughout. An extension of another format is kept and ".tiff" is added,
    // so "night.png" becomes "night.png.tiff"; "night" becomes "night.tiff"; "night.tif" already
    // fits and stays. The refused entries name a folder that does not exist, or give no file name.
    const Case cases[] = {
        { elsewhere.getFullPathName() + "/night.png", elsewhere.getChildFile ("night.png.tiff"), false },
        { elsewhere.getFullPathName() + "/night", elsewhere.getChildFile ("night.tiff"), false },
        { "sub/night.tif", sub.getChildFile ("night.tif"), false },              // inside the panel's folder
        { "~/night.tif", home.getChildFile ("night.tif"), false },
        { "a: b#c.tif", folder.getChildFile ("a: b#c.tif"), false },             // nothing typed is dropped
        { folder.getFullPathName() + "/missing/night.tif", {}, true },
        { "sub/", {}, true },
        { "..", {}, true },
    };

    for (const auto& c : cases)
    {
        panel->getNameField().setText (c.typed);
        EXPECT_EQ (panel->getURL(), c.saved) << c.typed;
        // The reason has to be there exactly when the name is refused; a good name must not leave
        // an old message behind.
        EXPECT_EQ (panel->getNameProblem().isNotEmpty(), c.refused) << c.typed;
    }

    // A format chosen afterwards changes the extension and keeps the folder.
    panel->getNameField().setText ("sub/night.tif");
    panel->getFileTypes().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (panel->getNameField().getText(), "sub/night.png");

    // A refused name keeps the panel open and says why; nothing is written.
    panel->getNameField().setText (folder.getFullPathName() + "/missing/night.png");
    panel->buttonClicked (panel->getSaveButton());
    SxAlertComponent* alert = nullptr;

    // The alert is a child of the workspace, not a window of its own, so it is searched for among
    // the children.
    for (auto* child : product->getChildren())
        if (auto* a = dynamic_cast<SxAlertComponent*> (child))
            alert = a;

    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "SaveNameAlert");
    EXPECT_EQ (product->getImageSavePanel(), panel);
    // A JUCE component takes itself out of its parent when it is deleted, so the workspace is left
    // without a dangling child.
    delete alert;

    // A folder that exists is where the picture goes.
    panel->getNameField().setText (elsewhere.getFullPathName() + "/night.png");
    pressSave (panel);
    EXPECT_TRUE (elsewhere.getChildFile ("night.png").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("night.png").exists());
    EXPECT_EQ (product->getUserSettings()->getValue ("LastDirectoryForSave"), elsewhere.getFullPathName());
    // This folder lies beside the fixture's own, so TearDown would not remove it.
    elsewhere.deleteRecursively();
}

TEST_F (Saving, TheKeyboardComesBackToTheWorkspaceWhenThePanelCloses)
{
    // Keyboard focus exists only inside a real window, so the workspace is put on the desktop for
    // this test.
    product->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    product->setVisible (true);
    product->grabKeyboardFocus();

    // Escape closes the panel by cancelling and Return by saving; the focus must come back on both
    // paths.
    for (auto key : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey })
    {
        auto* panel = openPanel();
        finishSlides (panel);
        panel->getNameField().setText ("kept.png");
        panel->getNameField().grabKeyboardFocus();
        // Without the focus in the name field first, the final check would pass even if the panel
        // never handed it back.
        EXPECT_TRUE (panel->getNameField().hasKeyboardFocus (false));

        panel->keyPressed (juce::KeyPress (key));
        finishSlides (panel);
        product->finishBackgroundWrites();
        EXPECT_EQ (product->getImageSavePanel(), nullptr);
        // Passing true also accepts the focus on a child of the workspace.
        EXPECT_TRUE (product->hasKeyboardFocus (true)) << key;
    }

    product->removeFromDesktop();
}

// A format picked from the pop-up with the mouse leaves the keyboard in the
// name field, where Return saves; a pop-up that took it opened again.
TEST_F (Saving, ReturnAfterAFormatPickSaves)
{
    product->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    product->setVisible (true);

    // A loaded display server may take a while to hand the window the keyboard.
    for (int i = 0; i < 250 && ! product->hasKeyboardFocus (true); ++i)
    {
        // Asks again on every round: 250 tries of 20 ms give the window about five seconds.
        product->grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    ASSERT_TRUE (product->hasKeyboardFocus (true));
    auto* panel = openPanel();
    finishSlides (panel);
    panel->getNameField().setText ("picked");
    panel->getNameField().grabKeyboardFocus();
    ASSERT_TRUE (panel->getNameField().hasKeyboardFocus (false));

    // Events go in through the window's peer, so JUCE itself decides which component receives
    // them, as with real input.
    auto* peer = product->getPeer();
    auto& types = panel->getFileTypes();
    const auto onTypes = product->getLocalPoint (&types, types.getLocalBounds().getCentre()).toFloat();
    // The time is made up and advances by 500 ms per event: 1500, 2000, 2500. The steps stay in
    // order whatever the machine's speed.
    juce::int64 time = 1000;
    const auto mouse = [&] (juce::ModifierKeys buttons)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, onTypes, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 500);
    };

    // A move, a press and a release over the format box, which opens its pop-up.
    mouse ({});
    mouse (juce::ModifierKeys::leftButtonModifier);
    mouse ({});
    runPendingMessages();

    // The pick: the pop-up closes and the format changes.
    juce::PopupMenu::dismissAllActiveMenus();
    runPendingMessages();
    // The choice is made in code after the menu has closed. The typed name has no extension, so it
    // stays "picked" and the file becomes "picked.png".
    types.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (panel->getNameField().getText(), "picked");

    // Sent to the peer, the key reaches whichever component holds the focus. Calling keyPressed on
    // the panel would save even if the format box had kept the keyboard.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    finishSlides (panel);
    product->finishBackgroundWrites();
    runPendingMessages();

    EXPECT_EQ (product->getImageSavePanel(), nullptr);
    EXPECT_TRUE (folder.getChildFile ("picked.png").existsAsFile());
    product->removeFromDesktop();
}

TEST_F (Saving, ReplacingAFileTakesItsOwnKeyAndNamesThePhotoBeingDrawn)
{
    // The photo being drawn is "Beach Photo.tif" in the panel's folder.
    const auto photo = folder.getChildFile ("Beach Photo.tif");
    const auto other = folder.getChildFile ("other.tif");

    struct Case { juce::File target; juce::KeyPress key; bool replaces; };
    // Return and Escape, the keys most easily pressed out of habit, must both keep the file; only
    // "r" replaces it.
    const Case cases[] = {
        { photo, juce::KeyPress (juce::KeyPress::returnKey), false },
        { photo, juce::KeyPress (juce::KeyPress::escapeKey), false },
        { other, juce::KeyPress (juce::KeyPress::returnKey), false },
        { photo, juce::KeyPress ('r'), true },
        { other, juce::KeyPress ('r'), true },
    };

    for (const auto& c : cases)
    {
        // Restores the known text in every round, so a replacement in an earlier case cannot
        // affect this one.
        c.target.replaceWithText ("the original");
        auto* panel = openPanel();
        ASSERT_NE (panel, nullptr);
        finishSlides (panel);
        panel->getNameField().setText (c.target.getFileName());
        panel->buttonClicked (panel->getSaveButton());

        auto* question = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        // The steps below use the question, so the test ends here if none has opened.
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getComponentID(), "replaceFileQuestion");
        // The warning about the photo must appear for the photo and must be absent for the other
        // file.
        EXPECT_EQ (question->getDescription().contains ("photo you are drawing"), c.target == photo) << question->getDescription();

        // Goes through Component's public keyPressed; being virtual, the call still reaches the
        // window's own handler.
        static_cast<juce::Component*> (question)->keyPressed (c.key);

        for (int i = 0; i < 4; ++i)   // the click, the end of the modal state, its answer
            runPendingMessages();

        finishSlides (panel);
        product->finishBackgroundWrites();
        runPendingMessages();

        // A replaced file holds picture data, so its text differs from the marker written at the
        // top of the loop.
        EXPECT_EQ (c.target.loadFileAsString() != "the original", c.replaces) << c.target.getFileName() << " " << c.key.getTextDescription();
        EXPECT_EQ (product->getImageSavePanel() != nullptr, ! c.replaces) << c.key.getTextDescription();

        // A kept file leaves the panel open with its name, as typed.
        if (auto* stillOpen = product->getImageSavePanel())
        {
            EXPECT_EQ (stillOpen->getNameField().getText(), c.target.getFileName());
            // The panel is closed here so that the next case can open its own.
            stillOpen->buttonClicked (stillOpen->getCancelButton());
            finishSlides (stillOpen);
        }
    }
}

TEST_F (Saving, AQuitRightAfterSaveWritesTheWholeFile)
{
    auto* panel = openPanel();
    finishSlides (panel);
    panel->getNameField().setText ("quit.png");
    panel->getFileTypes().setSelectedId (3, juce::sendNotificationSync);

    // The quit comes while the panel still slides away: no message is handled in between.
    panel->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Nothing waits for the background write in this test, so shutdown itself must not return
    // before the file is complete.
    product->GenericAppComponentLayers::shutdown();

    const auto back = ImageFileReader::readPictureFile (folder.getChildFile ("quit.png"));
    ASSERT_TRUE (back.isValid()) << back.error;
    EXPECT_EQ (back.image->width, 48);
    EXPECT_EQ (back.image->height, 32);
    // Only now does the interrupted slide end, after the file has been checked.
    finishSlides (panel);
}

TEST (SaveFolderPath, ShowsOnOneLineFromItsEnd)
{
    // Measuring text needs JUCE's GUI side running. There is no product in this test to start it.
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::Font font (12.0f);
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    // These are the three UTF-8 bytes of the ellipsis character. They are wrapped as UTF-8 because
    // JUCE expects plain char literals to be ASCII.
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

    // An empty shown marks a path that has to be shortened. Its exact text depends on the font, so
    // it is checked by rule instead.
    struct Case { juce::String path; float width; juce::String shown; };
    const Case cases[] = {
        { "/srv/photos", 230.0f, "/srv/photos" },
        { home + "/Pictures", 230.0f, "~/Pictures" },
        { "/media/archive/family/holidays/summer in the mountains", 230.0f, {} },
        { "/media/archive/an_uncommonly_long_folder_name_for_the_holiday_pictures_of_2019", 230.0f, {} },
    };

    for (const auto& c : cases)
    {
        const auto shown = ImageSavePanel::shortenFolderPath (c.path, font, c.width);
        EXPECT_LE (font.getStringWidthFloat (shown), c.width) << shown;

        if (c.shown.isNotEmpty())
        {
            EXPECT_EQ (shown, c.shown);
            continue;
        }

        // Whole folders are left out from the start; the last one's start always shows.
        EXPECT_TRUE (shown.startsWith (ellipsis + "/")) << shown;
        const auto last = c.path.fromLastOccurrenceOf ("/", false, false);
        // Two results are accepted. Either the last folder shows whole at the end, or it is cut:
        // for "…/an_uncommonly…" the first two characters and the closing ellipsis are removed,
        // and "an_uncommonly" must be the start of the folder's name.
        EXPECT_TRUE (last.startsWith (shown.substring (2).trimCharactersAtEnd (ellipsis)) || shown.endsWith ("/" + last)) << shown;
    }
}

TEST_F (Saving, NothingToSaveWhenNoPictureCanBeRendered)
{
    // The render is made to fail before the panel would open, so the user gets one alert and no
    // panel to fill in for nothing.
    product->fullSizeRenderFails = true;
    product->GenericAppComponentLayers::savePhoto();
    EXPECT_EQ (product->getImageSavePanel(), nullptr);
    EXPECT_EQ (product->fileAlerts.size(), 1);
}

namespace
{
    // Shrinks the working area so that an ordinary photo no longer fits, which makes the working
    // image and the full-size picture differ in size.
    class SmallWorkspace : public lumivale::test::TestProduct
    {
    public:
        // The edges are inclusive: 0 to 95 is 96 pixels, the working width checked in the test
        // below.
        ImageRegion getWorkingImageBounds() const override  { return ImageRegion::of (0, 0, 95, 95); }
    };
}

TEST (SavingRenderedPhoto, TheFullSizeDrawingOfAnOpenedPhotoIsSavedWithItsExifAndResolution)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto product = std::make_unique<SmallWorkspace>();
    product->startUp();
    product->buildWorkspace();
    product->completeWorkspace();
    product->setSize (1024, 700);

    const auto folder = lumivale::test::scratchFolder().getChildFile ("rendered save");
    folder.createDirectory();
    const auto photo = fixtures::writeFile (folder.getChildFile ("camera.jpg"),
                                            fixtures::withExif (fixtures::makeJpeg (150, 100, fixtures::JpegInk::rgb, 90, 140, 200), 1, 200.0));
    product->openPhoto (photo);

    // Opening the photo starts a render that needs the message loop. The limit is 6000 rounds of
    // 10 ms, about a minute, after which the assertion below fails instead of hanging.
    for (int i = 0; i < 6000 && product->isRenderInProgress(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    ASSERT_FALSE (product->isRenderInProgress());
    // Proves that the photo was scaled down from 150, so a saved width of 150 cannot come from the
    // working image.
    ASSERT_EQ (product->getWorkingImage()->width, 96);

    product->GenericAppComponentLayers::savePhoto();
    auto* panel = product->getImageSavePanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getNameField().getText(), "camera.jpg");
    panel->getNameField().setText ("drawing.png");
    panel->getFileTypes().setSelectedId (3, juce::sendNotificationSync);
    // The same steps as in the Saving fixture's helpers, written out because this test does not
    // use that fixture.
    panel->getAnimator().cancelAllAnimations (true);
    runPendingMessages();
    panel->buttonClicked (panel->getSaveButton());
    panel->getAnimator().cancelAllAnimations (true);
    runPendingMessages();
    runPendingMessages();
    product->finishBackgroundWrites();

    const auto saved = folder.getChildFile ("drawing.png");
    const auto back = ImageFileReader::readPictureFile (saved);
    ASSERT_TRUE (back.isValid()) << back.error;
    EXPECT_EQ (back.image->width, 150);
    EXPECT_EQ (back.image->height, 100);
    EXPECT_NEAR (back.dotsPerInchX, 200.0, 0.5);
    EXPECT_EQ (fixtures::exifTag (saved, "Exif.Image.Make"), "Fixture Camera");

    // A drawing, not the photo: the strokes and paper changed its pixels.
    int changed = 0;

    // Samples every fifth pixel both ways, 30 by 20 or 600 in all, against the flat colour the
    // photo was made with. More than 100 must differ.
    for (int y = 0; y < 100; y += 5)
        for (int x = 0; x < 150; x += 5)
            changed += back.image->getPixel (x, y) != packed::make (255, 90, 140, 200) ? 1 : 0;

    EXPECT_GT (changed, 100);

    // Rendering stops before the layers are removed, and the product is destroyed before its
    // folder is deleted, so nothing is still working on what goes away.
    product->stopPreviewRender();
    product->getLayerManager()->removeAllLayers (true, true);
    product.reset();
    folder.deleteRecursively();
}
