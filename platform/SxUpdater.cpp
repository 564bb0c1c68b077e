#include "SxUpdater.h"

SxUpdater::SxUpdater() : juce::Thread ("Update Check") {}

SxUpdater::~SxUpdater()
{
    stop();
}

SxUpdater& SxUpdater::getSharedUpdater()
{
    static SxUpdater updater;
    return updater;
}

bool SxUpdater::setFeedURL (const juce::String& address)
{
    if (! address.startsWithIgnoreCase ("https://"))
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
    if (feedAddress.isNotEmpty() && ! isThreadRunning())
        startThread (juce::Thread::Priority::background);
}

void SxUpdater::stop()
{
    stopThread (8000);
}

void SxUpdater::run()
{
    const auto url = juce::URL (feedAddress);
    auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                       .withConnectionTimeoutMs (5000)
                       .withProgressCallback ([this] (int, int) { return ! threadShouldExit(); });

    auto stream = url.createInputStream (options);

    if (stream == nullptr || threadShouldExit())
        return;

    juce::MemoryBlock bytes;

    while (! stream->isExhausted() && ! threadShouldExit())
    {
        char buffer[8192];
        const int got = stream->read (buffer, sizeof (buffer));

        if (got <= 0)
            break;

        if (bytes.getSize() + (size_t) got > (size_t) maximumFeedBytes)
            return;

        bytes.append (buffer, (size_t) got);
    }

    const auto newest = findNewestEntry (bytes.toString());

    if (threadShouldExit() || ! isNewerVersion (newest.version, currentVersion) || ! notifier)
        return;

    juce::MessageManager::callAsync ([notify = notifier, newest] { notify (newest.version, newest.pageAddress); });
}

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

        if (version.isEmpty())
            if (auto* title = item->getChildByName ("title"))
                version = title->getAllSubText().trim().fromLastOccurrenceOf (" ", false, false);

        version = version.trim();

        if (version.isEmpty() || ! version.containsOnly ("0123456789."))
            continue;

        if (newest.version.isEmpty() || isNewerVersion (version, newest.version))
        {
            newest.version = version;
            newest.pageAddress = {};

            if (auto* link = item->getChildByName ("link"))
                newest.pageAddress = link->getAllSubText().trim();
        }
    }

    return newest;
}

bool SxUpdater::isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    if (candidate.isEmpty())
        return false;

    auto a = juce::StringArray::fromTokens (candidate, ".", {});
    auto b = juce::StringArray::fromTokens (current, ".", {});

    for (int i = 0; i < juce::jmax (a.size(), b.size()); ++i)
    {
        const auto x = a[i].getLargeIntValue();
        const auto y = b[i].getLargeIntValue();

        if (x != y)
            return x > y;
    }

    return false;
}
