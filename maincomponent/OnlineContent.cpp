/*
 * Adds a notice panel and a news controller to the workspace as hidden children, then passes later
 * requests on to them. Until create has run both pointers are null, and the other methods return
 * without doing anything.
 */
#include "OnlineContent.h"
#include "online/SxAdvertisementClass.h"
#include "online/SxNewsController.h"
#include "ui/SxComponentAdditions.h"

void OnlineContent::create (juce::Component& workspace, const juce::String& server,
                            SxAdvertisementCallback* noticeCallback, SxNewsControllerCallback* newsCallback)
{
    noticePanel = new SxAdvertisementClass();
    workspace.addChildComponent (noticePanel);
    noticePanel->callback = noticeCallback;
    noticePanel->setServerAddress (server);
    sx::setBounds (*noticePanel, "0, 0, 0, 0");

    newsController = new SxNewsController();
    workspace.addChildComponent (newsController);
    newsController->callback = newsCallback;
    newsController->setServerAddress (server);
    sx::setBounds (*newsController, "0, 0, 0, 0");

    // Comes last so that the news callback and server address are set before the download begins.
    // The notice is not checked here; that waits for a call to checkNotice.
    startNews();
}

void OnlineContent::checkNotice()
{
    if (noticePanel != nullptr)
        noticePanel->checkForNotice();
}

void OnlineContent::startNews()
{
    if (newsController != nullptr)
        newsController->startNewsDownload();
}

void OnlineContent::showNews (juce::Component* sender)
{
    if (newsController != nullptr && sender != nullptr)
        newsController->showNewsPopover (sender);
}
