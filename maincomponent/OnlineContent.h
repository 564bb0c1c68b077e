#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxAdvertisementCallback;
class SxAdvertisementClass;
class SxNewsController;
class SxNewsControllerCallback;

// The maker's online content in the workspace: the picture notice and the
// news. Both panels are hidden children of the workspace and are deleted
// with it; this only points at them.
class OnlineContent
{
public:
    // Makes both panels, fetching from the server, and starts the news download.
    void create (juce::Component& workspace, const juce::String& server,
                 SxAdvertisementCallback* noticeCallback, SxNewsControllerCallback* newsCallback);
    void checkNotice();
    void startNews();
    // The news pop-over, pointing at the sender.
    void showNews (juce::Component* sender);

    SxAdvertisementClass* getNoticePanel() const noexcept  { return noticePanel; }
    SxNewsController* getNewsController() const noexcept   { return newsController; }

private:
    SxAdvertisementClass* noticePanel = nullptr;
    SxNewsController* newsController = nullptr;
};
