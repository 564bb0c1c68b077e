/*
 * Keeps the in-app news in memory and on disk and feeds the news popover. A run begins in
 * startNewsDownload, which loads the cached items and hands newItems and listedIdentifiers to a
 * background thread. handleAsyncUpdate later joins that thread, prunes the cache, merges the new
 * items, sorts them and reports the counts. The two shared arrays are left to the thread while it
 * runs, so they are read only after the join. Opening the popover marks the items viewed, which is
 * why its callbacks report zero unread.
 */
#include "SxNewsController.h"
#include "OnlineContent.h"
#include "SxNewsControllerCallback.h"
#include "SxNewsObject.h"
#include "SxNewsPopoverComboBox.h"
#include "SxSetupNewsObjects.h"
#include "foundation/SxPropertySet.h"
#include <cstdlib>

SxNewsController::SxNewsController()
{
}

SxNewsController::~SxNewsController()
{
    cancelPendingUpdate();
    // The thread was handed references to this object's arrays, so it must have ended before the
    // members are destroyed.
    stopDownload();

    // An open popover outlives nothing it reports to.
    if (auto* popover = getOpenPopover())
        popover->callback = nullptr;

    deleteAllChildren();
}

juce::File SxNewsController::getNewsFolder()
{
    return onlinecontent::getProductCacheFolder().getChildFile ("News");
}

juce::File SxNewsController::getViewedFlagsFile()
{
    return getNewsFolder().getChildFile ("News.plist");
}

juce::String SxNewsController::newsListURL()
{
    return serverAddress.isEmpty() ? juce::String() : serverAddress + "/news_inapp/desktop.newslist";
}

SxNewsPopoverComboBox* SxNewsController::getOpenPopover() const
{
    return dynamic_cast<SxNewsPopoverComboBox*> (openPopover.getComponent());
}

juce::Array<juce::File> SxNewsController::listCachedNewsFiles()
{
    return getNewsFolder().findChildFiles (juce::File::findFiles, true, "*.newsObject");
}

bool SxNewsController::isNewsCached (const juce::String& name)
{
    return getNewsFolder().getChildFile (onlinecontent::safeFileName (name) + ".newsObject").exists();
}

void SxNewsController::loadCachedNews()
{
    for (const auto& file : listCachedNewsFiles())
    {
        SxPropertySet set;

        if (! onlinecontent::readPropertySetFile (file, set))
            continue;

        auto item = std::make_unique<SxNewsObject> (juce::String(), callback, this);
        // Replaces the empty address given to the constructor with the cached one; an item without
        // an address is not eligible and would get no button.
        item->loadFromPropertySet (set);
        // Never a download on the message thread, where a quit cannot stop
        // it: an item cached without its picture is left out.
        item->fetchNewsPicture ([] { return false; });

        // An incomplete item yields no button and is deleted by the unique_ptr; a complete one
        // passes to items, which owns it from here.
        if (item->makePictureButton() != nullptr)
            items.add (item.release());
    }
}

void SxNewsController::startNewsDownload()
{
    if (started)
        return;

    // Never reset, so a second call does nothing, even when the first one found no server address.
    started = true;

    // Earlier versions kept the cache with the settings; it is dropped, not
    // moved: the next download fills the new one.
    const auto oldCache = onlinecontent::getProductFolder().getChildFile ("News");

    if (oldCache.isDirectory())
        oldCache.deleteRecursively();

    loadCachedNews();
    const auto listAddress = newsListURL();

    if (listAddress.isEmpty())
        return;

    downloadThread = std::make_unique<SxSetupNewsObjects> (listAddress, newItems, listedIdentifiers, *this, callback);
    downloadThread->startThread (juce::Thread::Priority::background);
}

void SxNewsController::waitForDownload()
{
    // Waits without a time limit but keeps the thread object, so isDownloading stays true until
    // stopDownload resets it.
    if (downloadThread != nullptr)
        downloadThread->waitForThreadToExit (-1);
}

void SxNewsController::stopDownload()
{
    if (downloadThread != nullptr)
    {
        downloadThread->stopThread (-1);
        downloadThread.reset();
    }
}

