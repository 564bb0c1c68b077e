/*
 * Runs a message through a chain of timers. The constructor builds the plate and its label and
 * arms the first timer; timerCallback then moves from fade-in to fade-out to deletion, each step
 * arming the next. A mouse press skips what is left of the chain. Both ways out meet in
 * deleteSoon, where the finished flag lets the teardown run once.
 */
#include "SxAlertFadeMessage.h"
#include "SxImageComponent.h"
#include "SxComponentAdditions.h"
#include "SxMainComponent.h"
#include "foundation/UiImageTable.h"

SxAlertFadeMessage::SxAlertFadeMessage (const juce::String& componentName, const juce::String& message,
                                        int fadeTimeMs, juce::Component* parent)
    : SxComponent (componentName), fadeTime (fadeTimeMs)
{
    if (parent == nullptr)
        parent = sx::mainComponent();

    if (parent != nullptr)
        parent->addAndMakeVisible (this);

    sx::setBounds (*this, "0, 0, left + parent.width, top + parent.height");
    setAlpha (0.0f);

    auto* plate = new SxImageComponent();
    plate->setImage (UiImageTable::getImage ("activity-window2"), juce::RectanglePlacement::stretchToFit);
    plate->setSize (236, 169);
    // A press anywhere, the plate included, removes the message.
    plate->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (plate);
    // Centring is measured against the parent's size, so the plate must already have been added
    // here.
    plate->setCentreRelative (0.5f, 0.45f);

    auto* label = new juce::Label ("SxAlertFadeMessageLabel", message);
    label->setFont (juce::Font (26.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
    label->setSize (190, 40);
    label->setJustificationType (juce::Justification::centred);
    plate->addAndMakeVisible (label);
    label->setCentreRelative (0.5f, 0.5f);

    startTimer (fadeInTimerId, 1);
}

SxAlertFadeMessage::~SxAlertFadeMessage()
{
    for (auto id : { fadeInTimerId, fadeOutTimerId, deleteTimerId })
        stopTimer (id);

    animator.cancelAllAnimations (false);
}

void SxAlertFadeMessage::timerCallback (int timerId)
{
    // A MultiTimer timer repeats until stopped, so this makes each step run once.
    stopTimer (timerId);

    switch (timerId)
    {
        case fadeInTimerId:
            animator.fadeIn (this, fadeTime);
            // The wait counts from the start of the fade-in. With a fadeTime of 500 the fade-out
            // starts after 2000 ms and the deletion follows at 2500.
            startTimer (fadeOutTimerId, fadeTime + 1500);
            break;

        case fadeOutTimerId:
            animator.fadeOut (this, fadeTime);
            startTimer (deleteTimerId, fadeTime);
            break;

        case deleteTimerId:
            deleteSoon();
            break;

        default:
            break;
    }
}

void SxAlertFadeMessage::mouseDown (const juce::MouseEvent&)
{
    deleteSoon();
}

void SxAlertFadeMessage::deleteSoon()
{
    // A press can come again, or after the last timer, while the deletion is still pending.
    if (finished)
        return;

    finished = true;

    for (auto id : { fadeInTimerId, fadeOutTimerId, deleteTimerId })
        stopTimer (id);

    animator.cancelAllAnimations (false);
    setVisible (false);
    deleteAllChildren();

    sx::deleteSoon (*this);
}
