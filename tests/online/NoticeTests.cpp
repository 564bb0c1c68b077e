/*
 * Checks the notice panel, which shows one offer at a time in a call-out at the products button. A
 * notice comes either from a file remembered on disk or from the feed on the local server, and its
 * identifier goes into a list of seen notices once it is closed. A test writes such files or
 * serves a feed, calls checkAndWait(), and then looks at the call-out, the files and the server's
 * request counts. A second panel from makePanel() stands for the next application run, since only
 * the files on disk carry over to it.
 */
#include "OnlineTestSupport.h"
#include "foundation/SxPropertySet.h"
#include "online/SxAdvertisementClass.h"
#include "online/SxQuenbyNotification.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxComponent.h"
#include "ui/SxImageButton.h"

using namespace lumivale::test;

namespace
{
    // Fixture with a products button for the call-out to point at, a served picture and one panel.
    // The window is not shown by default; tests that expect a call-out call showInWindow() first.
    class NoticeTest : public OnlineTest
    {
    protected:
        void SetUp() override
        {
            OnlineTest::SetUp();
            products = new juce::TextButton ("productsButton");
            app->addAndMakeVisible (products);
            products->setBounds (674, 1, 50, 30);
            server.serve ("/pictures/offer.png", makePng (64, 48));
            panel = makePanel();
        }

        void TearDown() override
        {
            // The panel goes before the base class tears down, as it holds the address of recorder
            // and may have a download running.
            panel.reset();
            OnlineTest::TearDown();
        }

        std::unique_ptr<SxAdvertisementClass> makePanel()
        {
            auto made = std::make_unique<SxAdvertisementClass>();
            made->callback = &recorder;
            made->setServerAddress (server.getAddress());
            return made;
        }

        void serveFeed (const juce::String& identifier, const juce::String& blacklist = {})
        {
            SxPropertySet feed;
            feed.setValue ("notificationID", identifier);
            feed.setValue ("imageURL", server.addressOf ("/pictures/offer.png"));
            feed.setValue ("navigateToURL", "https://example.com/offer");

            // The feed's key is "blacklist", while news items use "blacklistString". It is left
            // out altogether when there is nothing to list.
            if (blacklist.isNotEmpty())
                feed.setValue ("blacklist", blacklist);

            server.serve (feedPath, feed.toXmlString());
        }

        // Checks, and runs the hand-back once the download has ended.
        void checkAndWait (SxAdvertisementClass& target)
        {
            target.checkForNotice();

            // As the test blocks here, the message that hands the result over may still be
            // waiting. It is run by hand, so a call-out that is due is open when this returns.
            target.waitForDownload();

            if (target.isUpdatePending())
                target.handleUpdateNowIfNeeded();
        }

        static juce::String readSeenList()
        {
            return SxAdvertisementClass::getSeenNoticesFile().loadFileAsString();
        }

        static void writeRememberedNotice (const juce::String& identifier, const juce::MemoryBlock& picture)
        {
            SxPropertySet set;
            set.setValue ("notificationID", identifier);
            // toBase64Encoding() writes JUCE's own form, with the size in front and its own
            // alphabet, so the text can be read back only with fromBase64Encoding() and not with a
            // standard Base64 decoder.
            set.setValue ("image", picture.toBase64Encoding());
            set.setValue ("imageURL", {});
            set.setValue ("navigateToURL", "https://example.com/" + identifier);
            // The identifier doubles as the file name, so two notices with the same identifier
            // would overwrite each other.
            onlinecontent::writePropertySetFile (SxAdvertisementClass::getRememberedNoticesFolder()
                                                     .getChildFile (identifier + ".quenbyNotification"), set);
        }

