/*
 * Plays one component's move and fade as a chain of time slices. Setting a task up records the
 * start edges, the start alpha and the destination, and can put a snapshot in the component's
 * place; a slice then adds to the elapsed time, eases the edges and the alpha from the recorded
 * start, and applies them to the snapshot or the component. At the end the final state goes to the
 * component itself. A second kind of task takes its bottom edge from another component's top for
 * as long as that component exists.
 */
#include "EaseComponentAnimatorAnimationTask.h"
#include "EaseValue.h"
#include <cmath>

// A task needs a reset before its first slice: until then the destination is an empty rectangle,
// which that slice would give to the component.
EaseComponentAnimatorAnimationTask::EaseComponentAnimatorAnimationTask (juce::Component* c)
    : component (c)
{
}

EaseComponentAnimatorAnimationTask::~EaseComponentAnimatorAnimationTask()
{
    deleteProxy();
}

void EaseComponentAnimatorAnimationTask::deleteProxy()
{
    // If the parent has already deleted the proxy, the pointer reads null here and the delete does
    // nothing.
    delete proxy.getComponent();
    proxy = nullptr;
}

void EaseComponentAnimatorAnimationTask::reset (const juce::Rectangle<int>& finalBounds, float finalAlpha, int durationMs,
                                                bool useProxy, int type, double speedAtStart, double speedAtEnd)
{
    auto* c = component.get();

    if (c == nullptr)
        return;

    elapsed = 0;
    // At least 1, so that a duration of 0 does not divide by zero in useTimeslice; the first slice
    // of 1 ms or more then ends the task.
    total = juce::jmax (1, durationMs);
    destination = finalBounds;
    destinationAlpha = finalAlpha;

    moving = destination != c->getBounds();
    changingAlpha = finalAlpha != c->getAlpha();

    startLeft = c->getX();
    startTop = c->getY();
    startRight = c->getRight();
    startBottom = c->getBottom();
    startAlpha = c->getAlpha();
    easingType = type;

    // Kept as given; the curves alone shape the motion.
    const double k = 4.0 / (speedAtStart + speedAtEnd + 2.0);
    startSpeed = juce::jmax (0.0, speedAtStart * k);
    endSpeed = juce::jmax (0.0, speedAtEnd * k);
    middleSpeed = k;

    // A retargeted task gives up its old proxy first, because the pointer holds only one and would
    // lose track of it.
    deleteProxy();
    usedProxy = useProxy;

    if (useProxy)
        proxy = new ProxyComponent (*c);

    c->setVisible (! useProxy);
}

float EaseComponentAnimatorAnimationTask::easedEdge (float T, float start, float end, float D) const
{
    return easeValue (easingType, T, start, end - start, D);
}

// Left and top are cut to whole pixels and right and bottom rounded up, so the rectangle covers
// the fractional one. With type 3 at half time, left 10 to 20 gives 12.5, so 12, and right 110 to
// 120 gives 112.5, so 113: 101 wide instead of 100.
juce::Rectangle<int> EaseComponentAnimatorAnimationTask::easedBounds (float T, float D) const
{
    const float left = easedEdge (T, (float) startLeft, (float) destination.getX(), D);
    const float top = easedEdge (T, (float) startTop, (float) destination.getY(), D);
    const float right = easedEdge (T, (float) startRight, (float) destination.getRight(), D);
    const float bottom = easedEdge (T, (float) startBottom, (float) destination.getBottom(), D);

    const int x = (int) left, y = (int) top;
    return { x, y, (int) std::ceil (right) - x, (int) std::ceil (bottom) - y };
}

