#include "SxAlertComponent.h"
#include "SxAlertPaintComponent.h"
#include "SxAlertParts.h"
#include "SxSlidingPanel.h"
#include "SxComponentAdditions.h"
#include "foundation/ScriptTrace.h"
#include "maincomponent/GenericAppComponent.h"

SxAlertComponent::SxAlertComponent (const juce::String& componentName, const juce::String& alertTitle,
                                    const juce::String& message, SxControlChangedCallback* alertListener)
    : SxComponent (componentName), listener (alertListener), title (alertTitle)
{
    SxAlertParts::addAboveMainComponent (*this);
    SxAlertParts::addPanel (*this);
    SxAlertParts::addIcon (*this, "20, 55, left + 120, top + 120");
    SxAlertParts::addTitle (*this, alertTitle, "(parent.width / 2) - (190 / 2), 35, left + 190, top + 23",
                            juce::Justification::centred);

    auto* messageText = new SxAlertPaintComponent();
    messageText->text = message;
    addAndMakeVisible (messageText);
    sx::setBounds (*messageText, "150, 55, left + parent.width - 150 - 15, top + 90");

    okButton = SxAlertParts::addButton (*this, this, "sxAlertDoneButton", "butn_blu-dialog-r", "butn_blu-dialog-r-down",
                                        "OK", "doneLabel");
    sx::setBounds (*okButton, "(parent.width / 2) - (97 / 2), parent.height - 31 - 20, left + 97, top + 31");

    if (SxAlertParts::isWindowOfItsOwnModal())
        startTimer (showTimerId, 50);
    else
        show();
}

void SxAlertComponent::show()
{
    shown = true;
    SxSlidingPanel::slideIn (animator, *this, SxAlertParts::slideDurationMs, 0.5);
    animator.addChangeListener (this);
    startTimer (pinTimerId, SxAlertParts::slideDurationMs);

    if (auto* app = getAppComponent())
        app->enterModalPanel (this, true);

    // Return and Escape answer it, so it holds the keyboard while it shows;
    // one that comes from a background job leaves another program's keyboard alone.
    setWantsKeyboardFocus (true);

    if (isShowing() && juce::Process::isForegroundProcess())
        grabKeyboardFocus();
}

SxAlertComponent::~SxAlertComponent()
{
    for (auto id : { pinTimerId, reportTimerId, deleteTimerId, showTimerId })
        stopTimer (id);

    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);
}

bool SxAlertComponent::answersKeys()
{
    return shown && ! closing && ! animator.isAnimating (this);
}

void SxAlertComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The animator also tells of the slide's start. Its end is the moment
    // Return counts, which a script driving the program waits for: told once.
    if (animator.isAnimating (this))
        return;

    animator.removeChangeListener (this);

    if (answersKeys())
        traceForScripts ("alert takes keys: " + title);
}

void SxAlertComponent::buttonClicked (juce::Button*)
{
    // Once on its way out, further presses change nothing: one report only.
    if (! answersKeys())
        return;

    closing = true;
    stopTimer (pinTimerId);
    SxSlidingPanel::slideOut (animator, *this, SxAlertParts::slideDurationMs);
    startTimer (reportTimerId, SxAlertParts::slideDurationMs);
    startTimer (deleteTimerId, 2 * SxAlertParts::slideDurationMs);
}

bool SxAlertComponent::keyPressed (const juce::KeyPress& key)
{
    // A key it does not act on is left to the window, which traces it as unused.
    if (! answersKeys() || okButton == nullptr || key.getModifiers().isAnyModifierKeyDown()
         || (key.getKeyCode() != juce::KeyPress::returnKey && key.getKeyCode() != juce::KeyPress::escapeKey))
        return false;

    buttonClicked (okButton);
    return true;
}

void SxAlertComponent::timerCallback (int timerId)
{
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

        case reportTimerId:
            if (auto* app = getAppComponent())
                app->exitModalPanel (this);

            if (listener != nullptr)
                listener->controlChanged (this);

            break;

        case deleteTimerId:
        {
            deleteAllChildren();
            okButton = nullptr;
            sx::deleteSoon (*this);
            break;
        }

        default:
            break;
    }
}
