#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <type_traits>
#include "maincomponent/GenericAppComponent.h"

// The base of stand-in main components (the test fixture, the widget
// gallery): a component that is the GenericAppComponent, whether or not the
// interface is itself a component, so that widgets add themselves to it and
// make themselves modal through it as in the program.
template <typename Interface, bool interfaceIsComponent = std::is_base_of_v<juce::Component, Interface>>
class MainComponentStandInBase : public Interface {};

template <typename Interface>
class MainComponentStandInBase<Interface, false> : public juce::Component, public Interface {};

using MainComponentStandIn = MainComponentStandInBase<GenericAppComponent>;
