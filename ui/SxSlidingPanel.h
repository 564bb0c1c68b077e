#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EaseComponentAnimator;

// How dialogs and alerts come and go: they wait wholly above the top edge of
// the main component, slide down until only their top 25 rows stay hidden,
// and slide back up out of sight when closed.
namespace SxSlidingPanel
{
    // Adds the panel to the main component, placed by the expression (which
    // puts it wholly above the top edge).
    void addAboveMainComponent (juce::Component& panel, const juce::String& boundsExpression);

    // Drops the bounds expression first, so that it cannot pull the panel back.
    void slideIn (EaseComponentAnimator& animator, juce::Component& panel, int durationMs, double speed);
    void slideOut (EaseComponentAnimator& animator, juce::Component& panel, int durationMs);
}
