/*
 * Runs the news controller against a local HTTP server and checks what it offers, what it keeps on
 * disk and what it reports to its callback. A test serves items and a list of their addresses,
 * calls startRun() for one application run, then compares the items, the cached files and the
 * recorded counts. A second startRun() makes a new controller, so only the files on disk link the
 * two runs. Request counts on the server tell whether something came from the cache or over the
 * network.
 */
#include "OnlineTestSupport.h"
#include "foundation/SxPropertySet.h"
#include "online/SxNewsController.h"
#include "online/SxNewsObject.h"
#include "online/SxNewsPopoverComboBox.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxImageButton.h"

using namespace lumivale::test;

namespace
{
    // Fixture for the news tests. It serves one picture that the items of serveItem() share, so
    // the request count of that picture adds up over all of them.
    class NewsTest : public OnlineTest
    {
    protected:
        void SetUp() override
        {
            OnlineTest::SetUp();
            server.serve ("/pictures/news.png", makePng (75, 25));
        }

        void TearDown() override
        {
            // The controller goes first, since it holds the address of recorder and may still be
            // talking to the server that the base class looks after.
            controller.reset();
            OnlineTest::TearDown();
        }

        // One item on the server; its address names it by number.
        juce::String serveItem (int number, int identifier, const juce::String& blacklist = {}, const juce::String& whitelist = {})
        {
            // number forms the path and the link, identifier goes into the property set; the tests
            // here pass the same value for both. Serving an item does not list it: the controller
            // learns of it through serveList() with lineFor(number).
            SxPropertySet item;
            item.setValue ("newsID", juce::String (identifier));
            item.setValue ("imageURL", server.addressOf ("/pictures/news.png"));
            item.setValue ("navigateToURL", "https://example.com/news/" + juce::String (number));
            item.setValue ("blacklistString", blacklist);
            item.setValue ("whitelistString", whitelist);
            const auto path = "/news_inapp/" + juce::String (number) + ".news";
            server.serve (path, item.toXmlString());
            return path;
        }

        void serveList (const juce::String& text, int status = 200)
        {
            server.serve (listPath, text, status);
        }

        juce::String lineFor (int number)  { return server.addressOf ("/news_inapp/" + juce::String (number) + ".news"); }

        // One run of the application: cache loaded, list downloaded, hand-back done.
        SxNewsController& startRun()
        {
            // The old controller is deleted before the new one exists, so no two work on the cache
            // folder at once. Clearing the counts makes recorder.counts hold the reports of this
            // run alone.
            controller.reset();
            recorder.counts.clear();
            controller = std::make_unique<SxNewsController>();
            controller->callback = &recorder;
            // The address has to be set before the download starts, or the run would not ask the
            // local server.
            controller->setServerAddress (server.getAddress());
            controller->startNewsDownload();

            controller->waitForDownload();

            // The test blocks in waitForDownload() instead of running the message loop, so the
            // hand-back may still be queued when the download ends. Running it here makes the
            // results ready when startRun() returns.
            if (controller->isUpdatePending())
                controller->handleUpdateNowIfNeeded();

            return *controller;
        }

        juce::Array<int> itemIdentifiers() const
        {
            juce::Array<int> identifiers;

            for (int i = 0; i < controller->getNumItems(); ++i)
                identifiers.add (controller->getItem (i)->getIdentifier());

            return identifiers;
        }

        static juce::StringArray cachedFiles()
        {
            juce::StringArray names;

            for (const auto& file : SxNewsController::getNewsFolder().findChildFiles (juce::File::findFiles, false, "*.newsObject"))
                names.add (file.getFileName());

            // The order from findChildFiles() is not fixed. Sorting as text gives "12", "3", "7",
            // which is why the expected file lists differ from the numeric order of the items.
            names.sort (false);
            return names;
        }

        const juce::String listPath { "/news_inapp/desktop.newslist" };
        std::unique_ptr<SxNewsController> controller;
    };
}

TEST_F (NewsTest, ItemsAreDownloadedCachedAndOfferedNewestFirst)
{
    serveItem (3, 3);
    serveItem (12, 12);
    serveItem (7, 7);
    // The lines end in a blank line, CR LF and a lone CR, so the parser has to take each of them
    // and skip empty lines. The order 3, 12, 7 is neither rising nor falling, so the sorted result
    // cannot come from the list itself.
    serveList (lineFor (3) + "\n\n" + lineFor (12) + "\r\n" + lineFor (7) + "\r");

    startRun();

    // Newest means the highest number, compared as a number: as text, 12 would come after 7 and 3.
    EXPECT_EQ (itemIdentifiers(), juce::Array<int> ({ 12, 7, 3 }));
    EXPECT_EQ (cachedFiles(), juce::StringArray ({ "12.newsObject", "3.newsObject", "7.newsObject" }));
    ASSERT_EQ (recorder.counts.size(), 1);
    // x is the number of items offered, y the number not yet viewed. Nothing has been viewed here,
    // so both are 3.
    EXPECT_EQ (recorder.counts[0], juce::Point<int> (3, 3));
    EXPECT_EQ (controller->getItem (0)->getPicture().getWidth(), 75);
}

