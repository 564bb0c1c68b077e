#pragma once

#include <juce_events/juce_events.h>
#include <functional>

// Our stand-in for the update framework: reads the update feed in the
// background and, when it names a newer version, tells the program on the
// message thread. It downloads nothing else and never runs anything.
class SxUpdater : private juce::Thread
{
public:
    // The newer version's number and the address of its page (may be empty).
    using Notifier = std::function<void (const juce::String& version, const juce::String& pageAddress)>;

    // What a check found.
    enum class Outcome { newer, upToDate, unreachable, unreadable };

    // Told on the message thread after a check the user asked for, when it
    // found no newer version (that goes to the notifier): the outcome and,
    // for the failures, what went wrong.
    using Reporter = std::function<void (Outcome outcome, const juce::String& detail)>;

    SxUpdater();
    ~SxUpdater() override;

    static SxUpdater& getSharedUpdater();

    // Only feeds the downloads take (https) are taken; answers whether the address was.
    bool setFeedURL (const juce::String& address);
    void resetUpdateCycle();
    // A check of its own: only a newer version is told.
    void checkForUpdatesInBackground();
    // A check the user asked for: every outcome is told, joining a check
    // already under way.
    void checkForUpdates();

    void setCurrentVersion (const juce::String& version)  { currentVersion = version; }
    const juce::String& getCurrentVersion() const noexcept { return currentVersion; }
    void setNotifier (Notifier newNotifier)                { notifier = std::move (newNotifier); }
    void setReporter (Reporter newReporter)                { reporter = std::move (newReporter); }

    // Stops a check under way (at quit).
    void stop();

    struct FeedEntry
    {
        juce::String version;
        juce::String pageAddress;
    };

    // The newest entry of an RSS feed: each <item> gives its version by the
    // enclosure's "sparkle:version" (or "sparkle:shortVersionString"), else by
    // its title's last word. No entry when the text is not such a feed.
    static FeedEntry findNewestEntry (const juce::String& feedText);

    // Dotted numbers compared part by part ("1.10" is newer than "1.9").
    static bool isNewerVersion (const juce::String& candidate, const juce::String& current);

    // What the server's answer (its HTTP status and text) means for the
    // current version; newest receives the feed's newest entry.
    static Outcome judgeFeed (int statusCode, const juce::String& feedText, const juce::String& current, FeedEntry& newest);

    static constexpr int maximumFeedBytes = 256 * 1024;

private:
    void run() override;
    void start (bool askedByUser);
    // Reads the feed once; detail says why it could not be read.
    Outcome fetch (FeedEntry& newest, juce::String& detail);

    juce::String feedAddress;
    juce::String currentVersion { "1.1.1" };
    Notifier notifier;
    Reporter reporter;

    // Guards the two flags between the message thread and the check.
    juce::CriticalSection requestLock;
    bool checking = false, userAsked = false;
};
