/*
 * Checks the images and other data embedded in the program: that the entries are present, decode,
 * have the expected sizes and are found only by their exact names. allEntries joins three groups,
 * the tips pages, interface images and text tool images, while spinners and named resources are
 * reached through functions of their own. Where a generator is configured, the embedded bytes are
 * also compared with a fresh run of it. Adding, removing or reordering images means changing the
 * counts and positions expected here.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "foundation/UiImageIndex.h"
#include "foundation/UiImageTable.h"
#include <set>

namespace
{
    const unsigned char pngSignature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    // The size is compared first, so an entry shorter than the signature fails without memcmp
    // reading past its end.
    bool startsWith (const UiImageEntry& e, const unsigned char* bytes, int count)
    {
        return e.size >= count && std::memcmp (e.data, bytes, (size_t) count) == 0;
    }

    class UiImageTableTest : public ::testing::Test
    {
        // As a member it is set up before each test body and shut down after it, so JUCE is
        // running whenever images are decoded.
        juce::ScopedJuceInitialiser_GUI juce;
    };
}

TEST_F (UiImageTableTest, GroupsHoldEveryNameInTableOrder)
{
    auto& g = uiImageGroups();
    // These have to be ASSERTs: the fixed positions below, such as 632 for the last of 633, would
    // read outside the arrays if a count were smaller.
    ASSERT_EQ (g.tipsPageCount, 4);
    ASSERT_EQ (g.interfaceImageCount, 633);
    ASSERT_EQ (g.textToolImageCount, 19);

    EXPECT_STREQ (g.tipsPages[0].name, "wizard-lum-1");
    EXPECT_STREQ (g.tipsPages[3].name, "wizard-lum-4");
    EXPECT_STREQ (g.interfaceImages[0].name, "activity-window");
    EXPECT_STREQ (g.interfaceImages[632].name, "ui_divider-line");
    EXPECT_STREQ (g.textToolImages[0].name, "align_center");
    EXPECT_STREQ (g.textToolImages[18].name, "tool_text_wrap");

    const auto& all = UiImageTable::allEntries();
    // The groups follow one another: tips pages at 0 to 3, interface images at 4 to 636 and text
    // tool images at 637 to 655. Spinners and named resources are not part of the 656.
    ASSERT_EQ (all.size(), (size_t) (4 + 633 + 19));
    EXPECT_STREQ (all[4].name, "activity-window");
    EXPECT_STREQ (all[4 + 633].name, "align_center");

    std::set<std::string> names;
    // insert reports false for a name already in the set. A name used twice, even in two different
    // groups, would make a lookup by name ambiguous.
    for (auto& e : all)
        EXPECT_TRUE (names.insert (e.name).second) << "twice: " << e.name;
}

TEST_F (UiImageTableTest, EveryEntryDecodesAndIsPngExceptTheTwoSegmentButtons)
{
    const unsigned char jpegStart[] = { 0xff, 0xd8, 0xff };

    for (auto& e : UiImageTable::allEntries())
    {
        const juce::String name (e.name);
        // These two are stored as JPEG, so they can have no transparency, and the PNG signature
        // would be wrong for them.
        if (name == "segment-button" || name == "segment-button-pressed")
            EXPECT_TRUE (startsWith (e, jpegStart, 3)) << e.name;
        else
            EXPECT_TRUE (startsWith (e, pngSignature, 8)) << e.name;

        const auto image = UiImageTable::getImage (name);
        ASSERT_TRUE (image.isValid()) << e.name;
        EXPECT_GT (image.getWidth(), 0) << e.name;
        EXPECT_GT (image.getHeight(), 0) << e.name;
    }
}

TEST_F (UiImageTableTest, ImagesHaveTheSizesTheirWidgetsGive)
{
    struct Size { const char* name; int width, height; };
    const Size sizes[] = {
        { "wizard-lum-1", 1360, 954 }, { "wizard-lum-4", 1360, 954 },
        { "activity-window2", 472, 338 }, { "activity-window_small", 190, 104 },
        { "bar_top-shadow", 82, 16 }, { "Button_Cyan_Left", 12, 54 }, { "Button_Cyan_Center_Active", 12, 54 },
        { "check_box_square_active", 32, 32 }, { "check_box_square_inactive", 32, 32 },
        { "butn_blk-dialog-long", 386, 62 }, { "butn_blk-dialog-r", 194, 62 }, { "butn_blu-dialog-r", 194, 62 },
        { "butn_blu-dialog-r-down", 194, 62 }, { "butn_iphone-dialog", 194, 62 }, { "butn_iphone-dialog-down", 194, 62 },
        { "drag-image-here", 273, 273 }, { "drag-image-here_smaller", 100, 100 }, { "ImageListBorder", 108, 108 },
        { "icon_vert_divider", 4, 46 }, { "Notify_Number_Circle", 26, 26 }, { "icon_tab_home", 48, 48 },
        { "icon_tab_home_down", 48, 48 }, { "shadow-preset", 220, 220 }, { "shadow-image-list", 110, 110 },
        { "Thumbnail_Number-Circle", 60, 59 }, { "tool_arrowL", 60, 60 }, { "tool_arrowR-hover", 60, 60 },
        { "tool_arrowL-down", 60, 60 }, { "ui_butn-bar_preset", 216, 48 }, { "ui_butn-bar_shadowtop", 224, 4 },
        { "ui_butn-bar_shadowbottom", 224, 4 }, { "ui_rpanel-top-left", 52, 54 }, { "ui_rpanel-top-center", 118, 54 },
        { "ui_bpanel-right", 52, 54 }, { "ui_rpanel-bottom-center", 118, 54 }, { "ui_inset-rpanel-top", 446, 54 },
        { "ui_inset-rpanel-center", 446, 54 }, { "breaker-bar_share", 294, 2 }, { "ShareTableButton_Down", 516, 72 },
        { "butn_tool", 102, 60 }, { "butn_tool-down", 102, 60 }, { "ui_slider_thumb_phone", 38, 38 },
        { "seg_small_L_left", 12, 44 }, { "seg_small_center_active", 12, 44 }, { "seg_phone_R_right_active", 12, 54 },
        { "seg_phone_center", 12, 54 },
    };

    // The sizes are those of the decoded pixels. A replacement image with other dimensions fails
    // here even if it decodes well.
    for (auto& s : sizes)
    {
        const auto image = UiImageTable::getImage (s.name);
        ASSERT_TRUE (image.isValid()) << s.name;
        EXPECT_EQ (image.getWidth(), s.width) << s.name;
        EXPECT_EQ (image.getHeight(), s.height) << s.name;
    }

    // Spinners have no place in the name table, so they are fetched by their own functions and
    // checked apart from the list above.
    for (auto& spinner : { UiSpinnerImages::getTurningImage(), UiSpinnerImages::getStillImage() })
    {
        ASSERT_TRUE (spinner.isValid());
        EXPECT_EQ (spinner.getWidth(), 130);
        EXPECT_EQ (spinner.getHeight(), 130);
        EXPECT_TRUE (spinner.hasAlphaChannel());
    }
}

TEST_F (UiImageTableTest, NamesAreExactAndCaseSensitive)
{
    // Spaces and dots inside a name are part of it, even where they look like slips. Tidying up
    // such a name in the table would break its lookup.
    EXPECT_NE (UiImageTable::find ("icon_tab_selection 2"), nullptr);
    EXPECT_NE (UiImageTable::find ("icon_tab_spotlight _active"), nullptr);
    EXPECT_NE (UiImageTable::find ("crop-circle-l.l"), nullptr);
    EXPECT_NE (UiImageTable::find ("crop-circle-u.r"), nullptr);
    EXPECT_EQ (UiImageTable::find ("Crop-circle-l.l"), nullptr);
    EXPECT_EQ (UiImageTable::find ("icon_tab_selection2"), nullptr);
    EXPECT_EQ (UiImageTable::find ("BUTN_TOOL"), nullptr);
    // A trailing space is not trimmed away, so this is a different name.
    EXPECT_EQ (UiImageTable::find ("butn_tool "), nullptr);
    EXPECT_EQ (UiImageTable::find (""), nullptr);
    EXPECT_EQ (UiImageTable::find ("no such image"), nullptr);
    // An unknown name gives a null image, which callers can test for, and no substitute picture.
    EXPECT_TRUE (UiImageTable::getImage ("no such image").isNull());

    // Decoded once: a second lookup gives the cached image.
    EXPECT_EQ (UiImageTable::getImage ("butn_tool").getPixelData(), UiImageTable::getImage ("butn_tool").getPixelData());
}

TEST_F (UiImageTableTest, NamedResources)
{
    // Starting from -1 shows that the call itself sets the size, also where it has to report 0 for
    // a name it does not know.
    int size = -1;
    auto* icon = static_cast<const unsigned char*> (getNamedResource ("icon_png", size));
    ASSERT_NE (icon, nullptr);
    ASSERT_GT (size, 8);
    EXPECT_EQ (std::memcmp (icon, pngSignature, 8), 0);
    const auto decoded = juce::ImageFileFormat::loadFrom (icon, (size_t) size);
    EXPECT_EQ (decoded.getWidth(), 1024);
    EXPECT_EQ (decoded.getHeight(), 1024);

    size = -1;
    auto* plist = static_cast<const char*> (getNamedResource ("entitlements_plist", size));
    ASSERT_NE (plist, nullptr);
    // The text is built from the reported size, so the data need not end in a zero byte.
    const juce::String text (plist, (size_t) size);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_NE (juce::parseXML (text), nullptr);

    for (auto* name : { "license_txt", "credits_txt", "shortcuts_txt" })
    {
        size = -1;
        EXPECT_NE (getNamedResource (name, size), nullptr) << name;
        EXPECT_GT (size, 0) << name;
    }

    // Anything else: null with size 0. "icon_pnh" is one step from the icon's
    // hash; "icon_png " and "Icon_png" differ only slightly.
    for (auto* name : { (const char*) nullptr, "", "icon_pnh", "Icon_png", "icon_png ", "icon", "butn_tool" })
    {
        size = -1;
        // "butn_tool" is a valid image name, yet it is refused here because images and named
        // resources are looked up separately. The null name must be refused too, and needs its own
        // text in the message because it cannot be printed.
        EXPECT_EQ (getNamedResource (name, size), nullptr) << (name != nullptr ? name : "(null)");
        EXPECT_EQ (size, 0);
    }
}

// The style strip's delete mode tells the user to look for blue icons on the
// thumbnails: the badge's disc, round its white cross, is blue.
TEST_F (UiImageTableTest, ThumbnailDeleteBadgeIsBlue)
{
    const auto badge = UiImageTable::getImage ("butn_close");
    ASSERT_TRUE (badge.isValid());

    // Despite its name, red counts every strongly coloured pixel whose hue lies outside the blue
    // range, so green or yellow would fail as well.
    int blue = 0, red = 0;

    for (int y = 0; y < badge.getHeight(); ++y)
        for (int x = 0; x < badge.getWidth(); ++x)
        {
            const auto c = badge.getPixelAt (x, y);

            // This leaves out the soft edges, which are partly transparent, and the white cross,
            // which has hardly any saturation.
            if (c.getAlpha() < 200 || c.getSaturation() < 0.4f)
                continue;

            // JUCE gives the hue as 0 to 1, so it is scaled to degrees; pure blue, at 240, falls
            // inside the range of 190 to 250.
            const auto hue = c.getHue() * 360.0f;
            (hue > 190.0f && hue < 250.0f ? blue : red)++;
        }

    // A disc that fills its square covers about 79 percent of it, so a quarter leaves ample room
    // for the cross and the edges.
    EXPECT_GT (blue, badge.getWidth() * badge.getHeight() / 4);
    EXPECT_EQ (red, 0);
}

TEST_F (UiImageTableTest, NameWithTheIconsHashButAnotherSpellingFindsNothing)
{
    // 31 * 'o' + 'H' == 31 * 'n' + 'g': "icon_poH" has the hash of "icon_png".
    int size = -1;
    // Both pairs of letters come to 3513: 31 x 111 + 72 and 31 x 110 + 103. With equal hashes only
    // a comparison of the names themselves can refuse this one.
    EXPECT_EQ (getNamedResource ("icon_poH", size), nullptr);
    EXPECT_EQ (size, 0);
}

#ifdef LUMIVALE_UI_IMAGE_GENERATOR
TEST_F (UiImageTableTest, GeneratorDrawsTheSameBytesAgain)
{
    // A folder name not yet in use keeps the files of an earlier run from being taken for this
    // one's.
    const auto folder = lumivale::test::scratchFolder().getNonexistentChildFile ("uiimages", "");
    juce::ChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray { LUMIVALE_UI_IMAGE_GENERATOR, folder.getFullPathName() }));
    // This reads until the generator has finished, so the exit code is final and the process
    // cannot stall on a full output pipe.
    generator.readAllProcessOutput();
    ASSERT_EQ (generator.getExitCode(), 0u);

    juce::MemoryBlock regenerated;
    // The blob is read into memory before the folder is deleted on the next line.
    ASSERT_TRUE (folder.getChildFile ("UiImageBlob.bin").loadFileAsData (regenerated));
    folder.deleteRecursively();

    // The embedded bytes, group after group, are the blob the generator writes.
    juce::MemoryBlock embedded;
    auto& g = uiImageGroups();
    // The order of the groups is part of the check: tips pages, interface images, text tool
    // images, spinners, named resources. It has to match the order in which the generator writes
    // them, with nothing between the entries.
    for (auto [entries, count] : { std::pair (g.tipsPages, g.tipsPageCount), std::pair (g.interfaceImages, g.interfaceImageCount),
                                   std::pair (g.textToolImages, g.textToolImageCount), std::pair (g.spinnerImages, g.spinnerImageCount),
                                   std::pair (g.namedResources, g.namedResourceCount) })
        for (int i = 0; i < count; ++i)
            embedded.append (entries[i].data, (size_t) entries[i].size);

    EXPECT_TRUE (regenerated == embedded);
}
#endif