TEST_F (NewsTest, CachedItemsAreNotDownloadedAgainAndKeepTheirPictures)
{
    serveItem (5, 5);
    serveList (lineFor (5));
    startRun();
    ASSERT_EQ (server.requestsFor ("/news_inapp/5.news"), 1);

    // The picture now answers 404, so the second run can show it only from the cached copy. The
    // server keeps its counters across runs, so a count still at 1 means that no new request was
    // made.
    server.remove ("/pictures/news.png");
    startRun();

    EXPECT_EQ (server.requestsFor ("/news_inapp/5.news"), 1);
    EXPECT_EQ (server.requestsFor ("/pictures/news.png"), 1);
    ASSERT_EQ (controller->getNumItems(), 1);
    EXPECT_EQ (controller->getItem (0)->getPicture().getHeight(), 25);
    EXPECT_EQ (controller->getItem (0)->getLink(), "https://example.com/news/5");
}

// The cache is a copy of the server's: it lives in the cache folder, and the
// one earlier versions kept with the settings is dropped at the first start.
TEST_F (NewsTest, TheCacheLivesInTheCacheFolderAndTheOldOneIsDropped)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto oldCache = home.getChildFile (".config/Lumivale/News");
    ASSERT_TRUE (oldCache.createDirectory());
    ASSERT_TRUE (oldCache.getChildFile ("4.newsObject").replaceWithText ("<plist/>"));
    // A settings file beside the old cache, to show that the News folder alone is removed and not
    // the folder around it.
    ASSERT_TRUE (home.getChildFile (".config/Lumivale/keep.plist").replaceWithText ("settings"));
    serveItem (5, 5);
    serveList (lineFor (5));

    startRun();

    EXPECT_EQ (SxNewsController::getNewsFolder(), home.getChildFile (".cache/Lumivale/News"));
    EXPECT_EQ (cachedFiles(), juce::StringArray ({ "5.newsObject" }));
    EXPECT_FALSE (oldCache.exists());
    EXPECT_TRUE (home.getChildFile (".config/Lumivale/keep.plist").existsAsFile());
}

TEST_F (NewsTest, ItemsTheListDropsLeaveTheCache)
{
    serveItem (1, 1);
    serveItem (2, 2);
    serveList (lineFor (1) + "\n" + lineFor (2));
    startRun();
    ASSERT_EQ (cachedFiles().size(), 2);

    // Item 1 is still served at its address; being absent from the list is enough to remove it
    // from the cache.
    serveList (lineFor (2));
    startRun();

    EXPECT_EQ (cachedFiles(), juce::StringArray ({ "2.newsObject" }));
    EXPECT_EQ (itemIdentifiers(), juce::Array<int> ({ 2 }));
}

TEST_F (NewsTest, WithoutTheListTheCacheEmptiesAndViewedFlagsOutlastIt)
{
    serveItem (4, 4);
    serveItem (6, 6);
    serveList (lineFor (4) + "\n" + lineFor (6));
    startRun();
    // A viewed flag is the item's name with "Viewed" after it. The flags live in a file of their
    // own, so emptying the cache does not lose them.
    onlinecontent::setFlags (SxNewsController::getViewedFlagsFile(), { "4Viewed" });

    // Both a missing list and an oversized one count as no list. 300 * 1024 / 40 gives 7680
    // repeats of a line of about 40 characters, so the second text comes to roughly 300 KB
    // although each of its lines is valid.
    const std::pair<juce::String, int> brokenLists[] = {
        { "", 404 },
        { juce::String::repeatedString (lineFor (4) + "\n", 300 * 1024 / 40), 200 },   // larger than any list
    };

    for (const auto& [list, status] : brokenLists)
    {
        serveList (list, status);
        startRun();
        EXPECT_TRUE (cachedFiles().isEmpty());
        EXPECT_EQ (controller->getNumItems(), 0);
        ASSERT_EQ (recorder.counts.size(), 1);
        EXPECT_EQ (recorder.counts[0], juce::Point<int>()) << "the news button stays hidden";
    }

    // Both items are downloaded again, and item 4 is still marked as viewed: two offered, one
    // unread.
    serveList (lineFor (4) + "\n" + lineFor (6));
    startRun();
    EXPECT_EQ (recorder.counts[0], juce::Point<int> (2, 1));
}