        // A remembered notice whose picture is still to be downloaded from the address.
        static void writeRememberedNoticeToDownload (const juce::String& identifier, const juce::String& pictureAddress)
        {
            SxPropertySet set;
            set.setValue ("notificationID", identifier);
            set.setValue ("image", "");
            set.setValue ("imageURL", pictureAddress);
            onlinecontent::writePropertySetFile (SxAdvertisementClass::getRememberedNoticesFolder()
                                                     .getChildFile (identifier + ".quenbyNotification"), set);
        }

        const juce::String feedPath { "/notify/MacOS.quenbyNotification" };
        juce::TextButton* products = nullptr;
        std::unique_ptr<SxAdvertisementClass> panel;
    };
}

TEST_F (NoticeTest, AFetchedNoticeIsShownOnceAndRecordedWhenClicked)
{
    showInWindow();
    serveFeed ("spring-offer");

    checkAndWait (*panel);
    auto* callOut = panel->getCallOutBox();
    ASSERT_NE (callOut, nullptr);
    EXPECT_TRUE (callOut->isCurrentlyModal());
    // The 64 x 48 picture is enlarged to 512 x 384, and the content is one pixel larger each way:
    // 513 x 385.
    EXPECT_EQ (panel->getContent()->getBounds().getWidth(), 513);
    EXPECT_EQ (panel->getContent()->getBounds().getHeight(), 385);
    EXPECT_EQ (callOut->getParentComponent(), app.get());
    EXPECT_TRUE (callOut->getBounds().getCentreY() > products->getBottom()) << "points at the products button";

    auto* picture = panel->getCurrentNotice()->getPictureButton();
    ASSERT_NE (picture, nullptr);
    // One click has three effects, checked below: the link opens, the call-out closes and the
    // identifier is recorded as seen.
    click (*picture, picture->getLocalBounds().getCentre());
    runPendingMessages();

    EXPECT_EQ (recorder.opened, juce::StringArray ("https://example.com/offer"));
    EXPECT_EQ (panel->getCallOutBox(), nullptr);
    EXPECT_TRUE (onlinecontent::isFlagSet (SxAdvertisementClass::getSeenNoticesFile(), "spring-offer"));

    // The next run finds it seen: no picture is fetched and nothing shows.
    auto nextRun = makePanel();
    checkAndWait (*nextRun);
    EXPECT_EQ (nextRun->getCallOutBox(), nullptr);
    // The counts cover both panels. The feed was asked for twice, as its identifier is known only
    // after reading it, but the picture just once, so the seen list is consulted before the
    // picture is fetched.
    EXPECT_EQ (server.requestsFor ("/pictures/offer.png"), 1);
    EXPECT_EQ (server.requestsFor (feedPath), 2);
}

TEST_F (NoticeTest, EscapeRecordsTheNoticeWithoutOpeningTheLink)
{
    showInWindow();
    serveFeed ("escape-offer");
    checkAndWait (*panel);
    ASSERT_NE (panel->getCallOutBox(), nullptr);

    // No messages are run before the checks, so closing and recording have to be done by the time
    // keyPressed() returns.
    panel->getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

    EXPECT_EQ (panel->getCallOutBox(), nullptr);
    EXPECT_TRUE (recorder.opened.isEmpty());
    EXPECT_TRUE (readSeenList().contains ("escape-offer"));
}

TEST_F (NoticeTest, EarlierRecordedNoticesStayInTheSeenList)
{
    showInWindow();
    // A notice seen in an earlier run. Recording "newer" has to add to the file and not write it
    // anew, or "older" would be shown again.
    onlinecontent::setFlags (SxAdvertisementClass::getSeenNoticesFile(), { "older" });
    serveFeed ("newer");
    checkAndWait (*panel);
    panel->closeNotice();

    EXPECT_TRUE (onlinecontent::isFlagSet (SxAdvertisementClass::getSeenNoticesFile(), "older"));
    EXPECT_TRUE (onlinecontent::isFlagSet (SxAdvertisementClass::getSeenNoticesFile(), "newer"));
}

