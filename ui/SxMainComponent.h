#pragma once

#include "maincomponent/GenericAppComponent.h"

namespace sx
{
    // The workspace component that bubbles, dialogs and alerts add themselves
    // to; null when no main component is installed.
    inline juce::Component* mainComponent()
    {
        auto* app = getAppComponent();
        return app != nullptr ? app->getMainComponent() : nullptr;
    }
}
