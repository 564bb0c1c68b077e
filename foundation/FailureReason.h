#pragma once

#include <juce_core/juce_core.h>

// Why a piece of work that threw failed, in words for an alert or a message:
// called inside a catch block, it names the exception being handled.
juce::String describeCurrentException();
