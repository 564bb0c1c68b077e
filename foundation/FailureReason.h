#pragma once

#include <juce_core/juce_core.h>
#include <cxxabi.h>

// Why a piece of work that threw failed, in words for an alert or a message:
// called inside a catch block, it names the exception being handled. It
// never throws: when memory has run out its answer is a text made at
// start-up, which a copy shares without allocating.
//
// A catch-all that does not rethrow must let a thread's cancellation pass
// first (catch abi::__forced_unwind and rethrow it), or the program aborts.
juce::String describeCurrentException() noexcept;
