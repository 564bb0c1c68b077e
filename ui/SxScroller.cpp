/*
 * Scrolls a viewport by dragging its content, lets it coast after release and glides to a position
 * on request. mouseDown, mouseDrag and mouseUp track the pointer and its speed, and mouseUp may
 * start the fling timer. animateScrollTo uses a second timer with an eased curve. Both timers are
 * stopped on each tick and started again only while movement remains, and a press accepted for
 * dragging stops both.
 */
#include "SxScroller.h"
#include "SxScrollerLookAndFeel.h"
#include "EaseValue.h"

namespace
{
    constexpr int dragThreshold = 8;
    constexpr int tickInterval = 30;
    // Speeds are in pixels per millisecond, so a release at 70 pixels per second or less does not
    // coast.
    constexpr float flingStartVelocity = 0.07f;
    constexpr juce::uint32 glideDuration = 400;
}

SxScroller::SxScroller (const juce::String& componentName)
    : juce::Viewport (juce::String()),
      clock ([] { return juce::Time::getMillisecondCounter(); }),
      scrollerLookAndFeel (std::make_unique<SxScrollerLookAndFeel>())
{
    setName (componentName);
    setLookAndFeel (scrollerLookAndFeel.get());
    // Dragging is ours; the library's own drag-to-scroll would move the view twice.
    setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
}

SxScroller::~SxScroller()
{
    // Reports nothing while it goes: its listener is mostly the panel being
    // taken apart around it, whose parts may be gone already.
    callback = nullptr;
    stopTimer (flingTimerId);
    stopTimer (animationTimerId);

    // The content's children are deleted before the content is let go, because a plain component
    // only detaches them.
    if (auto* content = getViewedComponent())
        content->deleteAllChildren();

    setViewedComponent (nullptr);
    // The look-and-feel is a member and is destroyed after this body, so the viewport must stop
    // using it first.
    setLookAndFeel (nullptr);
}

bool SxScroller::isFromScrollBar (const juce::MouseEvent& e)
{
    // The library's viewport listens to its own scroll bars: a drag on a thumb
    // must move the bar, not drag the content the other way.
    for (auto* bar : { static_cast<juce::Component*> (&getVerticalScrollBar()),
                       static_cast<juce::Component*> (&getHorizontalScrollBar()) })
        if (e.eventComponent == bar || bar->isParentOf (e.eventComponent))
            return true;

    return false;
}

void SxScroller::mouseDown (const juce::MouseEvent& e)
{
    juce::Viewport::mouseDown (e);

    if (! dragScrollEnabled || isFromScrollBar (e))
        return;

    stopTimer (flingTimerId);
    stopTimer (animationTimerId);
    setViewPosition (getViewPosition());
    dragMoved = false;
    pressSeen = true;
    // Positions are taken relative to the scroller, because events may come from children that
    // move along with the content.
    lastPointerPosition = e.getEventRelativeTo (this).position;
    lastEventTime = e.eventTime.toMilliseconds();
}

void SxScroller::mouseDrag (const juce::MouseEvent& e)
{
    // pressSeen drops drags whose press was not accepted, such as one made while drag scrolling
    // was off.
    if (! dragScrollEnabled || ! pressSeen || isFromScrollBar (e))
        return;

    const auto pointer = e.getEventRelativeTo (this).position;
    // Last position minus current one, so the content follows the pointer: moving up from y 200 to
    // 190 gives 10 and scrolls the view down by 10.
    const float dx = lastPointerPosition.x - pointer.x;
    const float dy = lastPointerPosition.y - pointer.y;
    const float distance = horizontal ? dx : dy;
    direction = distance < 0.0f ? -1 : 1;

    const auto eventTime = e.eventTime.toMilliseconds();
    float dt = (float) (eventTime - lastEventTime);
    lastEventTime = eventTime;

    // Two events can carry the same millisecond; 1 avoids a division by zero.
    if (dt == 0.0f)
        dt = 1.0f;

    velocity = std::abs (distance / dt);

    // Nothing moves until the pointer is more than 8 pixels from the press; after that dragMoved
    // keeps the drag going even if it comes back. The last position is not updated before then, so
    // a press at y 100 dragged to 95 and then 90 scrolls the full 10 pixels at once.
    const auto offset = e.getOffsetFromDragStart();
    bool moved = false;

    if (horizontal)
    {
        if (std::abs (offset.x) > dragThreshold || dragMoved)
        {
            setViewPosition (getViewPositionX() + juce::roundToInt (dx), getViewPositionY());
            lastPointerPosition.x = pointer.x;
            dragMoved = moved = true;
        }
    }
    else if (std::abs (offset.y) > dragThreshold || dragMoved)
    {
        setViewPosition (getViewPositionX(), getViewPositionY() + juce::roundToInt (dy));
        lastPointerPosition.y = pointer.y;
        dragMoved = moved = true;
    }

    // The child under the pointer must not take the coming release as a click.
    if (moved && e.eventComponent != this)
        setInterceptsMouseClicks (false, false);
}

