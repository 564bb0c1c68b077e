#include <gtest/gtest.h>
#include "platform/SxUpdater.h"

TEST (Updater, ComparesVersionsPartByPart)
{
    struct Case { const char* candidate; const char* current; bool newer; };
    const Case cases[] = {
        { "1.1.2", "1.1.1", true }, { "1.10", "1.9", true }, { "2", "1.9.9", true },
        { "1.1.1", "1.1.1", false }, { "1.1", "1.1.1", false }, { "1.0.9", "1.1.1", false }, { "", "1.1.1", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SxUpdater::isNewerVersion (c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}

TEST (Updater, FindsTheNewestEntryOfAFeed)
{
    const juce::String feed = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
 <channel>
  <item><title>Lumivale 1.2.0</title><link>https://www.korvane.com/lumivale/120.html</link>
   <enclosure url="https://www.korvane.com/lumivale-1.2.0.dmg" sparkle:version="1.2.0"/></item>
  <item><title>Lumivale 1.10</title><link>https://www.korvane.com/lumivale/110.html</link></item>
  <item><title>Broken</title><enclosure sparkle:version="run; rm -rf"/></item>
 </channel>
</rss>)";

    const auto newest = SxUpdater::findNewestEntry (feed);
    EXPECT_EQ (newest.version, "1.10");
    EXPECT_EQ (newest.pageAddress, "https://www.korvane.com/lumivale/110.html");

    for (const char* text : { "", "not xml", "<html><body/></html>", "<rss><item/></rss>" })
        EXPECT_TRUE (SxUpdater::findNewestEntry (text).version.isEmpty()) << text;
}

TEST (Updater, TakesOnlySecureFeeds)
{
    SxUpdater updater;
    EXPECT_FALSE (updater.setFeedURL ("http://www.korvane.com/Updates/lumivaleMacRSS.xml"));
    EXPECT_FALSE (updater.setFeedURL ("file:///tmp/feed.xml"));
    EXPECT_TRUE (updater.setFeedURL ("https://www.korvane.com/Updates/lumivaleMacRSS.xml"));
}

TEST (Updater, JudgesWhatTheServerAnswered)
{
    const juce::String feed ("<rss><channel><item><title>Lumivale 1.2.0</title>"
                             "<link>https://www.korvane.com/lumivale/120.html</link></item></channel></rss>");

    struct Case { int status; juce::String text; const char* current; SxUpdater::Outcome outcome; };
    const Case cases[] = {
        { 200, feed, "1.1.1", SxUpdater::Outcome::newer },
        { 200, feed, "1.2.0", SxUpdater::Outcome::upToDate },
        { 200, feed, "1.10", SxUpdater::Outcome::upToDate },
        { 404, feed, "1.1.1", SxUpdater::Outcome::unreadable },       // an error page is no feed, whatever it holds
        { 200, "<html><body>Moved</body></html>", "1.1.1", SxUpdater::Outcome::unreadable },
        { 200, {}, "1.1.1", SxUpdater::Outcome::unreadable },
    };

    for (const auto& c : cases)
    {
        SxUpdater::FeedEntry newest;
        EXPECT_EQ (SxUpdater::judgeFeed (c.status, c.text, c.current, newest), c.outcome) << c.status << " " << c.current;
    }
}

TEST (Updater, ACheckTheUserAskedForTellsWhenTheServerCannotBeReached)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SxUpdater updater;
    // Nothing listens on this port: the connection is refused at once.
    ASSERT_TRUE (updater.setFeedURL ("https://127.0.0.1:9/Updates/feed.xml"));

    juce::Array<SxUpdater::Outcome> outcomes;
    updater.setReporter ([&outcomes] (SxUpdater::Outcome outcome, const juce::String&) { outcomes.add (outcome); });
    updater.setNotifier ([] (const juce::String&, const juce::String&) { ADD_FAILURE(); });

    // A check of its own says nothing; one the user asked for, even while another runs, is answered once.
    updater.checkForUpdatesInBackground();
    updater.checkForUpdates();

    for (int i = 0; i < 400 && outcomes.isEmpty(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (outcomes, juce::Array<SxUpdater::Outcome> { SxUpdater::Outcome::unreachable });
    updater.stop();
}
