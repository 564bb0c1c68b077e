#include "SxComponentAdditions.h"

namespace
{
    const juce::Identifier boundsExpressionProperty ("sxBoundsExpression");

    // The one event most recently marked: events are told apart by their
    // source component, time, place and buttons.
    struct HandledMouseEvent
    {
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
        juce::RelativeRectangle (expression).applyToComponent (component);
    }

    juce::String getBoundsExpression (const juce::Component& component)
    {
        return component.getProperties()[boundsExpressionProperty].toString();
    }

    void setWidth (juce::Component& component, int newWidth)
    {
        component.setPositioner (nullptr);
        component.setBounds (component.getX(), component.getY(), newWidth, component.getHeight());
    }

    void setEnabled (juce::Component& component, bool shouldBeEnabled)
    {
        if (auto* overriding = dynamic_cast<SxEnableOverride*> (&component))
            overriding->setEnabled (shouldBeEnabled);
        else
            component.setEnabled (shouldBeEnabled);
    }

    void setMouseEventHandled (const juce::MouseEvent& event)
    {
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
        return handled.set
            && handled.component.get() == event.originalComponent
            && handled.time == event.eventTime
            && handled.screenPosition == event.getScreenPosition()
            && handled.mods == event.mods;
    }

    void deleteSoon (juce::Component& component)
    {
        juce::Component::SafePointer<juce::Component> self (&component);
        juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
    }
}
