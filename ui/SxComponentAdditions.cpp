/*
 * Adds behaviour to plain juce::Component references without needing a subclass. The bounds text
 * and the bar on sibling focus live in the component's own property set, so they last as long as
 * it does. Tab moves go through a wrapping traverser that reads that bar, and a self-deleting
 * watch repeats a focus grab when a returning window focus undoes it. Handled mouse events share
 * one static record. Deletions that could hit an object still running its own callback are posted
 * to the message loop.
 */
#include "SxComponentAdditions.h"

namespace
{
    const juce::Identifier boundsExpressionProperty ("sxBoundsExpression");
    // The presence of this property is the bar; its value is not read.
    const juce::Identifier siblingFocusBarredProperty ("sxSiblingFocusBarred");

    // Takes the focus back once from the control a returning window focus
    // lands on, then goes; it gives up after a while.
    class FocusReturnWatch : private juce::FocusChangeListener,
                             private juce::Timer
    {
    public:
        // Both components are held weakly, since either may be deleted while the watch waits.
        // Nobody else keeps a pointer to the watch: it ends itself through finish.
        FocusReturnWatch (juce::Component& takerToUse, juce::Component& heldBefore)
            : taker (&takerToUse), previousHolder (&heldBefore)
        {
            juce::Desktop::getInstance().addFocusChangeListener (this);
            startTimer (500);
        }

        ~FocusReturnWatch() override
        {
            juce::Desktop::getInstance().removeFocusChangeListener (this);
        }

    private:
        void globalFocusChanged (juce::Component* focused) override
        {
            // Other focus changes leave the watch waiting. If the previous holder has been
            // deleted, its reference reads null and nothing matches, so the timer ends the watch.
            if (focused == nullptr || focused != previousHolder.get())
                return;

            if (auto* t = taker.get(); t != nullptr && t->isShowing())
                t->grabKeyboardFocus();

            finish();
        }

        void timerCallback() override  { finish(); }

        void finish()
        {
            // With the timer stopped and the listener removed, neither callback can come again, so
            // the delete is posted once. It is posted because finish runs inside one of those
            // callbacks, which still uses this object.
            stopTimer();
            juce::Desktop::getInstance().removeFocusChangeListener (this);
            juce::MessageManager::callAsync ([this] { delete this; });
        }

        juce::WeakReference<juce::Component> taker, previousHolder;
    };

    class SiblingFocusTraverser : public juce::ComponentTraverser
    {
    public:
        explicit SiblingFocusTraverser (std::unique_ptr<juce::ComponentTraverser> innerTraverser)
            : inner (std::move (innerTraverser)) {}

        juce::Component* getDefaultComponent (juce::Component* parent) override  { return inner->getDefaultComponent (parent); }
        std::vector<juce::Component*> getAllComponents (juce::Component* parent) override  { return inner->getAllComponents (parent); }

        juce::Component* getNextComponent (juce::Component* current) override
        {
            // The bar is looked up on the component the move starts from, at each move, so a
            // change to it takes effect at the next Tab.
            return staysPut (current) ? stay (current) : inner->getNextComponent (current);
        }

        juce::Component* getPreviousComponent (juce::Component* current) override
        {
            return staysPut (current) ? stay (current) : inner->getPreviousComponent (current);
        }

    private:
        static bool staysPut (const juce::Component* current)
        {
            return current != nullptr && ! sx::isSiblingFocusAllowed (*current);
        }

        // Handing the focus to the component that has it already changes nothing.
        static juce::Component* stay (juce::Component* current)
        {
            // The starting component is the fallback for when nothing holds the focus.
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            return focused != nullptr ? focused : current;
        }

        std::unique_ptr<juce::ComponentTraverser> inner;
    };

    // The one event most recently marked: events are told apart by their
    // source component, time, place and buttons.
    struct HandledMouseEvent
    {
        // Weak, so that a new component made at a deleted one's address is not taken for the
        // source of the marked event.
        juce::WeakReference<juce::Component> component;
        juce::Time time;
        juce::Point<int> screenPosition;
        juce::ModifierKeys mods;
        bool set = false;
    };

