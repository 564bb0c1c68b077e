/*
 * Reads a news list on a worker thread, one entry per line, and fetches the entries that are not
 * cached yet. Each non-empty line it reaches adds its number to the identifiers, while a complete,
 * newly fetched item goes to the new items. Both lists are the caller's, held by reference and
 * filled without a lock, so they may be read only once the thread has ended. A stop request ends
 * the work between lines and suppresses the wake-up.
 */
#include "SxSetupNewsObjects.h"
#include "OnlineContent.h"
#include "SxNewsController.h"
#include "SxNewsObject.h"

SxSetupNewsObjects::SxSetupNewsObjects (const juce::String& address, juce::OwnedArray<SxNewsObject>& itemsToFill,
                                        juce::Array<int>& identifiersToFill, SxNewsController& owner,
                                        SxNewsControllerCallback* callbackToUse)
    : juce::Thread ({}),
      listAddress (address),
      newItems (itemsToFill),
      listedIdentifiers (identifiersToFill),
      controller (owner),
      callback (callbackToUse)
{
}

SxSetupNewsObjects::~SxSetupNewsObjects()
{
    // Waits without a time limit: the thread uses this object's members and the caller's lists
    // until it ends.
    stopThread (-1);
}

void SxSetupNewsObjects::run()
{
    readList();

    // The controller waits for this thread before it reads the two lists.
    if (! threadShouldExit())
        controller.triggerAsyncUpdate();
}

void SxSetupNewsObjects::readList()
{
    if (listAddress.isEmpty())
        return;

    const auto keepGoing = [this] { return ! threadShouldExit(); };
    const auto text = onlinecontent::downloadText (listAddress, keepGoing);
    // Counts uncached lines, failed fetches included; a cached line skips the count because the
    // test below stops at its first half. The 51st uncached line is listed but not fetched.
    int downloads = 0;

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        if (threadShouldExit())
            return;

        if (line.isEmpty())
            continue;

        const int numericName = SxNewsObject::numericNameOf (line);
        listedIdentifiers.add (numericName);

        // A list from outside may be long: every line is listed, a few are fetched.
        if (controller.isNewsCached (SxNewsObject::nameOf (line)) || ++downloads > maximumDownloads)
            continue;

        auto item = std::make_unique<SxNewsObject> (line, callback, &controller);
        item->fetchNewsItem (keepGoing);
        item->fetchNewsPicture (keepGoing);

        if (! item->isComplete())
            continue;

        // A number listed twice is fetched twice but kept once; the second item is deleted with
        // its pointer.
        const bool known = std::any_of (newItems.begin(), newItems.end(),
                                        [numericName] (auto* other) { return other->getIdentifier() == numericName; });

        if (! known)
            newItems.add (item.release());
    }
}
