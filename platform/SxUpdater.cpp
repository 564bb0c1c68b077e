/*
 * Looks for a newer program version in an RSS feed on a background thread and hands the result to
 * callbacks on the message thread. A request passes through start to run, which downloads the
 * feed, picks its highest version and compares that with currentVersion. The requesting side and
 * the thread share two flags under requestLock: checking says a thread is at work, userAsked that
 * someone awaits an answer. A feed address has to be set first, as without one no thread is
 * started.
 */
#include "SxUpdater.h"
#include "SxDownload.h"
#include "foundation/BackgroundThreadEnd.h"

SxUpdater::SxUpdater() : juce::Thread ("Update Check") {}

SxUpdater::~SxUpdater()
{
    stop();
}

SxUpdater& SxUpdater::getSharedUpdater()
{
    // Never destroyed: a check left running at a quit keeps its object to the process's end.
    static auto* updater = new SxUpdater();
    return *updater;
}

// A refused address leaves the earlier one in place, so a false return does not switch checks off.
bool SxUpdater::setFeedURL (const juce::String& address)
{
    if (! SxDownload::isDownloadableAddress (address))
        return false;

    feedAddress = address;
    return true;
}

void SxUpdater::resetUpdateCycle()
{
    stop();
}

void SxUpdater::checkForUpdatesInBackground()
{
    start (false);
}

void SxUpdater::checkForUpdates()
{
    start (true);
}

// Requests never run side by side. One that comes during a check only leaves its userAsked mark,
// which makes run go round again; a background request then adds nothing.
void SxUpdater::start (bool askedByUser)
{
    if (feedAddress.isEmpty())
    {
        // Posted rather than called directly, so the reporter never runs inside the caller's own
        // call. The callback is copied into the message.
        if (askedByUser && reporter)
            juce::MessageManager::callAsync ([report = reporter] { report (Outcome::unreachable, "no update feed is set"); });

        return;
    }

    const juce::ScopedLock lock (requestLock);
    userAsked = userAsked || askedByUser;

    if (checking)
        return;

    // A check that has just finished may still be leaving its thread.
    waitForThreadToExit (2000);
    // Set before the thread starts and still under the lock, so a second request sees it and does
    // not start another.
    checking = true;
    startThread (juce::Thread::Priority::background);
}

void SxUpdater::stop()
{
    // The download is cancelled at once; a check that still has not ended
    // in this time is left running rather than killed or waited for.
    backgroundthread::askToEnd (*this, 8000);

    // Taken only after the wait, because run needs the same lock to finish.
    const juce::ScopedLock lock (requestLock);
    checking = false;
    userAsked = false;
}

void SxUpdater::run()
{
    for (;;)
    {
        // Taken and cleared in one step: this round answers the requests made so far, and a later
        // one sets the flag afresh for another round.
        bool reportsAll;

        {
            const juce::ScopedLock lock (requestLock);
            reportsAll = userAsked;
            userAsked = false;
        }

        FeedEntry newest;
        juce::String detail;
        const auto outcome = fetch (newest, detail);

        // A stopped check reports nothing and leaves checking set; stop clears it.
        if (threadShouldExit())
            return;

        // A newer version goes to the notifier even when the user asked, so the reporter is not
        // called as well. Other outcomes of a background check stay silent.
        if (outcome == Outcome::newer && notifier)
            juce::MessageManager::callAsync ([notify = notifier, newest] { notify (newest.version, newest.pageAddress); });
        else if (reportsAll && reporter)
            juce::MessageManager::callAsync ([report = reporter, outcome, detail] { report (outcome, detail); });

        // A request that came while this check ran has not been answered yet.
        const juce::ScopedLock lock (requestLock);

        if (! userAsked)
        {
            // Cleared under the same lock that tested userAsked: a request is either seen by that
            // test or finds checking false and starts a new thread, so none is lost between the
            // two.
            checking = false;
            return;
        }
    }
}