TEST_F (NewsTest, BrokenItemsAreDropped)
{
    serveItem (1, 1);
    server.serve ("/news_inapp/2.news", "<plist><dict><key>newsID");
    server.serve ("/news_inapp/3.news", "<plist><dict><key>newsID</key><string>3</string>"
                                        "<key>imageURL</key><string>" + server.addressOf ("/pictures/huge.png")
                                        + "</string></dict></plist>");
    // Each bad item fails in its own way: 2 is cut-off XML, 3 names this picture of 9 MB of zero
    // bytes, and 9 is listed but not served. None of them may take item 1 down with it.
    juce::MemoryBlock huge (9 * 1024 * 1024, true);
    server.serve ("/pictures/huge.png", huge);
    serveList (lineFor (1) + "\n" + lineFor (2) + "\n" + lineFor (3) + "\n" + lineFor (9));

    startRun();

    EXPECT_EQ (itemIdentifiers(), juce::Array<int> ({ 1 }));
    EXPECT_EQ (cachedFiles(), juce::StringArray ({ "1.newsObject" }));
}

TEST_F (NewsTest, BlackAndWhitelistsChooseTheProductsThatSeeAnItem)
{
    // The test product's bundle identifier is "com.Korvane.BrightwellMac".
    struct Case { const char* blacklist; const char* whitelist; bool offered; };
    // An entry matches when it occurs anywhere in the bundle identifier, ignoring case and the
    // space after a comma: "korvane.bright" is found in "com.Korvane.BrightwellMac". One matching
    // blacklist entry hides the item, while a whitelist that has entries needs a match to show it.
    // In "a,,b" both letters occur in the identifier.
    const Case cases[] = {
        { "", "", true },
        { "otherapp", "", true },
        { "otherapp, BrightWell", "", false },
        { "a,,b", "", false },
        { "", "otherapp", false },
        { "", "otherapp, korvane.bright", true },
    };

    juce::String list;

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        // The cases share one list and one run. Case i becomes item i + 1, which leads the check
        // below back to its row.
        serveItem (i + 1, i + 1, cases[i].blacklist, cases[i].whitelist);
        list << lineFor (i + 1) << "\n";
    }

    serveList (list);
    startRun();

    for (int i = 0; i < (int) std::size (cases); ++i)
        EXPECT_EQ (itemIdentifiers().contains (i + 1), cases[i].offered) << cases[i].blacklist << " / " << cases[i].whitelist;
}

