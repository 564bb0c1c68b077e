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

    SxUpdater();
    ~SxUpdater() override;

    static SxUpdater& getSharedUpdater();

    // Only https feeds are taken; answers whether the address was.
    bool setFeedURL (const juce::String& address);
    void resetUpdateCycle();
    void checkForUpdatesInBackground();

    void setCurrentVersion (const juce::String& version)  { currentVersion = version; }
    void setNotifier (Notifier newNotifier)                { notifier = std::move (newNotifier); }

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

    static constexpr int maximumFeedBytes = 256 * 1024;

private:
    void run() override;

    juce::String feedAddress;
    juce::String currentVersion { "1.1.1" };
    Notifier notifier;
};
