/*
 * Fills the share panel, shows it in a call-out box and runs the command that is picked from it.
 * createSharePanel has to come first, since showShareMenu does nothing without a panel. A choice
 * arrives in itemChosen as the number its row was added with: small numbers are fixed commands,
 * and 100 upwards stand for the applications listed by addSendToItems. closeSharePanel empties the
 * panel and drops the box, but the panel object stays for the next showing.
 */
#include "GenericAppComponentLayers.h"
#include "foundation/UiImageTable.h"
#include "online/SxEmailSignupDialog.h"
#include "online/SxProShareSendToAppController.h"
#include "platform/SxURLOpener.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxProShareController.h"

void GenericAppComponentLayers::createSharePanel()
{
    // A repeated call keeps the holder and its application list, but replaces the panel below.
    if (shareHolder == nullptr)
        shareHolder = std::make_unique<SxProShareSendToAppController> (this);

    sharePanel = std::make_unique<SxProShareController> (this);
    sharePanel->setBounds (0, 0, 280, 1640);
}

void GenericAppComponentLayers::showShareMenu (juce::Component* sender)
{
    // A non-null shareCallOut means that a box is already open; closeSharePanel resets it, which
    // lets the menu open again.
    if (sharePanel == nullptr || shareCallOut != nullptr)
        return;

    if (! sharePanel->isBuilt())
    {
        sharePanel->setBounds (0, 0, 280, 1640);
        sharePanel->createScroller();
        sharePanel->addHeading ("Save");
        sharePanel->addShareItem ("Save", UiImageTable::getImage ("share_save"), 0);

        if (offersProjectCommands())
            sharePanel->addShareItem ("Save Project", UiImageTable::getImage ("share_save"), 1);

        sharePanel->addShareItem ("Save Preset", UiImageTable::getImage ("share_preset"), 2);
        sharePanel->addHeading ("Social");
        sharePanel->addShareItem ("Follow Us", UiImageTable::getImage ("share_fb"), 8);
        sharePanel->addShareItem ("Newsletter Signup", UiImageTable::getImage ("share_newsletter"), 9);
        sharePanel->addShareItem ("Email Support", UiImageTable::getImage ("share_contact"), 10);
        addSendToItems();
    }

    // The content ends 5 pixels below the running position: the list fits without a scroll bar.
    sharePanel->setSize (280, juce::jmin (450, sharePanel->getContentHeight() + 5));

    shareCallOut = showModalCallOut (*sharePanel, sender);
}

void GenericAppComponentLayers::addSendToItems()
{
    if (shareHolder == nullptr)
        return;

    const auto files = shareHolder->getApplicationFiles();

    if (files.isEmpty())
        return;

    sharePanel->addHeading ("Send To...");

    for (int i = 0; i < files.size(); ++i)
    {
        // Linux names an application in its ".desktop" file, not in the file's name.
        auto icon = shareHolder->getApplicationIcon (files[i].getFullPathName());

        if (! icon.isValid())
            icon = UiImageTable::getImage ("share_unknown_app_icon");

        // The row's number carries the index into the holder's list: the third application gets
        // 102. The name is looked up by the same index, so the list's order must not change
        // between the two calls.
        sharePanel->addShareItem (shareHolder->getApplicationName (i), icon, 100 + i);
    }
}

void GenericAppComponentLayers::closeSharePanel()
{
    if (sharePanel != nullptr)
        sharePanel->clearItems();

    // The member is cleared before the box is discarded, so a nested call finds null and returns
    // early instead of discarding the same box twice.
    auto* box = shareCallOut;
    shareCallOut = nullptr;

    if (box == nullptr)
        return;

    // The panel is kept for the next time: only the box goes.
    if (sharePanel != nullptr && sharePanel->getParentComponent() == box)
        box->removeChildComponent (sharePanel.get());

    discardCallOut (box, nullptr);
}

juce::String GenericAppComponentLayers::getSupportMailSubject() const
{
    return "Request For Service : " + getProductName() + "  Platform : " + juce::SystemStats::getOperatingSystemName()
             + " " + SxProShareSendToAppController::getMachineModelName();
}

void GenericAppComponentLayers::itemChosen (int itemID)
{
    // The box goes before the command runs, so a dialog opened by the command does not meet a
    // call-out that is still up.
    closeSharePanel();

    switch (itemID)
    {
        case 0:   savePhoto(); break;
        case 1:   saveProject (false); break;
        case 2:   showSavePresetDialog(); break;
        case 4:   showProductInfoPage(); break;
        case 5:   showProductsPage(); break;
        case 8:   openURL (getSocialPage()); break;
        case 9:   openURL (getNewsletterPage()); break;
        case 10:  sendSupportMail(); break;
        case 11:  new SxEmailSignupDialog (this); break;    // deletes itself
        default:
            // The number is passed on whole, 102 and not 2, so the holder has to take off the 100.
            if (itemID >= 100 && itemID <= 199 && shareHolder != nullptr)
                shareHolder->sendPictureToApplication (itemID);
            break;
    }
}

void GenericAppComponentLayers::sendSupportMail()
{
    // The subject carries spaces and whatever the system names itself: it is escaped, never pasted in.
    const auto mailbox = getSupportMailbox();
    const auto subject = getSupportMailSubject();
    // The lambda captures both strings by value, so it does not depend on this function's locals.
    openElsewhere ([mailbox, subject] (const SxURLOpener::Launcher& launcher) { return SxURLOpener::openMail (mailbox, subject, launcher); },
                   "Cannot Write the Mail",
                   "No mail program could open a message to " + mailbox + ". Write to that address from the mail "
                   "program you use.");
}
