#pragma once

#include <juce_core/juce_core.h>

// Text from files and downloads may hold broken UTF-8, which JUCE's string
// and XML code reads past the end of. Every such text enters through here:
// each invalid byte becomes U+FFFD, a zero byte ends the text.
juce::String stringFromUntrustedUTF8 (const char* data, size_t numBytes);
juce::String stringFromUntrustedUTF8 (const juce::MemoryBlock& block);

// The whole file as text, through the same check; empty when unreadable.
juce::String loadUntrustedTextFile (const juce::File& file);