SxUpdater::Outcome SxUpdater::fetch (FeedEntry& newest, juce::String& detail)
{
    // The program's download rules: https only, no redirect followed, a cap
    // on the size, and a quit cancels it at once.
    juce::MemoryBlock bytes;
    SxDownload::Report report;

    if (! SxDownload::fetch (feedAddress, (size_t) maximumFeedBytes, bytes, {}, &report))
    {
        switch (report.problem)
        {
            case SxDownload::Problem::notSuccess:
                if (report.statusCode >= 300 && report.statusCode < 400)
                {
                    detail = "the update server sent the check to another address, which is not followed";
                    return Outcome::unreadable;
                }

                if (report.statusCode >= 400)
                {
                    detail = "the update server answered with error " + juce::String (report.statusCode);
                    return Outcome::unreadable;
                }

                detail = "the update server's answer is not an update feed";
                return Outcome::unreadable;

            case SxDownload::Problem::tooLarge:
                detail = "the update server's answer is larger than an update feed can be";
                return Outcome::unreadable;

            case SxDownload::Problem::cutShort:
                detail = "the update server's answer broke off";
                return Outcome::unreachable;

            // These share the general wording below the switch.
            case SxDownload::Problem::none:
            case SxDownload::Problem::refusedAddress:
            case SxDownload::Problem::unreachable:
            case SxDownload::Problem::stopped:
                break;
        }

        detail = "the update server could not be reached";
        return Outcome::unreachable;
    }

    const auto outcome = judgeFeed (report.statusCode, bytes.toString(), currentVersion, newest);

    if (outcome == Outcome::unreadable)
        detail = "the update server's answer is not an update feed";

    return outcome;
}

// Works from its arguments alone, without network or shared state. A feed with no usable version
// counts as unreadable, not as up to date.
SxUpdater::Outcome SxUpdater::judgeFeed (int statusCode, const juce::String& feedText, const juce::String& current,
                                         FeedEntry& newest)
{
    if (statusCode >= 400)
        return Outcome::unreadable;

    newest = findNewestEntry (feedText);

    if (newest.version.isEmpty())
        return Outcome::unreadable;

    return isNewerVersion (newest.version, current) ? Outcome::newer : Outcome::upToDate;
}

// The order of items does not matter, since versions are compared. An empty version in the result
// means that nothing usable was found.
SxUpdater::FeedEntry SxUpdater::findNewestEntry (const juce::String& feedText)
{
    FeedEntry newest;
    const auto root = juce::parseXML (feedText);

    if (root == nullptr || ! root->hasTagName ("rss"))
        return newest;

    auto* channel = root->getChildByName ("channel");

    if (channel == nullptr)
        return newest;

    for (auto* item : channel->getChildWithTagNameIterator ("item"))
    {
        juce::String version;

        if (auto* enclosure = item->getChildByName ("enclosure"))
        {
            version = enclosure->getStringAttribute ("sparkle:version");

            if (version.isEmpty())
                version = enclosure->getStringAttribute ("sparkle:shortVersionString");
        }

        // With no version on the enclosure, the last word of the title is tried: "Program 1.4.2"
        // gives "1.4.2", and a title without spaces is taken whole.
        if (version.isEmpty())
            if (auto* title = item->getChildByName ("title"))
                version = title->getAllSubText().trim().fromLastOccurrenceOf (" ", false, false);

        version = version.trim();

        // Drops versions such as "2.0b1", which the numeric comparison could not order properly.
        if (version.isEmpty() || ! version.containsOnly ("0123456789."))
            continue;

        if (newest.version.isEmpty() || isNewerVersion (version, newest.version))
        {
            newest.version = version;
            // Cleared first, so an item without a link does not keep the page of the entry it
            // replaces.
            newest.pageAddress = {};

            if (auto* link = item->getChildByName ("link"))
                newest.pageAddress = link->getAllSubText().trim();
        }
    }

    return newest;
}

// Compares part by part as numbers, not as text: "1.10" is newer than "1.9" because 10 > 9. Equal
// versions are not newer, so of two equal feed items the first is kept.
bool SxUpdater::isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    if (candidate.isEmpty())
        return false;

    auto a = juce::StringArray::fromTokens (candidate, ".", {});
    auto b = juce::StringArray::fromTokens (current, ".", {});

    // Runs to the longer of the two; a missing part reads as empty and counts as 0, so "1.2"
    // equals "1.2.0" and "1.2.1" is newer than both.
    for (int i = 0; i < juce::jmax (a.size(), b.size()); ++i)
    {
        const auto x = a[i].getLargeIntValue();
        const auto y = b[i].getLargeIntValue();

        if (x != y)
            return x > y;
    }

    return false;
}
