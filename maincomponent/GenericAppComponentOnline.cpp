/*
 * Passes the workspace's online requests on to onlineContent and turns the item and unread counts
 * that come back through newsCountChanged into the news button's badge.
 */
#include "GenericAppComponentLayers.h"
#include "ui/SxNotifyButton.h"

void GenericAppComponentLayers::createOnlineContent()
{
    onlineContent.create (*this, getOnlineContentServer(), this, this);
}

void GenericAppComponentLayers::checkNotice()
{
    onlineContent.checkNotice();
}

void GenericAppComponentLayers::startNews()
{
    onlineContent.startNews();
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
    // Five items with none unread keep the button visible with a count of 0.
    setNewsBadge (itemCount != 0, unreadCount);
}

void GenericAppComponentLayers::showNews (juce::Component* sender)
{
    onlineContent.showNews (sender);
}