TEST_F (NoticeTest, ABlacklistedProductFetchesNoPictureAndShowsNothing)
{
    // The test product's bundle identifier is "com.Korvane.BrightwellMac".
    const char* blacklists[] = { "otherapp, BRIGHTWELL", "otherapp,,more", "brightwellmac," };

    // Entries match as parts of the bundle identifier, whatever their case. Neither "otherapp" nor
    // "more" occurs in it, so in the second list it is the gap between the two commas that
    // matches.
    for (auto* blacklist : blacklists)
    {
        SCOPED_TRACE (blacklist);
        serveFeed ("listed", blacklist);
        auto fresh = makePanel();
        checkAndWait (*fresh);
        EXPECT_EQ (fresh->getCallOutBox(), nullptr);
    }

    // The sum over all three panels: the blacklist is applied before the picture is asked for.
    EXPECT_EQ (server.requestsFor ("/pictures/offer.png"), 0);
}

TEST_F (NoticeTest, BrokenOrMissingFeedsShowNothing)
{
    // Well formed and with an identifier, so its size of over 300 KB is the one thing that sets it
    // apart from a feed that could be read.
    const juce::String oversized = "<plist><dict><key>notificationID</key><string>"
                                 + juce::String::repeatedString ("x", 300 * 1024) + "</string></dict></plist>";
    const std::pair<juce::String, int> feeds[] = {
        { "not a property set <<<", 200 },
        { oversized, 200 },
        { "<plist><dict><key>imageURL</key><string>/pictures/offer.png</string></dict></plist>", 200 },   // no identifier
        { "", 404 },
    };

    for (const auto& [feed, status] : feeds)
    {
        // Each round replaces the answer at the same path, and a fresh panel keeps the rounds
        // apart.
        server.serve (feedPath, feed, status);
        auto fresh = makePanel();
        checkAndWait (*fresh);
        EXPECT_EQ (fresh->getCallOutBox(), nullptr) << feed.substring (0, 40);
    }

    // A feed that shows nothing records nothing either; even the file is not created.
    EXPECT_FALSE (SxAdvertisementClass::getSeenNoticesFile().exists());
}

TEST_F (NoticeTest, RememberedNoticesGoFirstOneACheck)
{
    showInWindow();
    writeRememberedNotice ("first", makePng (20, 10, juce::Colours::red));
    writeRememberedNotice ("second", makePng (10, 20, juce::Colours::blue));
    // Which file is listed first is not assumed. The test asks the panel for its own order and
    // expects the last entry to be shown first.
    const auto listed = panel->listRememberedNoticeFiles();
    ASSERT_EQ (listed.size(), 2);
    const auto lastListed = listed[1].getFileNameWithoutExtension();
    const auto otherOne = listed[0].getFileNameWithoutExtension();
    serveFeed ("from-server");

    checkAndWait (*panel);
    ASSERT_NE (panel->getCallOutBox(), nullptr);
    EXPECT_EQ (panel->getCurrentNotice()->getIdentifier(), lastListed);
    // The shown notice's file is gone while the call-out is still open, so it will not come up
    // again even if the application ends now. The other file waits for the next check.
    EXPECT_FALSE (SxAdvertisementClass::getRememberedNoticesFolder().getChildFile (lastListed + ".quenbyNotification").exists());
    EXPECT_TRUE (SxAdvertisementClass::getRememberedNoticesFolder().getChildFile (otherOne + ".quenbyNotification").exists());
    panel->closeNotice();

    checkAndWait (*panel);
    ASSERT_NE (panel->getCallOutBox(), nullptr);
    EXPECT_EQ (panel->getCurrentNotice()->getIdentifier(), otherOne);
    panel->closeNotice();
    // Two checks have passed without a feed request; the server is asked only when no remembered
    // notice is left, which is the third check.
    EXPECT_EQ (server.requestsFor (feedPath), 0);

    checkAndWait (*panel);
    EXPECT_EQ (server.requestsFor (feedPath), 1);
    ASSERT_NE (panel->getCallOutBox(), nullptr);
    EXPECT_EQ (panel->getCurrentNotice()->getIdentifier(), "from-server");
}

