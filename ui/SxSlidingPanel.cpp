/*
 * Moves a panel by its own height through the caller's animator, so the same two functions serve
 * panels of any size.
 */
#include "SxSlidingPanel.h"
#include "EaseComponentAnimator.h"
#include "SxComponentAdditions.h"
#include "SxMainComponent.h"

namespace SxSlidingPanel
{
    void addAboveMainComponent (juce::Component& panel, const juce::String& boundsExpression)
    {
        // The panel gets its parent before the expression is applied, because parent.width in it
        // refers to that parent.
        if (auto* main = sx::mainComponent())
            main->addAndMakeVisible (panel);

        sx::setBounds (panel, boundsExpression);
    }

    void slideIn (EaseComponentAnimator& animator, juce::Component& panel, int durationMs, double speed)
    {
        panel.setPositioner (nullptr);
        const auto bounds = panel.getBounds();
        // A panel 200 high that waits at y -201 lands at -201 + 200 - 24 = -25.
        animator.animateComponent (&panel, bounds.withY (bounds.getY() + bounds.getHeight() - 24),
                                   1.0f, durationMs, false, 10, speed, speed);
    }

    void slideOut (EaseComponentAnimator& animator, juce::Component& panel, int durationMs)
    {
        panel.setPositioner (nullptr);
        const auto bounds = panel.getBounds();
        // From -25 the same panel goes to -25 - 200 - 47 = -272, which leaves its bottom edge at
        // -72.
        animator.animateComponent (&panel, bounds.withY (bounds.getY() - bounds.getHeight() - 47),
                                   1.0f, durationMs, false, 9, 0.5, 0.5);
    }
}
