/*
 * Checks the rules that decide how a photo gets in and at what size, as tables of inputs and
 * expected results: fitting into the working bounds, dropped paths, the open panel's patterns, the
 * command line and the photo library's hand-over. The functions are called directly, with no
 * window or message loop. One test reads the desktop entry so that its types stay in step with the
 * panel and the drop rule, and the command line test creates real files because a photo has to
 * exist there. The project ending is passed in by the caller, here as khp.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "maincomponent/ImageOpenPanel.h"
#include "maincomponent/PhotoOpening.h"

using namespace photoopening;

TEST (PhotoOpening, FitsThePhotoIntoTheWorkingImageBounds)
{
    // The edges of the bounds count as pixels, so 1500 allows 1501. A 3000 x 2000 photo becomes
    // 1501 wide and 2000 * 1501 / 3000 = 1000.67 high, cut to 1000. The 300 x 200 row expects 999,
    // one less than the same sum gives, so rewritten arithmetic that looks equal can still fail.
    struct Case { int width, height; ImageRegion bounds; int fittedWidth, fittedHeight; };

    const auto product = ImageRegion::of (0, 0, 1500, 1500);
    const Case cases[] = {
        { 3000, 2000, product, 1501, 1000 },
        { 2000, 3000, product, 1000, 1501 },
        { 1500, 1500, product, 1501, 1501 },
        { 300, 200, product, 1501, 999 },           // smaller photos are scaled up
        { 1, 400, product, 1, 400 },                // one pixel wide keeps its size
        { 400, 1, product, 400, 1 },
        { 4224, 3168, product, 1501, 1125 },
        { 2000, 1000, ImageRegion::of (0, 0, 1024, 1024), 1025, 512 },
        { 2000, 1000, ImageRegion::of (0.0f, 0.0f, 1500.9f, 1500.9f), 1501, 750 },   // bounds truncated
    };

    for (const auto& c : cases)
    {
        const auto fitted = fitIntoBounds (c.width, c.height, c.bounds);
        EXPECT_EQ (fitted, juce::Point<int> (c.fittedWidth, c.fittedHeight)) << c.width << " x " << c.height;
    }
}

TEST (PhotoOpening, AcceptsDropsByTheEndOfTheirPaths)
{
    struct Case { juce::StringArray paths; bool accepted; };

    // One acceptable path is enough for the whole drop, as with notes.txt beside shot.tiff, and an
    // empty list is refused. Only the text counts: upper and lower case are alike, and these files
    // need not exist.
    const Case cases[] = {
        { { "/p/a.JPG", "/p/b.khp" }, true },
        { { "/p/notes.txt" }, false },
        { { "/p/notes.txt", "/p/shot.tiff" }, true },
        { { "/p/photoJPG" }, true },                // no dot needed
        { { "/p/project.KHP" }, true },
        { { "/p/raw.cr2" }, true },
        { { "/p/saved.jp2" }, true },               // what the save panel writes opens again
        { {}, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (acceptsDroppedPaths (c.paths, "khp"), c.accepted) << c.paths.joinIntoString (" ");
}

TEST (PhotoOpening, TheOpenPanelOffersEveryKindThePanelsSave)
{
    // The second pattern is for folders: "*" keeps each of them visible, so the user can walk
    // through them.
    juce::WildcardFileFilter filter (imageFileChooserPatterns(), "*", "photos");

    for (auto name : { "a.jpg", "a.JPG", "a.jpeg", "a.png", "a.tif", "a.TIFF", "a.psd", "a.nef", "a.CR2", "a.jp2", "a.JP2" })
        EXPECT_TRUE (filter.isFileSuitable (juce::File ("/p").getChildFile (name))) << name;

    // The endings must match to the last letter, so a.jpgx is refused. A project is refused here
    // although a drop accepts it.
    for (auto name : { "a.txt", "a.khp", "a.jpgx" })
        EXPECT_FALSE (filter.isFileSuitable (juce::File ("/p").getChildFile (name))) << name;
}

// The menu entry's types are what the desktop offers to open with the
// program: each opens by the open panel and by a drop too (the command line
// takes any file).
TEST (PhotoOpening, EveryTypeTheMenuEntryOffersOpensByThePanelAndByADrop)
{
    // Gives the file endings for each type; the desktop entry holds types only, while the panel
    // and the drop rule go by names.
    const struct { const char* type; juce::StringArray endings; } names[] = {
        { "image/jpeg", { "jpg", "jpeg" } }, { "image/png", { "png" } }, { "image/tiff", { "tif", "tiff" } },
        { "image/bmp", { "bmp" } }, { "image/gif", { "gif" } }, { "image/jp2", { "jp2" } },
        { "image/vnd.adobe.photoshop", { "psd" } }, { "image/x-nikon-nef", { "nef" } }, { "image/x-canon-cr2", { "cr2" } },
    };

    juce::StringArray offered;

    // A line such as MimeType=image/png;image/jpeg; is cut at its first equals sign and then at
    // the semicolons.
    for (const auto& line : juce::StringArray::fromLines (juce::File (LUMIVALE_DESKTOP_ENTRY_TEMPLATE).loadFileAsString()))
        if (line.startsWith ("MimeType="))
            offered.addTokens (line.fromFirstOccurrenceOf ("=", false, false), ";", {});

    // The closing semicolon leaves an empty token, which would fail the look-up below as an
    // unknown type.
    offered.removeEmptyStrings();
    // A file that can't be read loads as empty text; without this check the loop would have
    // nothing to do and the test would pass.
    ASSERT_FALSE (offered.isEmpty());
    juce::WildcardFileFilter panel (imageFileChooserPatterns(), "*", "photos");

    for (const auto& type : offered)
    {
        const auto* known = std::find_if (std::begin (names), std::end (names), [&] (const auto& n) { return type == n.type; });
        // Stops before the end iterator is dereferenced. A type newly added to the entry therefore
        // needs a row in the table above.
        ASSERT_NE (known, std::end (names)) << type << ": which file names does it go by?";

        for (const auto& ending : known->endings)
        {
            for (const auto& name : { "/p/a." + ending, "/p/a." + ending.toUpperCase() })
            {
                EXPECT_TRUE (panel.isFileSuitable (juce::File (name))) << type << " " << name;
                EXPECT_TRUE (acceptsDroppedPaths ({ name }, "khp")) << type << " " << name;
            }
        }
    }
}

TEST (PhotoOpening, RoutesACommandLineToAProjectAPhotoOrWhatIsMissing)
{
    const auto folder = lumivale::test::scratchFolder().getChildFile ("command line");
    folder.createDirectory();
    const auto photo = folder.getChildFile ("my photo.jpg");
    photo.replaceWithText ("not decoded here");
    const auto missing = folder.getChildFile ("gone.jpg");

    using Kind = CommandLineTarget::Kind;
    // The file is the one the text resolves to, also when the kind is missing, so that the caller
    // can name it.
    struct Case { juce::String text; Kind kind; juce::File file; };

    // Outer quotes are dropped, but a quote further in stays: the last row keeps the text after
    // its first quote, and no file goes by that name. A folder exists but is no photo, so it
    // counts as missing. The project ending is matched in either case, and krp is taken as a
    // project too, though khp is what is passed in.
    const Case cases[] = {
        { {}, Kind::nothing, {} },
        { photo.getFullPathName(), Kind::photo, photo },
        { "\"" + photo.getFullPathName() + "\"", Kind::photo, photo },          // a path with a space, quoted
        { "\"\"\\" + photo.getFullPathName() + "\"", Kind::photo, photo },
        { "my photo.jpg", Kind::photo, photo },                                 // relative to the working folder
        { missing.getFullPathName(), Kind::missing, missing },
        { "gone.jpg", Kind::missing, missing },
        { folder.getFullPathName(), Kind::missing, folder },
        { "/nowhere/work.khp", Kind::project, juce::File ("/nowhere/work.khp") },   // not tested for existence
        { "/nowhere/OLD.KRP", Kind::project, juce::File ("/nowhere/OLD.KRP") },
        { "\"" + photo.getFullPathName() + "\" /p/b.jpg", Kind::missing,          // several paths name no file
          juce::File (photo.getFullPathName() + "\" /p/b.jpg") },
    };

    for (const auto& c : cases)
    {
        // The folder stands for the working folder: gone.jpg resolves to a file inside it.
        const auto target = routeCommandLine (c.text, "khp", folder);
        EXPECT_EQ (target.kind, c.kind) << c.text;
        EXPECT_EQ (target.file, c.file) << c.text;
    }

    // Of several paths, the first that names a project or an existing photo.
    struct ListCase { juce::StringArray paths; int openable; };
    // The result is an index into the list, or -1 for none. In the first row the missing photo is
    // passed over and 1 is returned; in the second the project wins at 0 without existing.
    const ListCase lists[] = {
        { { missing.getFullPathName(), photo.getFullPathName() }, 1 },
        { { "/p/work.khp", photo.getFullPathName() }, 0 },
        { { missing.getFullPathName(), folder.getFullPathName() }, -1 },
        { {}, -1 },
    };

    for (const auto& c : lists)
        EXPECT_EQ (findOpenablePath (c.paths, "khp", folder), c.openable) << c.paths.joinIntoString (" ");

    // The checks above are all EXPECTs, so a failed row doesn't keep the folder from being
    // removed.
    folder.deleteRecursively();
}

TEST (PhotoOpening, RecognisesThePhotoLibraryHandOver)
{
    // Letter case doesn't matter, and a container folder alone, as in the last path, is not
    // enough.
    EXPECT_TRUE (isPhotosExtensionPath ("/Users/a/Library/Containers/com.x.PhotosPlugin/Data/in.jpg"));
    EXPECT_TRUE (isPhotosExtensionPath ("/tmp/container/photosplugin/x"));
    EXPECT_FALSE (isPhotosExtensionPath ("/home/a/Pictures/in.jpg"));
    EXPECT_FALSE (isPhotosExtensionPath ("/home/a/Containers/in.jpg"));
}
