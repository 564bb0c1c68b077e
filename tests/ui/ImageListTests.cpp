/*
 * Drives a thumbnail picker, its sliding panel and the rows that hold it, using a resource pack
 * written afresh for the tests. Set-up writes the pack and makes it current before a list is
 * built, because the list takes its entries from a category in that pack. The panel's life runs
 * through several stages (slide in, open, slide out, end of modal state, report), and the tests
 * step through them by ticking the animator and calling the timer callbacks themselves. Choices
 * reach the recording callback through the message loop, so pending messages are run before it is
 * read.
 */
#include "UiTestFixture.h"
#include "TestEnvironment.h"
#include "platform/SxResourcePack.h"
#include "resources/ResourcePackWriter.h"
#include "ui/GenericImageList.h"
#include "ui/SxCheckbox.h"
#include "ui/SxDeleteChildrenComponent.h"
#include "ui/SxLabelImageList.h"
#include "ui/SxLabelImageListSlider.h"
#include "ui/SxScroller.h"

using namespace lumivale::test;

namespace
{
    // The pack entries, the lists and the rows share this name; a picker with another category
    // finds no entries.
    const char* const category = "Thumbnail_Test_Overlay";

    juce::MemoryBlock smallPng (juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, 24, 24, true);
        // The temporary Graphics is gone at the end of this statement, so drawing is finished
        // before the image is encoded.
        juce::Graphics (image).fillAll (colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    // Both arrays grow together, so the same position in each belongs to the same report.
    struct RecordingCallback : public GenericImageListCallback
    {
        void imageChosen (GenericImageList* list, int index) override   { lists.add (list); indices.add (index); }
        juce::Array<GenericImageList*> lists;
        juce::Array<int> indices;
    };

    // Eight entries, the last one named like the third but for letter case.
    class ImageListTest : public UiTest
    {
    protected:
        void SetUp() override
        {
            // The base set-up comes first because the settings and the column below need the app
            // it provides.
            UiTest::SetUp();

            ResourcePackWriter writer;
            const char* names[] = { "Overlay_01.png", "Overlay_02.png", "Overlay_03.png", "Overlay_04.png",
                                    "Overlay_05.png", "Overlay_06.png", "Overlay_07.png", "more/OVERLAY_03.png" };

            for (int i = 0; i < 8; ++i)
                writer.addEntry (category, names[i], smallPng (juce::Colour::fromHSV ((float) i / 8.0f, 0.6f, 0.8f, 1.0f)));

            packFile = scratchFolder().getChildFile ("imagelist-test.bin");
            ASSERT_TRUE (writer.writeTo (packFile));
            resourcepack::setPackFile (packFile);

            // Choices such as shouldCloseImageList are stored here; without the clearing, one
            // test's choice would carry over into the next.
            settings().clear();

            // Deletes the rows put in it, as the real column does.
            column = new SxDeleteChildrenComponent();
            column->setComponentID ("effectControlComponent");
            app->addAndMakeVisible (column);
            // 544 + 256 = 800, so the column ends where the tests expect the workspace's right
            // edge before it is resized.
            column->setBounds (544, 33, 256, 500);
        }

        void TearDown() override
        {
            UiTest::TearDown();
            // The pack is switched back to an empty file before the real one is deleted, so it no
            // longer names a file that is gone.
            resourcepack::setPackFile (juce::File());
            packFile.deleteFile();
        }

        juce::PropertiesFile& settings()   { return *app->getSettings()->getUserSettings(); }

        // Sets up a picker the way an owner does and builds it last, since build() lays out the
        // grid from the category and the column count. The tests reach the same picker through the
        // returned reference or the list field.
        GenericImageList& makeList()
        {
            list = new GenericImageList (false, false, {}, false);
            list->setPositioner (nullptr);
            list->callback = &callback;
            list->setImageCategory (category);
            list->setBounds (10, 10, 50, 50);
            list->columns = 3;
            list->thumbnailSize = 65;
            list->showsOpenerButton = true;
            list->title = "Artistic Finish";
            app->addAndMakeVisible (list);
            list->build();
            return *list;
        }

        // Lets the slide run to its end on the animator's own clock.
        void finishSlide (GenericImageList& l)
        {
            auto& animator = l.getAnimator();
            juce::uint32 now = 0;
            animator.clock = [&now] { return now; };

            // Each pass moves the clock on by 10 ms and then ticks, up to 400 ms in all; the loop
            // ends early once the panel has come to rest.
            for (int i = 0; i < 40 && animator.isAnimating (l.getContainer()); ++i)
            {
                now += 10;
                animator.timerCallback();
            }
        }

        juce::File packFile;
        juce::Component* column = nullptr;
        GenericImageList* list = nullptr;
        RecordingCallback callback;
    };
}

TEST_F (ImageListTest, GridFollowsTheScrollerWidth)
{
    auto& l = makeList();
    EXPECT_EQ (l.getEntryNames().size(), 8);
    EXPECT_EQ (l.getEntryNames()[7], juce::String ("OVERLAY_03"));

    ASSERT_NE (l.getScroller(), nullptr);
    EXPECT_EQ (l.getContainer()->getWidth(), 306);
    EXPECT_EQ (l.getScroller()->getWidth(), 254);
    EXPECT_EQ (l.thumbnailSize, 67) << "the owner's 65 does not survive the build";
    // Three thumbnails of 67 leave 254 - 201 = 53 pixels for four gaps, which is 13 each after
    // rounding down.
    EXPECT_EQ (l.getGap(), 13);

    const auto& thumbnails = l.getThumbnails();
    ASSERT_EQ (thumbnails.size(), 8);
    // Columns and rows both advance by 67 + 13 = 80. The third column is at 13 + 160 = 173, and
    // the rows start at 5, 85 and 165.
    EXPECT_EQ (thumbnails[0]->getBounds(), juce::Rectangle<int> (13, 5, 67, 67));
    EXPECT_EQ (thumbnails[2]->getBounds(), juce::Rectangle<int> (173, 5, 67, 67));
    EXPECT_EQ (thumbnails[3]->getBounds(), juce::Rectangle<int> (13, 85, 67, 67));
    EXPECT_EQ (thumbnails[6]->getY(), 165);
    EXPECT_EQ (l.getContainer()->getParentComponent(), nullptr) << "the panel waits detached";
    EXPECT_EQ (l.openerButton->getName(), juce::String ("ImageButtonClosed"));
}

TEST_F (ImageListTest, SelectingScrollsTheSavedViewToItsRow)
{
    auto& l = makeList();
    struct Case { int index; int view; };

    // With three columns, index 1 is in row 0, index 4 in row 1 and index 6 in row 2. Row 1 saves
    // its own top, 85, while the last row saves 65, well short of its top at 165.
    for (auto c : { Case { 1, 0 }, Case { 4, 85 }, Case { 6, 65 } })
    {
        l.selectImageIndex (c.index);
        EXPECT_EQ (l.getSavedViewPosition(), juce::Point<int> (0, c.view)) << c.index;
        // The frame starts three pixels up and left of its thumbnail: index 4 sits at (93, 85), so
        // its frame is at (90, 82).
        EXPECT_EQ (l.getSelectionFrame()->getPosition(), l.getThumbnails()[c.index]->getPosition() - juce::Point<int> (3, 3));
    }

    l.selectImageIndex (40);
    EXPECT_EQ (l.selectedIndex, 7) << "clamped to the category";
    l.selectImageIndex (-2);
    EXPECT_EQ (l.selectedIndex, 0);
}

TEST_F (ImageListTest, SelectingByNameDropsFoldersAndExtensionAndTakesTheLastMatch)
{
    auto& l = makeList();
    l.selectImageByName ("folder/overlay_05.jpg");
    EXPECT_EQ (l.selectedIndex, 4);
    // Indices 2 and 7 both match when case is ignored, and the later one wins.
    l.selectImageByName ("Overlay_03");
    EXPECT_EQ (l.selectedIndex, 7);
    // An unknown name goes back to the first entry; it does not keep the 7 chosen just before.
    l.selectImageByName ("nothing like it");
    EXPECT_EQ (l.selectedIndex, 0);
}

TEST_F (ImageListTest, OpensBesideTheColumnAndAChoiceClosesThenReports)
{
    showInWindow();
    auto& l = makeList();

    click (*l.openerButton, { 25, 25 });
    auto* container = l.getContainer();
    ASSERT_EQ (container->getParentComponent(), app.get());
    EXPECT_TRUE (l.isOpen());
    EXPECT_TRUE (container->isCurrentlyModal());
    EXPECT_EQ (l.openerButton->getName(), juce::String ("ImageButtonOpened"));

    click (*l.openerButton, { 25, 25 });
    EXPECT_TRUE (l.isOpen()) << "a click while it slides is ignored";

    finishSlide (l);
    EXPECT_EQ (container->getX(), 800 - 256);
    // The timer that follows the slide is fired by hand. The resize then moves the panel from 544
    // to 644.
    l.timerCallback (GenericImageList::openTimer);
    app->setSize (900, 600);
    EXPECT_EQ (container->getX(), 900 - 256) << "the open panel follows the workspace's edge";
    EXPECT_EQ (container->getHeight(), 500);

    auto* thumbnail = l.getThumbnails()[5];
    click (*thumbnail, { 30, 30 });
    // The list counts as closed as soon as the choice is made, although the panel is still sliding
    // and no report has been sent.
    EXPECT_FALSE (l.isOpen());
    EXPECT_TRUE (callback.indices.isEmpty()) << "told once the panel has slid out";

    // The order matters: the slide has to finish, then the two timers detach the panel and end its
    // modal state, and the report comes after both.
    finishSlide (l);
    l.timerCallback (GenericImageList::closedTimer);
    l.timerCallback (GenericImageList::endModalTimer);
    EXPECT_EQ (container->getParentComponent(), nullptr);
    EXPECT_FALSE (container->isCurrentlyModal());

    l.timerCallback (GenericImageList::reportTimer);
    runPendingMessages();
    EXPECT_EQ (callback.indices, juce::Array<int> ({ 5 }));
    EXPECT_EQ (callback.lists[0], &l);
}

TEST_F (ImageListTest, WithoutAutoCloseEveryChoiceIsReportedAndThePanelStays)
{
    showInWindow();
    auto& l = makeList();
    l.toggleOpen();
    finishSlide (l);

    auto* checkbox = l.getAutoCloseCheckbox();
    ASSERT_TRUE (checkbox->isChecked());
    click (*checkbox, { 5, 7 });
    // The default of true makes this fail if the click stored nothing.
    EXPECT_FALSE (settings().getBoolValue ("shouldCloseImageList", true));

    click (*l.getThumbnails()[1], { 30, 30 });
    // Messages are run after each click so that the first choice is delivered before the second is
    // made.
    runPendingMessages();
    click (*l.getThumbnails()[3], { 30, 30 });
    runPendingMessages();

    EXPECT_EQ (callback.indices, juce::Array<int> ({ 1, 3 }));
    EXPECT_TRUE (l.isOpen());

    // The key goes straight to the handler, with the panel as its source; true means the key was
    // used up.
    EXPECT_TRUE (l.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), l.getContainer()));
    EXPECT_FALSE (l.isOpen()) << "Escape closes like the Close button";
}