TEST_F (NoticeTest, ARememberedNoticeWithoutAPictureDownloadsIt)
{
    showInWindow();
    // Its "image" entry holds no picture, so the panel has to fetch one from "imageURL". The feed
    // is not served in this test, so the call-out can come only from the remembered file.
    writeRememberedNoticeToDownload ("no-picture", server.addressOf ("/pictures/offer.png"));

    checkAndWait (*panel);

    EXPECT_EQ (server.requestsFor ("/pictures/offer.png"), 1);
    EXPECT_NE (panel->getCallOutBox(), nullptr);
}

TEST_F (NoticeTest, ARememberedIdentifierCannotNameAFileOutsideItsFolder)
{
    // Lies outside the folder of remembered notices. The identifier "../keep" climbs one folder up
    // and would lead to a file like this if it were used as a path just as it stands.
    const auto outside = productFolder().getChildFile ("keep.quenbyPicture");
    outside.create();
    // Written under the plain name "x" first, because the helper also uses the identifier as the
    // file name. Only the value inside the file is then changed to "../keep".
    writeRememberedNotice ("x", makePng (4, 4));
    SxPropertySet set;
    onlinecontent::readPropertySetFile (SxAdvertisementClass::getRememberedNoticesFolder().getChildFile ("x.quenbyNotification"), set);
    set.setValue ("notificationID", "../keep");
    onlinecontent::writePropertySetFile (SxAdvertisementClass::getRememberedNoticesFolder().getChildFile ("x.quenbyNotification"), set);

    showInWindow();
    checkAndWait (*panel);
    // The notice is closed too, so the check below covers showing it as well as putting it away.
    panel->closeNotice();

    EXPECT_TRUE (outside.existsAsFile());
}

TEST_F (NoticeTest, ContentIsThePictureFittedInto512PlusOne)
{
    // The longer side is scaled to 512, up or down, and one is added to both sides. 1000 x 2000
    // becomes 256 x 512, hence 257 x 513, and 300 x 300 grows to 513 x 513. For 2000 x 1 the
    // height would be 0.256, which comes to 0, and the added one keeps it at 1.
    const std::pair<juce::Point<int>, juce::Point<int>> cases[] = {
        { { 1024, 768 }, { 513, 385 } },
        { { 1000, 2000 }, { 257, 513 } },
        { { 300, 300 }, { 513, 513 } },
        { { 2000, 1 }, { 513, 1 } },
    };

    for (const auto& [picture, content] : cases)
        EXPECT_EQ (SxAdvertisementClass::contentSizeFor (picture.x, picture.y), content) << picture.toString();
}

// A remembered notice's picture trickling in keeps neither the window nor a quit waiting.
TEST_F (NoticeTest, ARememberedNoticesSlowPictureIsCancelledByAQuit)
{
    writeRememberedNoticeToDownload ("slow", server.addressOf ("/pictures/slow.png"));
    server.serveSlowly ("/pictures/slow.png", juce::MemoryBlock (18000, true), 30, 100);   // a minute at that pace

    // Called directly, since checkAndWait() would sit through the whole slow transfer.
    panel->checkForNotice();

    // Gives the download up to 20 seconds to ask for the picture. Deleting the panel any earlier
    // might cancel it before it began and prove nothing.
    for (int i = 0; i < 400 && server.requestsFor ("/pictures/slow.png") == 0; ++i)
        juce::Thread::sleep (50);

    ASSERT_EQ (server.requestsFor ("/pictures/slow.png"), 1);
    panel.reset();
    // Still 0 after the panel is gone: its destructor broke off the transfer instead of waiting
    // for the last of the 600 steps.
    EXPECT_EQ (server.wholeBodiesSentFor ("/pictures/slow.png"), 0) << "the picture was read to its end";
}
