#pragma once

#include <juce_core/juce_core.h>

// Text from files and downloads may hold broken UTF-8, which JUCE's string
// and XML code reads past the end of. Every such text enters through here:
// each invalid byte becomes U+FFFD, a zero byte ends the text.
juce::String stringFromUntrustedUTF8 (const char* data, size_t numBytes);
juce::String stringFromUntrustedUTF8 (const juce::MemoryBlock& block);

// The whole file as text, through the same check; empty when unreadable.
juce::String loadUntrustedTextFile (const juce::File& file);

// The toolkit's memory-block base-64 text ("<byte count>.<characters>") from a
// file or download. JUCE sizes the block from the count alone (a negative
// count throws, a large one is allocated); here a count that is not a plain
// number or that the characters cannot fill is refused (false, block untouched).
bool decodeUntrustedBase64 (const juce::String& text, juce::MemoryBlock& block);
