/*
 * Follows a picture from the main component through SxProShareSendToAppController to another
 * application's command line. SendTestApp stands in for the main component and supplies the
 * rendered pixels, and the fixture's launcher records commands where a real one would start
 * programs. A send looks up the application id, renders, writes a PNG under a free name in the
 * send folder and then launches; the failure tests break one of these steps and check that the
 * later ones did not happen. Two plain tests cover the naming rules without the fixture.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "UiTestFixture.h"
#include "foundation/SxImageRgbaBytes.h"
#include "online/SxProShareSendToAppController.h"
#include "ui/SxAlertPaintComponent.h"
#include "platform/ImageFileReader.h"

namespace
{
    // A main component with a small rendered picture and the file it came from.
    class SendTestApp : public lumivale::test::UiTestAppComponent
    {
    public:
        SxOwned<SxImageRgbaBytes> renderFullSize() override
        {
            // Counts failed attempts too, so zero means that rendering was not even tried. Null
            // stands for a failed render; otherwise the caller owns a new 12 by 8 image.
            ++renders;
            return SxOwned<SxImageRgbaBytes> (renderFails ? nullptr : new SxImageRgbaBytes (12, 8));
        }

        juce::String fullSizeFailureText() const override  { return "The picture could not be rendered: why."; }

        juce::File getCurrentPictureFile() const override  { return pictureFile; }

        // Need not exist on disk: the tests use just its base name, which turns into Portrait.png.
        juce::File pictureFile { "/photos/Portrait.jpg" };
        int renders = 0;
        bool renderFails = false;
    };

    class SendToAppTest : public lumivale::test::UiTest
    {
    protected:
        void SetUp() override
        {
            // The component of the base fixture is destroyed before its replacement is built, so
            // the two never exist together. From then on app owns the new one, and sendApp is a
            // plain pointer to it for setting renderFails and reading renders.
            app.reset();
            sendApp = new SendTestApp();
            app.reset (sendApp);
            // Files left by an earlier run would shift the numbering, and some tests expect the
            // folder not to exist.
            SxProShareSendToAppController::getSendFolder().deleteRecursively();

            holder = std::make_unique<SxProShareSendToAppController> (sendApp, false);
            // Joins the arguments with a bar so that one string shows where each begins and ends.
            // Returning true reports a successful launch.
            holder->setLauncher ([this] (const juce::StringArray& arguments) { launched.add (arguments.joinIntoString ("|")); return true; });

            SxDesktopEntry viewer;
            ASSERT_TRUE (viewer.parse ("[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer --open %f\n", "org.test.Viewer"));
            // Parsing takes text and an id but no path, so the file is set by hand; the icon
            // lookup goes by this path.
            viewer.file = juce::File ("/usr/share/applications/org.test.Viewer.desktop");
            juce::Image icon (juce::Image::ARGB, 16, 16, true);
            holder->addApplication (viewer, icon);
        }

        void TearDown() override
        {
            // The controller was given the raw sendApp pointer, so it goes first, while the
            // component is still alive.
            holder.reset();
            lumivale::test::UiTest::TearDown();
        }

        SendTestApp* sendApp = nullptr;
        std::unique_ptr<SxProShareSendToAppController> holder;
        juce::StringArray launched;
    };
}

TEST (SendToApp, TakenNamesGetANumberBeforeTheExtension)
{
    const auto folder = lumivale::test::scratchFolder().getChildFile ("send-names");

    struct Case { juce::StringArray existing; const char* expected; };
    // The first free name wins, not the one after the highest number: with only Portrait(1).png
    // present, Portrait.png is still free. Another extension or a stray space makes a different
    // name and blocks nothing.
    const Case cases[] = {
        { {}, "Portrait.png" },
        { { "Portrait.png" }, "Portrait(1).png" },
        { { "Portrait.png", "Portrait(1).png" }, "Portrait(2).png" },
        { { "Portrait(1).png" }, "Portrait.png" },
        { { "Portrait.jpg", "portrait .png" }, "Portrait.png" },
    };

    for (const auto& c : cases)
    {
        // Each case starts from an empty folder, or the names of the case before would count as
        // taken.
        folder.deleteRecursively();
        folder.createDirectory();

        for (const auto& name : c.existing)
            folder.getChildFile (name).replaceWithText ("x");

        EXPECT_EQ (SxProShareSendToAppController::findFreePictureFile (folder, "Portrait").getFileName(), c.expected)
            << c.existing.joinIntoString (", ");
    }

    folder.deleteRecursively();
}

TEST (SendToApp, PictureNamesAreSinglePlainFileNames)
{
    struct Case { const char* name; const char* expected; };
    // Separators and leading dots are dropped, not replaced, so a/b\c becomes abc. Where nothing
    // is left, as with two dots or an empty name, the result is Untitled.
    const Case cases[] = {
        { "Portrait", "Portrait" },
        { "Beach 2024", "Beach 2024" },
        { "", "Untitled" },
        { ".hidden", "hidden" },
        { "..", "Untitled" },
        { "a/b\\c", "abc" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SxProShareSendToAppController::makeSafePictureName (c.name), c.expected) << c.name;
}

TEST_F (SendToAppTest, SendingWritesAPngIntoTheFolderAndOpensItWithTheApplication)
{
    EXPECT_EQ (holder->getApplicationFiles(), juce::Array<juce::File> { juce::File ("/usr/share/applications/org.test.Viewer.desktop") });
    EXPECT_EQ (holder->getApplicationName (0), "Viewer");
    EXPECT_TRUE (holder->getApplicationIcon ("/usr/share/applications/org.test.Viewer.desktop").isValid());
    EXPECT_FALSE (holder->getApplicationIcon ("/usr/share/applications/other.desktop").isValid());

    const auto folder = SxProShareSendToAppController::getSendFolder();
    EXPECT_EQ (folder.getFileName(), "Korvane");

    // Id 100 is the first application added. Sending twice must give two files, the second
    // numbered, and leave the first in place.
    holder->sendPictureToApplication (100);
    holder->sendPictureToApplication (100);

    const auto first = folder.getChildFile ("Portrait.png");
    const auto second = folder.getChildFile ("Portrait(1).png");
    const juce::StringArray expected { "viewer|--open|" + first.getFullPathName(), "viewer|--open|" + second.getFullPathName() };
    EXPECT_EQ (launched, expected);

    // Reading the second file back shows that it holds the rendered pixels, 12 wide, encoded as
    // PNG, and is no renamed copy of the JPEG.
    const auto picture = ImageFileReader::readPictureFile (second);
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.formatName, "PNG");
    EXPECT_EQ (picture.image->width, 12);
}

TEST_F (SendToAppTest, IdsBesideTheFoundApplicationsDoNothing)
{
    // With one application added, 100 is the only valid id; its neighbours on both sides must be
    // turned away before anything is rendered or any folder is made.
    for (const int id : { 99, 101, 199, 200, -1, 0 })
        holder->sendPictureToApplication (id);

    EXPECT_EQ (sendApp->renders, 0);
    EXPECT_TRUE (launched.isEmpty());
    EXPECT_FALSE (SxProShareSendToAppController::getSendFolder().exists());
}

TEST_F (SendToAppTest, APictureThatCannotBeWrittenIsReportedAndNotOpened)
{
    // A file where the folder should be: nothing can be written into it.
    const auto folder = SxProShareSendToAppController::getSendFolder();
    // The parent has to exist, or the blocking file itself could not be written.
    folder.getParentDirectory().createDirectory();
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    holder->sendPictureToApplication (100);

    EXPECT_TRUE (launched.isEmpty());
    bool alerted = false;

    for (auto* child : app->getChildren())
        alerted = alerted || child->getName() == "SendToAppAlert";

    EXPECT_TRUE (alerted);
    folder.deleteFile();
}

// A picture that could not be drawn is sent nowhere, and the alert says why.
TEST_F (SendToAppTest, APictureThatCannotBeDrawnIsToldWhyAndNotSent)
{
    sendApp->renderFails = true;
    holder->sendPictureToApplication (100);

    EXPECT_TRUE (launched.isEmpty());
    // Rendering comes before any work on disk, so a failed render leaves no empty folder behind.
    EXPECT_FALSE (SxProShareSendToAppController::getSendFolder().exists());
    juce::String said;

    // The text sits two levels down, in a paint component inside the alert. Without an alert the
    // string stays empty and the comparison below fails.
    for (auto* child : app->getChildren())
        if (child->getName() == "SendToAppAlert")
            for (auto* part : child->getChildren())
                if (auto* text = dynamic_cast<SxAlertPaintComponent*> (part))
                    said = text->text;

    EXPECT_EQ (said, juce::String ("The picture could not be rendered: why."));
}