TEST_F (NewsTest, ACachedItemNowBlacklistedStaysOnDiskButIsNotOffered)
{
    serveItem (8, 8);
    serveList (lineFor (8));
    startRun();

    // The blacklist is written into the cached file, because a cached item is not fetched again
    // and a change on the server would go unseen. It shows that the lists are applied when items
    // are offered, not just when they are downloaded.
    const auto file = SxNewsController::getNewsFolder().getChildFile ("8.newsObject");
    SxPropertySet set;
    ASSERT_TRUE (onlinecontent::readPropertySetFile (file, set));
    set.setValue ("blacklistString", "brightwell");
    onlinecontent::writePropertySetFile (file, set);

    startRun();

    EXPECT_EQ (controller->getNumItems(), 0);
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (NewsTest, TheBadgeCountsUnreadItemsUntilThePopoverOpens)
{
    showInWindow();
    serveItem (1, 1);
    serveItem (2, 2);
    serveItem (3, 3);
    serveList (lineFor (1) + "\n" + lineFor (2) + "\n" + lineFor (3));
    // "2Viewed" takes one of the three items off the unread count. "otherViewed" belongs to no
    // item here: it must not lower the count and must still be there after the popover has written
    // its flags.
    onlinecontent::setFlags (SxNewsController::getViewedFlagsFile(), { "2Viewed", "otherViewed" });
    startRun();
    EXPECT_EQ (recorder.counts.getLast(), juce::Point<int> (3, 2));

    juce::TextButton newsButton ("newsButton");
    app->addAndMakeVisible (newsButton);
    newsButton.setBounds (566, 1, 50, 30);

    controller->controlChanged (&newsButton);
    auto* popover = controller->getOpenPopover();
    ASSERT_NE (popover, nullptr);
    EXPECT_EQ (popover->getNumItems(), 3);

    SxPropertySet flags;
    onlinecontent::readPropertySetFile (SxNewsController::getViewedFlagsFile(), flags);

    // The flags are read while the popover is still open, so opening it is what marks the items as
    // viewed. Flags set earlier are kept.
    for (auto* key : { "1Viewed", "2Viewed", "3Viewed", "otherViewed" })
        EXPECT_TRUE (flags.getBoolValue (key, false)) << key;

    popover->getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // Closing ends in queued messages; without running them the last count would not be in yet and
    // the popover would still be reported as open.
    runPendingMessages();
    EXPECT_EQ (recorder.counts.getLast(), juce::Point<int> (3, 0));
    EXPECT_EQ (controller->getOpenPopover(), nullptr);

    // The next run counts nothing unread.
    startRun();
    EXPECT_EQ (recorder.counts.getLast(), juce::Point<int> (3, 0));
}

TEST_F (NewsTest, ChoosingARowOpensThatItemsLink)
{
    showInWindow();
    serveItem (10, 10);
    serveItem (20, 20);
    serveList (lineFor (10) + "\n" + lineFor (20));
    startRun();

    juce::TextButton newsButton ("newsButton"), otherButton ("productsButton");
    app->addAndMakeVisible (newsButton);
    newsButton.setBounds (566, 1, 50, 30);

    controller->controlChanged (&otherButton);
    EXPECT_EQ (controller->getOpenPopover(), nullptr) << "only the news button opens the news";

    controller->controlChanged (&newsButton);
    ASSERT_NE (controller->getOpenPopover(), nullptr);
    // Rows follow the newest-first order, so row 0 is item 20 and row 1 is item 10, although the
    // list names 10 first.
    controller->getOpenPopover()->buttonClicked (controller->getOpenPopover()->getRowButton (1));
    runPendingMessages();

    EXPECT_EQ (recorder.opened, juce::StringArray ("https://example.com/news/10"));
    EXPECT_EQ (recorder.counts.getLast(), juce::Point<int> (2, 0));
}

TEST_F (NewsTest, NamesComeFromTheLastSegmentOfTheAddress)
{
    struct Case { const char* address; const char* name; int number; };
    // The name is the last segment without its final extension, so "42-spring.v2.news" keeps
    // ".v2", and a closing slash is ignored. The number is read from the start of the name, sign
    // included, and is 0 when there is none. ".." turns into "_", which cannot stand for the
    // parent folder when used as a file name.
    const Case cases[] = {
        { "https://h/news_inapp/17.news", "17", 17 },
        { "https://h/news_inapp/17.news/", "17", 17 },
        { "https://h/a/42-spring.v2.news", "42-spring.v2", 42 },
        { "https://h/a/winter", "winter", 0 },
        { "https://h/a/..", "_", 0 },
        { "https://h/a/-3.news", "-3", -3 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (SxNewsObject::nameOf (c.address), c.name) << c.address;
        EXPECT_EQ (SxNewsObject::numericNameOf (c.address), c.number) << c.address;
    }
}

// A quit deletes the controller while a picture trickles in: the download is
// cancelled, not read to its end (about a minute at this pace).
TEST_F (NewsTest, DeletingTheControllerCancelsASlowDownload)
{
    // Built by hand because serveItem() would point to the picture that is sent at once.
    SxPropertySet item;
    item.setValue ("newsID", "8");
    item.setValue ("imageURL", server.addressOf ("/pictures/slow.png"));
    server.serve ("/news_inapp/8.news", item.toXmlString());
    // 18000 bytes at 30 per step make 600 steps of 100 ms, or 60 seconds. The download cannot end
    // by itself while the test runs its checks.
    server.serveSlowly ("/pictures/slow.png", juce::MemoryBlock (18000, true), 30, 100);
    serveList (lineFor (8));

    // startRun() is no use here, as it waits for the download to finish.
    controller = std::make_unique<SxNewsController>();
    controller->setServerAddress (server.getAddress());
    controller->startNewsDownload();

    // Waits up to 20 seconds, 400 times 50 ms, for the picture to be asked for. The server counts
    // a request before it sends the body, so from then on the transfer is under way.
    for (int i = 0; i < 400 && server.requestsFor ("/pictures/slow.png") == 0; ++i)
        juce::Thread::sleep (50);

    ASSERT_EQ (server.requestsFor ("/pictures/slow.png"), 1);

    controller.reset();
    // The server counts a body only after its last step. A destructor that waited for the download
    // would find the count at 1.
    EXPECT_EQ (server.wholeBodiesSentFor ("/pictures/slow.png"), 0) << "the download was read to its end";
}
