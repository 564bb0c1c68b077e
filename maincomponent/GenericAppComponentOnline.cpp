#include "GenericAppComponentLayers.h"
#include "online/SxAdvertisementClass.h"
#include "online/SxNewsController.h"
#include "ui/SxComponentAdditions.h"
#include "ui/SxNotifyButton.h"

void GenericAppComponentLayers::createOnlineContent()
{
    const auto server = getOnlineContentServer();

    noticePanel = new SxAdvertisementClass();
    addChildComponent (noticePanel);
    noticePanel->callback = this;
    noticePanel->setServerAddress (server);
    sx::setBounds (*noticePanel, "0, 0, 0, 0");

    newsController = new SxNewsController();
    addChildComponent (newsController);
    newsController->callback = this;
    newsController->setServerAddress (server);
    sx::setBounds (*newsController, "0, 0, 0, 0");

    startNews();
}

void GenericAppComponentLayers::checkNotice()
{
    if (noticePanel != nullptr)
        noticePanel->checkForNotice();
}

void GenericAppComponentLayers::startNews()
{
    if (newsController != nullptr)
        newsController->startNewsDownload();
}

void GenericAppComponentLayers::setNewsBadge (bool show, int count)
{
    if (auto* newsButton = dynamic_cast<SxNotifyButton*> (findWorkspaceChild ("newsButton")))
    {
        newsButton->setVisible (show);
        newsButton->setCount (count);
    }
}

void GenericAppComponentLayers::newsCountChanged (int itemCount, int unreadCount)
{
    setNewsBadge (itemCount != 0, unreadCount);
}

void GenericAppComponentLayers::showNews (juce::Component* sender)
{
    if (newsController != nullptr && sender != nullptr)
        newsController->showNewsPopover (sender);
}