bool EaseComponentAnimatorAnimationTask::useTimeslice (int elapsedMs)
{
    // Without a proxy, or once its parent has deleted it, the component itself is moved; with both
    // gone the task ends.
    juce::Component* target = proxy != nullptr ? static_cast<juce::Component*> (proxy.getComponent()) : component.get();

    if (target != nullptr)
    {
        // Positions come from the start values and the summed time, not from the previous
        // position, so uneven ticks add no drift.
        elapsed += elapsedMs;
        const double progress = (double) elapsed / (double) total;

        if (progress >= 0.0 && progress < 1.0)
        {
            const float T = (float) elapsed, D = (float) total;
            bool busy = false;

            if (moving)
            {
                const auto bounds = easedBounds (T, D);

                // A move without a fade ends as soon as the eased bounds equal the destination,
                // even with time left.
                if (bounds != destination)
                {
                    target->setBounds (bounds);
                    busy = true;
                }
            }

            if (changingAlpha)
            {
                target->setAlpha (easeValue (easingType, T, (float) startAlpha, (float) (destinationAlpha - startAlpha), D));
                return true;
            }

            if (busy)
                return true;
        }
    }

    moveToFinalDestination();
    return false;
}

void EaseComponentAnimatorAnimationTask::setFinalAlphaAndVisibility()
{
    if (auto* c = component.get())
    {
        c->setAlpha ((float) destinationAlpha);

        // reset hid the component behind its proxy, so it is shown again here unless it has faded
        // out completely.
        if (usedProxy)
            c->setVisible (destinationAlpha > 0.0);
    }
}

// Changes the component only; a proxy stays until the task is reset or destroyed.
void EaseComponentAnimatorAnimationTask::moveToFinalDestination()
{
    if (auto* c = component.get())
    {
        setFinalAlphaAndVisibility();
        c->setBounds (destination);
    }
}

EaseComponentAnimatorAnimationTask::ProxyComponent::ProxyComponent (juce::Component& original)
    : snapshot (original.createComponentSnapshot (original.getLocalBounds(), true, 1.0f))
{
    setBounds (original.getBounds());
    setTransform (original.getTransform());
    setAlpha (original.getAlpha());
    setInterceptsMouseClicks (false, false);

    if (auto* parent = original.getParentComponent())
    {
        parent->addAndMakeVisible (this);
    }
    else if (original.isOnDesktop() && original.getPeer() != nullptr)
    {
        addToDesktop (original.getPeer()->getStyleFlags() | juce::ComponentPeer::windowIgnoresKeyPresses);
    }

    setVisible (true);
    // Directly behind the original, so the proxy keeps its place among overlapping siblings once
    // the original is hidden.
    toBehind (&original);
}

void EaseComponentAnimatorAnimationTask::ProxyComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.drawImage (snapshot, getLocalBounds().toFloat());
}

EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (
    juce::Component* c, juce::Component* linked)
    : EaseComponentAnimatorAnimationTask (c), linkedComponent (linked)
{
}

// The height is whatever reaches the linked component's top at this moment: y 40 and a linked top
// of 200 give 160. getY is relative to the parent, so both components need the same parent for the
// edges to meet.
juce::Rectangle<int> EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::easedBounds (float T, float D) const
{
    if (linkedComponent == nullptr)
        return EaseComponentAnimatorAnimationTask::easedBounds (T, D);

    const int x = (int) easedEdge (T, (float) startLeft, (float) destination.getX(), D);
    const int y = (int) easedEdge (T, (float) startTop, (float) destination.getY(), D);
    const int right = (int) easedEdge (T, (float) startRight, (float) destination.getRight(), D);
    return { x, y, right - x, linkedComponent->getY() - y };
}

void EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::moveToFinalDestination()
{
    auto* c = component.get();

    if (c == nullptr)
        return;

    if (linkedComponent == nullptr)
    {
        EaseComponentAnimatorAnimationTask::moveToFinalDestination();
        return;
    }

    // The destination's own height is ignored here, so that the last step also ends on the linked
    // component's top edge.
    setFinalAlphaAndVisibility();
    c->setBounds (destination.getX(), destination.getY(), destination.getWidth(), linkedComponent->getY() - destination.getY());
}
