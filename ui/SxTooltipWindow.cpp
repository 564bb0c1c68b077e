/*
 * Shows tooltips by polling: ten times a second timerCallback collects the pointer position, the
 * component under it, the button state and the time, and passes them to update. That method
 * compares them with what it saw last and decides whether to show or hide. show puts the window on
 * the desktop; hide takes it off and repaints what it covered. The time is passed in, so the
 * decisions in one update rest on a single moment.
 */
#include "SxTooltipWindow.h"

SxTooltipWindow::SxTooltipWindow (int millisecondsBeforeTipAppears)
    : delayMs (millisecondsBeforeTipAppears)
{
    // Never what the pointer is over: the tip would take itself for a control without one.
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
    setOpaque (true);
    startTimer (100);
}

SxTooltipWindow::~SxTooltipWindow()
{
    stopTimer();
    removeFromDesktop();
}

juce::String SxTooltipWindow::tipFor (juce::Component* c)
{
    // A control behind a modal component gives no tip. Only the component itself is asked below,
    // not its parents.
    if (c == nullptr || c->isCurrentlyBlockedByAnotherModalComponent())
        return {};

    if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
        return client->getTooltip();

    return {};
}

void SxTooltipWindow::timerCallback()
{
    const auto position = juce::Desktop::getMousePosition();
    // The state is read in real time because a timer, unlike a mouse event, brings no current
    // button state with it.
    const bool buttonDown = juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    update (position, juce::Desktop::getInstance().findComponentAt (position), buttonDown,
            juce::Time::getMillisecondCounter());
}

void SxTooltipWindow::update (juce::Point<int> screenPosition, juce::Component* underPointer, bool buttonDown, juce::uint32 now)
{
    // A press hides the tip, and its control shows none again until the pointer has left it.
    if (buttonDown)
        pressedComponent = underPointer;
    else if (underPointer != pressedComponent.getComponent())
        pressedComponent = nullptr;

    // pressedComponent outlasts the release, so the tip stays empty until the pointer moves to
    // another component. The null check keeps an empty pointer from matching "nothing pressed".
    const auto tip = buttonDown || (underPointer != nullptr && underPointer == pressedComponent.getComponent())
                         ? juce::String() : tipFor (underPointer);

    // The text is compared too, so a control that changes its tip under a resting pointer starts
    // the delay again.
    if (underPointer != lastComponent.getComponent() || tip != lastTip)
    {
        lastComponent = underPointer;
        lastTip = tip;
        lastChangeTime = now;

        if (isShowingTip())
            hide (now);
    }

    if (tip.isEmpty() || isShowingTip())
        return;

    // Moving from one tip to the next shows the next at once, as JUCE does.
    const bool justHidden = everHidden && now - lastHideTime < 500;

    if (justHidden || now - lastChangeTime >= (juce::uint32) delayMs)
        show (tip, screenPosition);
}

void SxTooltipWindow::show (const juce::String& tip, juce::Point<int> screenPosition)
{
    tipShowing = tip;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (screenPosition);
    // Without a display for the point, the tip is kept within the total area of all displays.
    const auto area = display != nullptr ? display->userArea : juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    setBounds (getLookAndFeel().getTooltipBounds (tip, screenPosition, area));

    // The window takes neither keys nor clicks, and toFront (false) leaves the keyboard focus
    // where it was.
    addToDesktop (juce::ComponentPeer::windowIsTemporary
                  | juce::ComponentPeer::windowIgnoresKeyPresses
                  | juce::ComponentPeer::windowIgnoresMouseClicks);
    setVisible (true);
    toFront (false);
    repaint();
}

void SxTooltipWindow::hide (juce::uint32 now)
{
    // The area is read while the window is still in place, for the repaints below.
    const auto covered = getScreenBounds();
    tipShowing = {};
    setVisible (false);
    removeFromDesktop();

    // A window drawn through OpenGL does not redraw what the tip uncovers by itself.
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window != this)
            if (const auto shown = window->getScreenBounds().getIntersection (covered); ! shown.isEmpty())
                window->repaint (window->getLocalArea (nullptr, shown));

    lastHideTime = now;
    everHidden = true;
}

void SxTooltipWindow::paint (juce::Graphics& g)
{
    getLookAndFeel().drawTooltip (g, tipShowing, getWidth(), getHeight());
}
