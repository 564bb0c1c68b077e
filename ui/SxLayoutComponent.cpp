/*
 * Stacks controls in a scrolling page, nested as scroller, inner component and layout controller.
 * Adding a control records it for refreshes if it can be refreshed, then passes it to the
 * controller, which decides its place. Content size is always taken after a layout pass, because
 * the height comes from the controller. Rebuilding throws the whole nest away, controls included,
 * so a page must be filled again afterwards. Relayouts either resize at once or let the height
 * shrink gradually.
 */
#include "SxLayoutComponent.h"
#include "SxLayoutController.h"
#include "SxScroller.h"
#include "SxComponentAdditions.h"
#include <algorithm>

namespace
{
    // Added below the last row: rows 200 high make the content 205 high.
    constexpr int contentBottomMargin = 5;
}

SxLayoutComponent::SxLayoutComponent (bool isFullWidth, bool withScrollBar)
    : SxComponent(), fullWidth (isFullWidth), scrollBar (withScrollBar)
{
    rebuild (10, 10);
}

SxLayoutComponent::~SxLayoutComponent()
{
    // Animations may target the inner component and the controller, so they stop before those are
    // deleted.
    animator.cancelAllAnimations (false);

    if (auto* s = getScroller())
        s->removeMouseListener (this);

    deleteAllChildren();
}

void SxLayoutComponent::record (juce::Component* control)
{
    // A control that is no SxUpdateComponent is still laid out, but refreshes pass it by.
    if (auto* updatable = dynamic_cast<SxUpdateComponent*> (control))
        refreshList.push_back ({ control, updatable });
}

void SxLayoutComponent::rebuild (int rowGap, int topMargin)
{
    animator.cancelAllAnimations (false);

    if (auto* oldScroller = getScroller())
    {
        oldScroller->removeMouseListener (this);
        // The scroller deletes its inner component, whose children include the
        // controller and, through it, every control it laid out.
        delete oldScroller;
    }

    // The entries refer to controls that went with the old scroller.
    refreshList.clear();

    auto* newScroller = new SxScroller ("SxLayoutComponentScroller");
    scroller = newScroller;
    // The flag also brings in mouse events from components nested in the scroller, so this
    // listener has to be removed before the scroller is deleted.
    newScroller->addMouseListener (this, true);
    newScroller->setInterceptsMouseClicks (true, true);
    // The base class version is named to bypass the override below, which would try to record the
    // scroller for refreshes.
    SxComponent::addAndMakeVisible (newScroller);
    sx::setBounds (*newScroller, "0, 0, left + parent.width, top +parent.height");
    newScroller->setScrollBarsShown (true, false);
    newScroller->setScrollBarThickness (10);
    newScroller->horizontal = false;

    // Without a bar, dragging the content is switched off as well.
    if (! scrollBar)
    {
        newScroller->setScrollBarsShown (false, false);
        newScroller->dragScrollEnabled = false;
    }

    auto* inner = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
    innerComponent = inner;
    newScroller->setViewedComponent (inner, true);
    // Presses land on the rows rather than the scroller, so it listens to the inner component and
    // everything nested in it.
    inner->addMouseListener (newScroller, true);

    auto* newController = new SxLayoutController (rowGap);
    controller = newController;
    newController->setTopMargin (topMargin);
    inner->addAndMakeVisible (newController);

    layoutAndResize();
}

void SxLayoutComponent::updateContentSize()
{
    if (scroller == nullptr || innerComponent == nullptr || controller == nullptr)
        return;

    // A positioner left in place could move the component again and undo the plain bounds set
    // below.
    innerComponent->setPositioner (nullptr);
    controller->setPositioner (nullptr);
    const int contentHeight = controller->getContentHeight() + contentBottomMargin;

    if (fullWidth)
    {
        innerComponent->setSize (scroller->getWidth(), contentHeight);
        controller->setBounds (0, 0, innerComponent->getWidth(), innerComponent->getHeight());
    }
    else
    {
        // Room for the scroll bar on the right, a margin on the left.
        innerComponent->setSize (scroller->getWidth() - 8, contentHeight);
        // With a scroller 300 wide, the inner component is 292 and the controller runs from 5 to
        // 284.
        controller->setBounds (5, 0, innerComponent->getWidth() - 13, innerComponent->getHeight());
    }
}

void SxLayoutComponent::layoutControls()
{
    if (controller == nullptr)
        return;

    controller->layoutControls();
    layoutAndResize();
}

void SxLayoutComponent::layoutAndResize()
{
    if (controller == nullptr)
        return;

    // Must come before the size update, which reads the content height this pass produces.
    controller->layoutControlsFiltered (true);
    updateContentSize();
}