void SxNewsController::handleAsyncUpdate()
{
    // Joining first means that newItems and listedIdentifiers can no longer change while they are
    // used below.
    stopDownload();

    // The items are dropped and read back after the pruning, so those whose files were pruned
    // vanish from memory too.
    items.clear();
    pruneCache();
    loadCachedNews();

    while (! newItems.isEmpty())
    {
        // Removal gives up the array's ownership, so the item must either enter items or be
        // deleted here.
        auto* item = newItems.removeAndReturn (0);

        if (item->makePictureButton() != nullptr)
            items.add (item);
        else
            delete item;
    }

    sortItems();
    int unread = 0;

    for (auto* item : items)
    {
        // Reloaded items already have their file and are passed over; in effect only the newly
        // downloaded ones are written.
        writeNewsCache (*item);

        if (! isViewed (*item))
            ++unread;
    }

    if (callback != nullptr)
        callback->newsCountChanged (items.size(), unread);
}

void SxNewsController::pruneCache()
{
    for (const auto& file : getNewsFolder().findChildFiles (juce::File::findFiles, true, "*"))
    {
        // The viewed flags in News.plist lie in the same folder but do not match this pattern, so
        // they survive.
        if (! file.getFileName().matchesWildcard ("*.news*", true))
            continue;

        // Reads the leading number of the file name: "42.newsObject" gives 42, a name without
        // leading digits gives 0. The clamp keeps a large long from wrapping when narrowed to int.
        const auto number = (int) juce::jlimit ((long) std::numeric_limits<int>::min(), (long) std::numeric_limits<int>::max(),
                                                std::strtol (file.getFileNameWithoutExtension().toRawUTF8(), nullptr, 10));

        // An empty listedIdentifiers would delete all the matching files.
        if (! listedIdentifiers.contains (number))
            file.deleteFile();
    }
}

void SxNewsController::sortItems()
{
    // Highest identifier first: 3, 9, 5 becomes 9, 5, 3. Items with equal identifiers keep their
    // order.
    std::stable_sort (items.begin(), items.end(),
                      [] (const SxNewsObject* a, const SxNewsObject* b) { return a->getIdentifier() > b->getIdentifier(); });
}

void SxNewsController::writeNewsCache (SxNewsObject& item)
{
    const auto file = getNewsFolder().getChildFile (item.getName() + ".newsObject");

    // An existing file is not rewritten, so changed content under an unchanged name does not reach
    // the cache.
    if (file.exists())
        return;

    SxPropertySet set;
    item.toPropertySet (set);
    onlinecontent::writePropertySetFile (file, set);
}

bool SxNewsController::isViewed (const SxNewsObject& item) const
{
    // The key must be built as in markAllViewed: the item named "42" has the flag "42Viewed".
    return onlinecontent::isFlagSet (getViewedFlagsFile(), item.getName() + "Viewed");
}

void SxNewsController::markAllViewed()
{
    juce::StringArray keys;

    for (auto* item : items)
        keys.add (item->getName() + "Viewed");

    onlinecontent::setFlags (getViewedFlagsFile(), keys);
}

void SxNewsController::controlChanged (juce::Component* sender)
{
    if (sender == nullptr || sender->getName() != "newsButton" || getOpenPopover() != nullptr)
        return;

    // The rows are added in this order, so the row index in popoverItemChosen serves directly as
    // an index into items.
    sortItems();

    auto* popover = new SxNewsPopoverComboBox ("newsPopoverBox", 375, 450, false);
    popover->callback = this;
    popover->setRowHeight (127);

    for (auto* item : items)
        popover->addItem ({}, item->getPicture());

    markAllViewed();
    // A SafePointer does not own the popover and turns null when it is deleted, which lets the
    // button open a new one.
    openPopover = popover;
    popover->openPopover (*sender);
}

void SxNewsController::popoverItemChosen (SxPopoverComboBox*, int index)
{
    if (callback == nullptr)
        return;

    // The array returns null for an index out of range, so such a choice opens nothing.
    if (auto* item = items[index])
        callback->openURL (item->getLink());

    callback->newsCountChanged (items.size(), 0);
}

void SxNewsController::popoverDismissed (SxPopoverComboBox*)
{
    if (callback != nullptr)
        callback->newsCountChanged (items.size(), 0);
}
