#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the system's widgets need of every component beyond JUCE's own: a kept
// bounds expression, a width-only resize, one way to reach an overridden
// setEnabled, marking a mouse event as handled, and the keyboard focus
// hand-off. They work on any juce::Component, so JUCE's own labels and
// buttons take part too.

// Classes that override setEnabled implement this, so that sx::setEnabled
// reaches their override through a plain juce::Component reference (JUCE's
// own setEnabled is not virtual and never calls it).
class SxEnableOverride
{
public:
    virtual ~SxEnableOverride() = default;

    virtual void setEnabled (bool shouldBeEnabled) = 0;
};

namespace sx
{
    // Keeps the text and positions the component by it as a relative
    // rectangle; an expression naming the parent, siblings or its own edges
    // becomes the component's positioner and keeps following them.
    void setBounds (juce::Component& component, const juce::String& expression);

    // The text of the last expression given to setBounds; empty when none was.
    juce::String getBoundsExpression (const juce::Component& component);

    // Drops the positioner and gives the component a new width in place.
    void setWidth (juce::Component& component, int newWidth);

    // The override of SxEnableOverride when the component has one, else JUCE's.
    void setEnabled (juce::Component& component, bool shouldBeEnabled);

    // A component's own mouse handler marks its event as handled so that the
    // mouse listeners of the panels around it leave that event alone; the
    // mark belongs to that one event (the next drag or release is unmarked).
    void setMouseEventHandled (const juce::MouseEvent& event);
    bool isMouseEventHandled (const juce::MouseEvent& event);

    // Deletes the component once the current callback has returned, unless
    // something else deleted it first.
    void deleteSoon (juce::Component& component);

    // Takes the keyboard focus away from whatever holds it, telling that
    // component it lost the focus, and lets the desktop's focus listeners
    // know; afterwards no component has the focus.
    void giveAwayFocus();

    // Gives the component the keyboard focus now. A window getting its focus
    // back from a pop-up menu that has just closed hands it, a moment later,
    // to the control that had it when the menu opened: when that happens
    // within half a second, the component takes the focus once more.
    void grabKeyboardFocusAfterMenu (juce::Component& component);

    // Whether Tab may move the keyboard focus from the component to its next
    // or previous sibling; true unless cleared.
    void setSiblingFocusAllowed (juce::Component& component, bool allowed);
    bool isSiblingFocusAllowed (const juce::Component& component);

    // The traverser that keyboard focus moves use, wrapped so that a move
    // away from a component that keeps its focus from its siblings leaves
    // the focus where it is. Components that hand out traversers (the
    // widget base, the main component) pass theirs through it.
    std::unique_ptr<juce::ComponentTraverser> keepingSiblingFocus (std::unique_ptr<juce::ComponentTraverser> traverser);
}
