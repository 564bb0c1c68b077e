/*
 * Picks one picture notice at a time, has a background thread complete it and shows it in a
 * call-out. checkForNotice fills currentNotice, from the remembered files first and otherwise from
 * the feed, and gives the thread a reference to it, so currentNotice must not be replaced while
 * downloadThread exists. handleAsyncUpdate then runs on the message thread, ends the download
 * thread and decides whether the notice is shown. A click on the notice and a dismissed call-out
 * both end in buttonClicked, which records the notice before the components are deleted.
 */
#include "SxAdvertisementClass.h"
#include "OnlineContent.h"
#include "SxQuenbyNotification.h"
#include "SxSetupQuenbyNotifications.h"
#include "foundation/SxPropertySet.h"
#include "foundation/UntrustedFileInputStream.h"
#include "ui/AppComponentAccess.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxComponent.h"
#include "ui/SxImageButton.h"

namespace
{
    const char* const noticeExtension = ".quenbyNotification";
    const char* const pictureExtension = ".quenbyPicture";

    // A remembered notice is a pair of files sharing one base name made from its identifier; both
    // go together, and a missing one is passed over.
    void deleteRememberedFiles (const SxQuenbyNotification& notice)
    {
        const auto folder = SxAdvertisementClass::getRememberedNoticesFolder();
        const auto name = onlinecontent::safeFileName (notice.getIdentifier());

        for (auto* extension : { pictureExtension, noticeExtension })
        {
            const auto file = folder.getChildFile (name + extension);

            if (file.existsAsFile())
                file.deleteFile();
        }
    }
}

SxAdvertisementClass::SxAdvertisementClass()
{
}

SxAdvertisementClass::~SxAdvertisementClass()
{
    cancelPendingUpdate();
    // The thread was given references to the notice and to this object, so it has to end before
    // either is destroyed.
    stopDownload();

    deleteNoticeContent();
    deleteCallOut();
    deleteAllChildren();
}

SxCallOutBox* SxAdvertisementClass::getCallOutBox() const noexcept
{
    return callOut.getComponent();
}

juce::File SxAdvertisementClass::getRememberedNoticesFolder()
{
    return onlinecontent::getProductFolder().getChildFile ("RemindNotifications");
}

juce::File SxAdvertisementClass::getSeenNoticesFile()
{
    return onlinecontent::getProductFolder().getChildFile ("Notifications/notification.plist");
}

juce::String SxAdvertisementClass::noticeFeedURL()
{
    return serverAddress.isEmpty() ? juce::String() : serverAddress + "/notify/MacOS.quenbyNotification";
}

juce::Array<juce::File> SxAdvertisementClass::listRememberedNoticeFiles()
{
    return getRememberedNoticesFolder().findChildFiles (juce::File::findFiles, true, juce::String ("*") + noticeExtension);
}

void SxAdvertisementClass::loadRememberedNotices()
{
    for (const auto& file : listRememberedNoticeFiles())
    {
        SxPropertySet set;

        // A file that cannot be read is skipped, and the remaining ones are still loaded.
        if (! onlinecontent::readPropertySetFile (file, set))
            continue;

        auto* notice = new SxQuenbyNotification ({}, callback, this);
        notice->loadFromPropertySet (set);
        rememberedNotices.add (notice);
    }
}

void SxAdvertisementClass::checkForNotice()
{
    // One notice at a time: a check while one is fetched or shown waits for the next.
    if (downloadThread != nullptr || callOut != nullptr || isUpdatePending())
        return;

    // The folder is read once per object. This happens before the address test, so the notices are
    // loaded even without a server, but none is taken until one is set.
    if (loadRemembered)
    {
        loadRememberedNotices();
        loadRemembered = false;
    }

    const auto feedAddress = noticeFeedURL();

    if (feedAddress.isEmpty())
        return;

    if (rememberedNotices.isEmpty())
    {
        currentNotice = std::make_unique<SxQuenbyNotification> (feedAddress, callback, this);
        downloadThread = std::make_unique<SxSetupQuenbyNotifications> (*currentNotice, *this);
        downloadThread->startThread (juce::Thread::Priority::background);
        return;
    }

    // The last notice in the list is taken first, and its ownership moves from the array to
    // currentNotice. The guard at the top ensures that no thread or call-out is still using the
    // notice replaced here.
    currentNotice.reset (rememberedNotices.removeAndReturn (rememberedNotices.size() - 1));
    auto& notice = *currentNotice;
    const auto folder = getRememberedNoticesFolder();
    const auto pictureFile = folder.getChildFile (onlinecontent::safeFileName (notice.getIdentifier()) + pictureExtension);

    if (notice.getIdentifier().isNotEmpty() && pictureFile.existsAsFile())
    {
        juce::MemoryBlock bytes;
        juce::Image picture;

        // readWhole answers with an empty text on success. After an error the picture stays null
        // and is still set, leaving the notice without one.
        if (UntrustedFileInputStream::readWhole (pictureFile, (juce::int64) onlinecontent::maximumPictureBytes, bytes).isEmpty())
            picture = onlinecontent::decodePicture (bytes.getData(), bytes.getSize());

        notice.setPicture (picture);
    }

    // The files go before the notice is shown, so it is not loaded again by a later run even if it
    // never reaches the screen.
    if (notice.getIdentifier().isNotEmpty())
        deleteRememberedFiles (notice);

    // A picture still to fetch is fetched on the download thread, where a
    // quit can cancel it; it has no feed to read.
    downloadThread = std::make_unique<SxSetupQuenbyNotifications> (notice, *this);
    downloadThread->startThread (juce::Thread::Priority::background);
}