TEST_F (ImageListTest, AClickBesideTheOpenPanelClosesIt)
{
    showInWindow();
    auto& l = makeList();
    l.toggleOpen();
    finishSlide (l);

    // The point lies left of the panel, which starts at 544. The closing happens in the check
    // after the release.
    press (*app, { 100, 500 });
    release (*app, { 100, 500 });
    sx::checkBlockedPressReleased();
    EXPECT_FALSE (l.isOpen());
}

TEST_F (ImageListTest, AnEmptyCategoryBuildsAnEmptyGrid)
{
    auto* empty = new GenericImageList (false, false, {}, false);
    app->addAndMakeVisible (empty);
    empty->setImageCategory ("No_Such_Category");
    empty->showsOpenerButton = true;
    empty->setBounds (0, 0, 50, 50);
    empty->build();
    // With no entries there is nothing to clamp to, yet both calls must return normally and leave
    // the index at 0.
    empty->selectImageIndex (3);
    empty->selectImageByName ("anything");

    EXPECT_EQ (empty->selectedIndex, 0);
    EXPECT_TRUE (empty->getThumbnails().isEmpty());
}

TEST_F (ImageListTest, RowsPlaceTheirPickerAndABareSliderRowHasNone)
{
    auto* row = new SxLabelImageList ("paperBackgroundImageList", "Paper Background", category, "Paper", false, false,
                                      "0, 0, left + parent.width, top + parent.height", true, true);
    column->addAndMakeVisible (row);
    // The position text asks for the parent's full size, 256 by 500, but the row keeps a height of
    // 60.
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 256, 60));
    // The picker starts at 201 and is 50 wide, which leaves 5 pixels free at the right edge.
    EXPECT_EQ (row->getPicker().getBounds(), juce::Rectangle<int> (256 - 55, 10, 50, 50));
    EXPECT_EQ (row->getPicker().getName(), juce::String ("paperBackgroundImageList"));
    row->selectImageByName ("overlay_02");
    EXPECT_EQ (row->getPicker().selectedIndex, 1);

    auto* edge = new SxLabelImageListSlider ("edgeSlider", nullptr, "Edge Blend", category, "Edges", false, false, {},
                                             true, true, false);
    column->addAndMakeVisible (edge);
    ASSERT_NE (edge->getPicker(), nullptr);
    // The slider runs from 5 to 5 + 196 = 201, the column where the picker begins in the row
    // above.
    EXPECT_EQ (edge->getSlider().getBounds(), juce::Rectangle<int> (5, 18, 256 - 60, 34));

    auto* bare = new SxLabelImageListSlider ("bare", nullptr, {}, category, "x", false, false, {}, true, true, false);
    column->addAndMakeVisible (bare);
    EXPECT_EQ (bare->getPicker(), nullptr);
    // Selecting by name on a row without a picker must simply return; reaching the end of the test
    // is the check.
    bare->selectImageByName ("Overlay_01");
}