void SxScroller::mouseUp (const juce::MouseEvent& e)
{
    if (! dragScrollEnabled || isFromScrollBar (e))
        return;

    // Undoes the switch-off in mouseDrag, so that the children can be clicked again.
    if (e.eventComponent != this)
        setInterceptsMouseClicks (true, true);

    if (dragMoved)
    {
        lastPointerPosition = e.getEventRelativeTo (this).position;

        if (velocity > flingStartVelocity)
            startTimer (flingTimerId, tickInterval);
    }

    pressSeen = false;
}

void SxScroller::visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea)
{
    if (callback != nullptr)
        callback->visibleAreaChanged (this, newVisibleArea);
}

void SxScroller::timerCallback (int timerId)
{
    if (timerId == flingTimerId)
        flingStep();
    else if (timerId == animationTimerId)
        animationStep();
}

// Each tick takes 7 percent off the speed, but at least 0.005, so that it reaches zero instead of
// shrinking forever. The step is the speed times the 30 ms tick: 0.5 drops to 0.465 and moves
// 13.95 pixels, taking a view at y 100 to 113 after truncation.
void SxScroller::flingStep()
{
    stopTimer (flingTimerId);

    float decrement = (float) ((double) velocity * 0.07);

    if (! (decrement > 0.005f))
        decrement = 0.005f;

    velocity = juce::jmax (0.0f, velocity - decrement);
    const float step = direction == -1 ? -(velocity * 30.0f) : velocity * 30.0f;

    if (horizontal)
        setViewPosition ((int) ((float) getViewPositionX() + step), getViewPositionY());
    else
        setViewPosition (getViewPositionX(), (int) ((float) getViewPositionY() + step));

    if (velocity > 0.0f)
        startTimer (flingTimerId, tickInterval);
}

// Content 1000 high in a view of 300 allows 0 to 700. Content smaller than the view allows only 0.
juce::Point<int> SxScroller::limitViewPosition (juce::Point<int> position) const
{
    auto* content = getViewedComponent();

    if (content == nullptr)
        return {};

    const int maxX = juce::jmax (0, content->getWidth() - getViewWidth());
    const int maxY = juce::jmax (0, content->getHeight() - getViewHeight());
    return { juce::jlimit (0, maxX, position.x), juce::jlimit (0, maxY, position.y) };
}

// Returns true only if a glide was started. A kept axis retains the start and change already
// stored instead of taking them from the target.
bool SxScroller::animateScrollTo (juce::Point<int> target, bool keepX, bool keepY)
{
    stopTimer (flingTimerId);

    if (getViewedComponent() == nullptr)
        return false;

    const auto current = getViewPosition();

    if (! keepX)
    {
        animationStart.x = (float) current.x;
        animationChange.x = (float) (target.x - current.x);
    }

    if (! keepY)
    {
        animationStart.y = (float) current.y;
        animationChange.y = (float) (target.y - current.y);
    }

    // Both ends are limited before they are compared, so a view at its end of 700 asked to go to
    // 900 starts no glide.
    const auto from = limitViewPosition (current);
    const auto to = limitViewPosition ({ current.x + (int) animationChange.x, current.y + (int) animationChange.y });

    if (from == to)
        return false;

    animationTicked = false;
    animationElapsed = 0;
    animationDuration = glideDuration;
    startTimer (animationTimerId, tickInterval);
    return true;
}

void SxScroller::animationStep()
{
    stopTimer (animationTimerId);

    const auto now = clock();

    // Time counts from the first tick rather than from the call, so a late timer does not skip the
    // beginning of the curve.
    if (! animationTicked)
    {
        animationFirstTick = now;
        animationTicked = true;
    }

    // Capped at the duration, so a late last tick lands on the end of the curve and not beyond it.
    animationElapsed = juce::jmin (animationDuration, now - animationFirstTick);

    auto positionOnAxis = [this] (float start, float change)
    {
        if (change == 0.0f)
            return (int) start;

        return (int) easeValue (1, (float) animationElapsed, start, change, (float) animationDuration);
    };

    setViewPosition (positionOnAxis (animationStart.x, animationChange.x),
                     positionOnAxis (animationStart.y, animationChange.y));
    repaint();

    if (animationElapsed < animationDuration)
        startTimer (animationTimerId, tickInterval);
}
