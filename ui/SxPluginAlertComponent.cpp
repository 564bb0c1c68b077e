/*
 * Shows an alert with three answers and uses timers for the steps that must wait for a slide. The
 * constructor builds the controls and calls show at once, or looks again at 50 ms intervals while
 * a modal window of the program is up. buttonClicked accepts one answer, starts the slide out and
 * ends the modal state before anything is reported. The listener tells the answers apart by the
 * component it gets: the Apply button, the Quit button, or the alert itself for Cancel.
 */
#include "SxPluginAlertComponent.h"
#include "SxAlertParts.h"
#include "SxSlidingPanel.h"
#include "SxComponentAdditions.h"
#include "maincomponent/GenericAppComponent.h"

SxPluginAlertComponent::SxPluginAlertComponent (const juce::String& componentName, const juce::String& title,
                                                const juce::String& message, SxControlChangedCallback* alertListener)
    : SxComponent (componentName), listener (alertListener)
{
    SxAlertParts::addAboveMainComponent (*this);
    SxAlertParts::addPanel (*this);
    SxAlertParts::addIcon (*this, "40, 40, 170, 170");
    SxAlertParts::addTitle (*this, title, "220, 35, left + 190, top + 23", juce::Justification::left);
    auto* messageLabel = SxAlertParts::addTitle (*this, message, "220, 55, 600, top + 70", juce::Justification::left);

    const int y = messageLabel->getBottom() + 10;
    // Buttons are half as wide as their picture: 194 gives 97. Apply then ends 30 pixels from the
    // right edge and Quit ends 137 from it, which leaves 10 pixels between them.
    const int buttonWidth = SxAlertParts::imageWidth ("butn_blu-dialog-r", 194) / 2;
    const int blackImageWidth = SxAlertParts::imageWidth ("butn_blk-dialog-r", 194);
    const juce::String size = ", left + " + juce::String (buttonWidth) + ", top + 31";

    applyButton = SxAlertParts::addButton (*this, this, "pluginQuitAlertApplyButton", "butn_blu-dialog-r",
                                           "butn_blu-dialog-r-down", "Apply", "doneLabel");
    sx::setBounds (*applyButton, "parent.width - " + juce::String (buttonWidth) + " - 30, " + juce::String (y) + size);

    quitButton = SxAlertParts::addButton (*this, this, "pluginQuitAlertQuitButton", "butn_blk-dialog-r",
                                          "butn_blu-dialog-r-down", "Quit", "quitLabel");
    sx::setBounds (*quitButton, "parent.width - " + juce::String (blackImageWidth) + " - 40, " + juce::String (y) + size);

    cancelButton = SxAlertParts::addButton (*this, this, "pluginQuitAlertCancelButton", "butn_blk-dialog-r",
                                            "butn_blu-dialog-r-down", "Cancel", "cancelLabel");
    sx::setBounds (*cancelButton, "0 + " + juce::String (blackImageWidth) + ", " + juce::String (y) + size);

    if (SxAlertParts::isWindowOfItsOwnModal())
        startTimer (showTimerId, 50);
    else
        show();
}

void SxPluginAlertComponent::show()
{
    shown = true;
    SxSlidingPanel::slideIn (animator, *this, SxAlertParts::slideDurationMs, 0.5);
    // Runs as long as the slide, so the alert is pinned when it should have arrived.
    startTimer (pinTimerId, SxAlertParts::slideDurationMs);

    if (auto* app = getAppComponent())
        app->enterModalPanel (this, true);
}

SxPluginAlertComponent::~SxPluginAlertComponent()
{
    // Stopped first, so no timer calls into an alert being destroyed. A new timer id has to be
    // added to this list.
    for (auto id : { pinTimerId, reportCancelTimerId, deleteTimerId, showTimerId, reportQuitTimerId })
        stopTimer (id);

    animator.cancelAllAnimations (false);
}

void SxPluginAlertComponent::buttonClicked (juce::Button* button)
{
    // Ignores clicks before the alert is shown, while it slides and after the first answer. Escape
    // comes through here too and meets the same limits.
    if (! shown || closing || animator.isAnimating (this))
        return;

    closing = true;
    // A pin still pending would otherwise pull the alert back to the top while it slides out.
    stopTimer (pinTimerId);
    SxSlidingPanel::slideOut (animator, *this, SxAlertParts::slideDurationMs);

    if (auto* app = getAppComponent())
        app->exitModalPanel (this);

    if (button == applyButton)
    {
        if (listener != nullptr)
            listener->controlChanged (applyButton);
    }
    else if (button == cancelButton)
    {
        startTimer (reportCancelTimerId, SxAlertParts::slideDurationMs);
        // Twice the slide time puts the deletion one slide after the report, so the listener is
        // called while the alert and its buttons still exist.
        startTimer (deleteTimerId, 2 * SxAlertParts::slideDurationMs);
    }
    else if (button == quitButton)
    {
        startTimer (reportQuitTimerId, SxAlertParts::slideDurationMs);
    }
}

bool SxPluginAlertComponent::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (cancelButton != nullptr)
        buttonClicked (cancelButton);

    // Escape counts as handled even when buttonClicked ignored it, so it does not travel on to
    // another component.
    return true;
}

void SxPluginAlertComponent::timerCallback (int timerId)
{
    // These timers repeat until stopped, so this makes each a single shot. It has to come before
    // the switch, because the show case may start its own timer again.
    stopTimer (timerId);

    switch (timerId)
    {
        case pinTimerId:
            SxAlertParts::pinToTop (*this);
            break;

        case showTimerId:
            if (SxAlertParts::isWindowOfItsOwnModal())
                startTimer (showTimerId, 50);
            else
                show();

            break;

        case reportCancelTimerId:
            if (listener != nullptr)
                listener->controlChanged (this);
            break;

        case reportQuitTimerId:
            if (listener != nullptr)
                listener->controlChanged (quitButton);
            break;

        case deleteTimerId:
        {
            deleteAllChildren();
            // The getters return null from here on, and keyPressed relies on that to leave the
            // deleted Cancel button alone.
            applyButton = quitButton = cancelButton = nullptr;
            sx::deleteSoon (*this);
            break;
        }

        default:
            break;
    }
}