    HandledMouseEvent& lastHandledEvent()
    {
        static HandledMouseEvent event;
        return event;
    }
}

namespace sx
{
    void setBounds (juce::Component& component, const juce::String& expression)
    {
        component.getProperties().set (boundsExpressionProperty, expression);
        // The four parts are left, top, right and bottom, not width and height: "10, 20, 110, 50"
        // gives a 100 x 30 component at (10, 20).
        juce::RelativeRectangle (expression).applyToComponent (component);
    }

    juce::String getBoundsExpression (const juce::Component& component)
    {
        return component.getProperties()[boundsExpressionProperty].toString();
    }

    void setWidth (juce::Component& component, int newWidth)
    {
        // Dropped first, as a positioner left in place could bring the old width back when
        // something it follows moves. The kept text is not touched, so getBoundsExpression still
        // returns it.
        component.setPositioner (nullptr);
        component.setBounds (component.getX(), component.getY(), newWidth, component.getHeight());
    }

    void setEnabled (juce::Component& component, bool shouldBeEnabled)
    {
        // The cast goes sideways from juce::Component to a separate base, which works for classes
        // that inherit both, as SxComponent does.
        if (auto* overriding = dynamic_cast<SxEnableOverride*> (&component))
            overriding->setEnabled (shouldBeEnabled);
        else
            component.setEnabled (shouldBeEnabled);
    }

    void setMouseEventHandled (const juce::MouseEvent& event)
    {
        // One record serves the whole program, so marking an event replaces the mark before it.
        auto& handled = lastHandledEvent();
        handled.component = event.originalComponent;
        handled.time = event.eventTime;
        handled.screenPosition = event.getScreenPosition();
        handled.mods = event.mods;
        handled.set = true;
    }

    bool isMouseEventHandled (const juce::MouseEvent& event)
    {
        const auto& handled = lastHandledEvent();
        // Asking does not clear the mark, so several listeners can each check the same event. The
        // comparison uses originalComponent, where the event began, because a listener on a
        // surrounding panel sees the same one there.
        return handled.set
            && handled.component.get() == event.originalComponent
            && handled.time == event.eventTime
            && handled.screenPosition == event.getScreenPosition()
            && handled.mods == event.mods;
    }

    void deleteSoon (juce::Component& component)
    {
        // The pointer turns null if the component goes first, and deleting null does nothing.
        juce::Component::SafePointer<juce::Component> self (&component);
        juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
    }

    void giveAwayFocus()
    {
        // JUCE tells the component and the desktop as it clears the focus.
        juce::Component::unfocusAllComponents();
    }

    void grabKeyboardFocusAfterMenu (juce::Component& component)
    {
        // Read before the grab below, which changes what the window remembers as last focused.
        auto* peer = component.getPeer();
        auto* heldBefore = peer != nullptr ? peer->getLastFocusedSubcomponent() : nullptr;

        component.grabKeyboardFocus();

        // The window's own component stands for no particular control having had the focus, so
        // there is nothing to watch for. A non-null heldBefore also proves that peer is not null.
        // The watch deletes itself.
        if (heldBefore != nullptr && heldBefore != &component && heldBefore != &peer->getComponent())
            new FocusReturnWatch (component, *heldBefore);
    }

    void setSiblingFocusAllowed (juce::Component& component, bool allowed)
    {
        if (allowed)
            component.getProperties().remove (siblingFocusBarredProperty);
        else
            component.getProperties().set (siblingFocusBarredProperty, true);
    }

    bool isSiblingFocusAllowed (const juce::Component& component)
    {
        return ! component.getProperties().contains (siblingFocusBarredProperty);
    }

    std::unique_ptr<juce::ComponentTraverser> keepingSiblingFocus (std::unique_ptr<juce::ComponentTraverser> traverser)
    {
        // Refusing null here lets the wrapper call its inner traverser unchecked. Wrapping one
        // that is already wrapped does no harm, as both layers ask the same question.
        if (traverser == nullptr)
            return nullptr;

        return std::make_unique<SiblingFocusTraverser> (std::move (traverser));
    }
}