void SxAdvertisementClass::waitForDownload()
{
    if (downloadThread != nullptr)
        downloadThread->waitForThreadToExit (-1);
}

void SxAdvertisementClass::stopDownload()
{
    if (downloadThread != nullptr)
    {
        // The timeout of -1 waits as long as the thread needs and never kills it by force, so the
        // object is deleted only after its run has ended.
        downloadThread->stopThread (-1);
        downloadThread.reset();
    }
}

void SxAdvertisementClass::handleAsyncUpdate()
{
    // Ending the thread first leaves currentNotice to the message thread alone and lets a later
    // checkForNotice get past its guard.
    stopDownload();

    if (currentNotice == nullptr || callOut != nullptr)
        return;

    auto& notice = *currentNotice;

    // A notice turned down here stays in currentNotice until the next check replaces it.
    if (isNoticeSeen (notice) || ! notice.isReadyToShow() || ! onlinecontent::hasPicture (notice.getPicture()))
        return;

    if (notice.getIdentifier().isNotEmpty())
        showNotice (notice);
}

// The longer side becomes 512 and the other follows the proportions, small pictures being enlarged
// too. A 1024 x 512 picture gives 512 x 256, returned as 513 x 257; for 300 x 600 the first height
// is 1024, so it is redone as 256 x 512 and returned as 257 x 513. The 64-bit products keep large
// sizes from overflowing.
juce::Point<int> SxAdvertisementClass::contentSizeFor (int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return { 1, 1 };

    int width = 512;
    int height = (int) ((juce::int64) pictureHeight * 512 / pictureWidth);

    if (height >= 513)
    {
        height = 512;
        width = (int) ((juce::int64) pictureWidth * 512 / pictureHeight);
    }

    return { width + 1, height + 1 };
}

juce::Rectangle<int> SxAdvertisementClass::productsButtonArea (juce::Component& main) const
{
    // Only direct children are searched, so the bounds found are already in the main component's
    // coordinates.
    for (auto* child : main.getChildren())
        if (child->getComponentID() == "productsButton" || child->getName() == "productsButton")
            return child->getBounds();

    // Without the button the call-out points at the top right of the workspace.
    return { main.getWidth() - 126, 1, 50, 30 };
}

void SxAdvertisementClass::showNotice (SxQuenbyNotification& notice)
{
    auto* main = sx::getAppComponentAsComponent();

    if (main == nullptr || callOut != nullptr)
        return;

    const auto size = contentSizeFor (notice.getPicture().getWidth(), notice.getPicture().getHeight());
    content = new SxComponent (juce::String());
    content->setSize (size.x, size.y);

    auto* button = notice.makePictureButton();
    content->addAndMakeVisible (button);
    sx::setBounds (*button, "0, 0, left + parent.width, top + parent.height");

    auto* box = new SxCallOutBox (*content, productsButtonArea (*main), main);
    callOut = box;
    box->fillOpacity = 1.0f;
    box->listener = this;
    sx::enterModalPanel (box, false);
}

void SxAdvertisementClass::deleteNoticeContent()
{
    if (content == nullptr)
        return;

    // The picture button is taken out first, so deleting the content leaves it alone.
    if (currentNotice != nullptr && currentNotice->getPictureButton() != nullptr)
        content->removeChildComponent (currentNotice->getPictureButton());

    if (auto* parent = content->getParentComponent())
        parent->removeChildComponent (content);

    delete content;
    content = nullptr;
}

void SxAdvertisementClass::closeNotice()
{
    buttonClicked (nullptr);
}

// The notice is recorded while its identifier is at hand, then the content goes before the
// call-out built around it. currentNotice itself stays, as the clicked button came from it.
void SxAdvertisementClass::buttonClicked (juce::Button*)
{
    if (currentNotice != nullptr)
        markNoticeSeen (*currentNotice);

    deleteNoticeContent();
    deleteCallOut();
}

void SxAdvertisementClass::deleteCallOut()
{
    if (auto* box = callOut.getComponent())
    {
        // Without its listener the box cannot report back through controlChanged and start a
        // second closing while it is being taken down.
        box->listener = nullptr;
        sx::exitModalPanel (box);
        callOut = nullptr;
        delete box;
    }
}

void SxAdvertisementClass::controlChanged (juce::Component* sender)
{
    if (sender != nullptr && sender == callOut.getComponent())
        closeNotice();
}

bool SxAdvertisementClass::isNoticeSeen (const SxQuenbyNotification& notice)
{
    return onlinecontent::isFlagSet (getSeenNoticesFile(), notice.getIdentifier());
}

// Works on currentNotice rather than on the argument; buttonClicked passes that same object.
void SxAdvertisementClass::markNoticeSeen (SxQuenbyNotification&)
{
    if (currentNotice == nullptr)
        return;

    deleteRememberedFiles (*currentNotice);
    onlinecontent::setFlags (getSeenNoticesFile(), { currentNotice->getIdentifier() });
}
