/*
 * Runs a message bubble through its life with two one-shot timers: show fades the picture in and
 * starts the hide timer, hide fades it out and starts the delete timer, and that one ends the
 * object. This component only steers; what the user sees is the picture on the main component with
 * the label inside it. Callers set the text before placeAbove, which takes the width from it, and
 * then call show.
 */
#include "SxTabTextAnimationComponent.h"
#include "SxImageComponent.h"
#include "SxLabel.h"
#include "SxMainComponent.h"
#include "SxComponentAdditions.h"
#include "foundation/UiImageTable.h"

SxTabTextAnimationComponent::SxTabTextAnimationComponent()
    : SxComponent()
{
    auto* image = new SxImageComponent();
    // The picture's parent may delete it before we do, so it is held by a SafePointer and checked
    // for null before use.
    bubble = image;
    image->setSize (150, 20);
    image->setImage (UiImageTable::getImage ("activity-window_small"), juce::RectanglePlacement::stretchToFit);
    image->setAlpha (0.0f);
    image->setInterceptsMouseClicks (false, false);

    if (auto* main = sx::mainComponent())
        main->addAndMakeVisible (image);

    label = new SxLabel ("SxTabControllerMessageLabel", {});
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
    label->setJustificationType (juce::Justification::centred);
    label->setSize (190, 40);
    image->addAndMakeVisible (label);
    // The label is larger than the picture and is centred on it, so it starts at about -20, -10
    // and the picture clips the rest.
    label->setCentrePosition (image->getLocalBounds().getCentre());
}

SxTabTextAnimationComponent::~SxTabTextAnimationComponent()
{
    for (auto id : { unusedTimerId, hideTimerId, deleteTimerId })
        stopTimer (id);

    // Animations stop where they are, before the picture they move is deleted.
    animator.cancelAllAnimations (false);
    // The picture is not our child: it goes with us rather than staying behind
    // on the main component.
    delete bubble.getComponent();
}

void SxTabTextAnimationComponent::setText (const juce::String& text)
{
    label->setText (text, juce::dontSendNotification);
}

void SxTabTextAnimationComponent::show (int milliseconds)
{
    animator.cancelAllAnimations (false);

    // A hide or delete still pending from an earlier show would cut this one short.
    for (auto id : { unusedTimerId, hideTimerId, deleteTimerId })
        stopTimer (id);

    if (auto* image = bubble.getComponent())
    {
        // From the present alpha, so a bubble half faded in does not flash.
        image->setVisible (true);
        animator.animateComponent (image, image->getBounds(), 1.0f, milliseconds, false, 1.0, 1.0);
    }

    // The time counts from the start of the fade: show (300) hides after 300 + 1000 = 1300 ms.
    startTimer (hideTimerId, milliseconds + displayTime);
}

void SxTabTextAnimationComponent::hide (int milliseconds)
{
    if (auto* image = bubble.getComponent())
        animator.fadeOut (image, milliseconds);

    // The extra 50 ms let the fade finish before the deletion.
    startTimer (deleteTimerId, milliseconds + 50);
}

void SxTabTextAnimationComponent::placeAbove (juce::Component* target, int offset)
{
    auto* image = bubble.getComponent();
    auto* main = sx::mainComponent();

    if (image == nullptr || target == nullptr || main == nullptr)
        return;

    const int textWidth = label->getTextWidth();
    // A component's bounds are relative to its parent, so the conversion starts from the parent.
    const auto area = main->getLocalArea (target->getParentComponent(), target->getBounds());
    const int width = textWidth + 30;
    int left = area.getX() + area.getWidth() / 2 - width / 2;
    // A text 60 wide gives a bubble of 90, which starts at 55 over a tab centred at 100. Near an
    // edge it is pushed back inside; if it is wider than the main component, the left edge wins.
    left = juce::jmax (0, juce::jmin (left, main->getWidth() - width));
    // With an offset of -5 the bubble ends 9 pixels above the tab.
    image->setBounds (left, area.getY() + offset - 4 - image->getHeight(), width, image->getHeight());
    label->setCentrePosition (image->getLocalBounds().getCentre());
}

void SxTabTextAnimationComponent::timerCallback (int timerId)
{
    // JUCE timers repeat until stopped, and each of these steps may happen only once.
    stopTimer (timerId);

    if (timerId == hideTimerId)
    {
        hide (300);
    }
    else if (timerId == deleteTimerId)
    {
        // Deletion is left for later because this object's own timer callback is still running.
        sx::deleteSoon (*this);
    }
}
