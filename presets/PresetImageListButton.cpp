/*
 * Shows a larger preview beside a preset thumbnail while the pointer rests on it, and keeps clicks
 * from firing after a drag or long press. All thumbnails share one call-out box, tracked by two
 * file-level variables that are set and cleared together. Entering a thumbnail opens the box;
 * leaving, an ordinary release, the timer or the next opening closes it, whichever button owns it.
 * The box is deleted here, while its content belongs to the button that opened it.
 */
#include "PresetImageListButton.h"
#include "PresetImageButtonHoverOverComponent.h"
#include "PresetImageList.h"
#include "ui/AppComponentAccess.h"
#include "ui/SxCallOutBox.h"

namespace
{
    // The hover call-out shown for any thumbnail; its button owns the content.
    juce::Component::SafePointer<SxCallOutBox> shownCallOut;
    PresetImageListButton* shownCallOutOwner = nullptr;
}

PresetImageListButton::PresetImageListButton (const juce::String& name)
    : SxScaleToFillImageButton (name)
{
}

PresetImageListButton::~PresetImageListButton()
{
    stopTimer (hoverTimerId);

    if (shownCallOut != nullptr && ! sx::isQuitRequested())
        closeHoverCallOut();

    if (shownCallOutOwner == this)
    {
        // Quitting: the box goes with the window, but never with our content inside.
        delete shownCallOut.getComponent();
        shownCallOutOwner = nullptr;
    }

    hoverComponent.reset();
}

SxCallOutBox* PresetImageListButton::getShownCallOut()
{
    return shownCallOut.getComponent();
}

void PresetImageListButton::closeHoverCallOut()
{
    // The owner is copied and both shared variables are cleared before the box is dismissed, so a
    // nested call would find nothing left to close. The owner may be another thumbnail, and its
    // timer and content have to go too.
    auto* owner = shownCallOutOwner;
    std::unique_ptr<SxCallOutBox> box (shownCallOut.getComponent());
    shownCallOut = nullptr;
    shownCallOutOwner = nullptr;

    if (box != nullptr)
        box->modalDismiss();

    if (owner != nullptr)
    {
        owner->stopTimer (hoverTimerId);
        owner->hoverComponent.reset();
    }

    hoverComponent.reset();
}

void PresetImageListButton::openHoverCallOut()
{
    auto* main = sx::getAppComponentAsComponent();

    if (main == nullptr || ! isShowing())
        return;

    if (shownCallOut != nullptr)
        closeHoverCallOut();

    if (hoverComponent == nullptr)
        hoverComponent = std::make_unique<PresetImageButtonHoverOverComponent> ("hoverOverComponent", this);

    // The thumbnail's bounds are relative to its parent, so they are converted from there to the
    // main component's coordinates.
    const auto area = main->getLocalArea (getParentComponent(), getBounds());
    auto* box = new SxCallOutBox (*hoverComponent, area, main, true);
    // The preview only shows: the pointer stays on the thumbnail under it.
    box->setInterceptsMouseClicks (false, false);
    shownCallOut = box;
    shownCallOutOwner = this;
    startTimer (hoverTimerId, 10000);
}

void PresetImageListButton::mouseEnter (const juce::MouseEvent&)
{
    openHoverCallOut();
}

void PresetImageListButton::mouseExit (const juce::MouseEvent&)
{
    if (shownCallOut != nullptr)
    {
        stopTimer (hoverTimerId);
        closeHoverCallOut();
    }
}

void PresetImageListButton::mouseUp (const juce::MouseEvent& event)
{
    // The base class never sees this release, so the button has to be put back to its normal look
    // by hand.
    if (list != nullptr && list->isPressConsumed())
    {
        // The press became a drag or a long press: no click.
        setState (juce::Button::buttonNormal);
        return;
    }

    if (shownCallOut != nullptr)
        closeHoverCallOut();

    SxScaleToFillImageButton::mouseUp (event);
}

void PresetImageListButton::timerCallback (int timerId)
{
    stopTimer (timerId);

    if (timerId == hoverTimerId && shownCallOut != nullptr)
        closeHoverCallOut();
}
