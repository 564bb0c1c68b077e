#pragma once

#include <juce_core/juce_core.h>

// Text from files and downloads may hold broken UTF-8, which JUCE's string
// and XML code reads past the end of. Every such text enters through here:
// each invalid byte becomes U+FFFD, a zero byte ends the text.
juce::String stringFromUntrustedUTF8 (const char* data, size_t numBytes);
juce::String stringFromUntrustedUTF8 (const juce::MemoryBlock& block);

// Stack dictionaries, presets and the other text files of the program stay
// far below this; a larger file is refused before it is read.
constexpr juce::int64 maxUntrustedTextFileBytes = 64 * 1024 * 1024;

// The whole file as text, through the same check; empty when unreadable. Only
// a regular file no larger than maxBytes is read; problem (when given) says
// why not ("no such file", "a directory", "not a regular file", its size).
juce::String loadUntrustedTextFile (const juce::File& file, juce::int64 maxBytes = maxUntrustedTextFileBytes,
                                    juce::String* problem = nullptr);

// The toolkit's memory-block base-64 text ("<byte count>.<characters>") from a
// file or download. JUCE sizes the block from the count alone (a negative
// count throws, a large one is allocated); here a count that is not a plain
// number or that the characters cannot fill is refused (false, block untouched).
bool decodeUntrustedBase64 (const juce::String& text, juce::MemoryBlock& block);