void SxLayoutComponent::relayoutAnimated (int durationMs, bool flag)
{
    // Stops an earlier shrink first, so that it cannot go on changing the bounds this call works
    // out.
    animator.cancelAllAnimations (true);

    if (controller == nullptr)
        return;

    // Visibility changes come before the layout pass, so the new height is read with them already
    // applied.
    controller->applyRegisteredVisibility (durationMs, flag);

    if (scroller == nullptr || innerComponent == nullptr)
        return;

    controller->layoutControlsFiltered (true);
    innerComponent->setPositioner (nullptr);
    controller->setPositioner (nullptr);
    const int newHeight = controller->getContentHeight() + contentBottomMargin;

    // Growing content gets its full height at once, so rows sliding down are not cut off. From 180
    // to 205 it jumps, from 260 to 205 it goes on to the animation.
    if (durationMs == 0 || innerComponent->getHeight() < newHeight)
    {
        layoutAndResize();
        return;
    }

    // The content shrinks: follow the rows as they slide up.
    const int innerWidth = fullWidth ? scroller->getWidth() : scroller->getWidth() - 8;
    // Takes the new width now but keeps the old, larger height, so the rows still have room while
    // they move.
    innerComponent->setSize (innerWidth, innerComponent->getHeight());

    if (fullWidth)
        controller->setBounds (0, 0, innerComponent->getWidth(), innerComponent->getHeight());
    else
        controller->setBounds (5, 0, innerComponent->getWidth() - 13, innerComponent->getHeight());

    // Lasts longer than the time given to the controller: 300 ms there makes 700 ms here, so the
    // page closes up after the rows.
    const int shrinkDuration = durationMs + 400;

    for (auto* target : { static_cast<juce::Component*> (getInnerComponent()), static_cast<juce::Component*> (getController()) })
    {
        // Only the height changes. Both components get the same target height, as the controller
        // fills the inner component from top to bottom.
        const juce::Rectangle<int> finalBounds (target->getX(), target->getY(), target->getWidth(), newHeight);

        if (shrinkDuration <= 5)
            target->setBounds (finalBounds);
        else
            animator.animateComponent (target, finalBounds, 1.0f, shrinkDuration, false, 9, 0.5, 0.5);
    }
}

void SxLayoutComponent::addControl (juce::Component* control, bool keepOwnBounds)
{
    record (control);

    if (auto* c = getController())
        c->addControl (control, keepOwnBounds);
}

void SxLayoutComponent::addFullWidthControl (juce::Component* control, bool keepOwnBounds)
{
    record (control);

    if (auto* c = getController())
        c->addFullWidthControl (control, keepOwnBounds);
}

void SxLayoutComponent::addControlPair (juce::Component* first, juce::Component* second, bool keepOwnBounds)
{
    record (first);
    record (second);

    if (auto* c = getController())
        c->addControlPair (first, second, keepOwnBounds);
}

void SxLayoutComponent::insertControlAfter (juce::Component* control, juce::Component* anchor, bool keepOwnBounds)
{
    record (control);

    if (auto* c = getController())
        c->insertControlAfter (control, anchor, keepOwnBounds);
}

void SxLayoutComponent::insertControlBefore (juce::Component* control, juce::Component* anchor, bool keepOwnBounds)
{
    record (control);

    if (auto* c = getController())
        c->insertControlBefore (control, anchor, keepOwnBounds);
}

void SxLayoutComponent::insertControlAtFront (juce::Component* control, bool keepOwnBounds)
{
    record (control);

    if (auto* c = getController())
        c->insertControlAtFront (control, keepOwnBounds);
}

void SxLayoutComponent::removeControl (juce::Component* control)
{
    // Drops every entry for this control, so later refreshes no longer reach it once it is off the
    // page.
    refreshList.erase (std::remove_if (refreshList.begin(), refreshList.end(),
                                       [control] (const RecordedControl& entry) { return entry.component == control; }),
                       refreshList.end());

    if (auto* c = getController())
        c->removeControl (control);
}

void SxLayoutComponent::clearControls()
{
    if (auto* c = getController())
        c->clearControls();
}

void SxLayoutComponent::setSpacingBefore (juce::Component* control, int pixels)
{
    if (auto* c = getController())
        c->setSpacingBefore (control, pixels);
}

void SxLayoutComponent::setSpacingAfter (juce::Component* control, int pixels)
{
    if (auto* c = getController())
        c->setSpacingAfter (control, pixels);
}

void SxLayoutComponent::addAndMakeVisible (juce::Component* child, int zOrder)
{
    // The child sits directly on this component, outside the scroller, so it takes part in
    // refreshes but not in the row layout or the scrolling.
    record (child);
    SxComponent::addAndMakeVisible (child, zOrder);
}

void SxLayoutComponent::refreshFromModel()
{
    // A refresh may change the page and so the list: walk a copy.
    const auto entries = refreshList;

    for (auto& entry : entries)
        if (entry.component != nullptr)
            entry.control->refreshFromModel();
}
