#pragma once

#include <juce_core/juce_core.h>

// A strict, bounded XML reader for text from files and downloads. JUCE's own
// parser loops forever or reads out of bounds on some malformed input, so
// nothing untrusted goes through it. Accepts elements, attributes, text with
// the standard and numeric entities, CDATA, comments, processing instructions
// and a document type declaration (skipped); whitespace-only text is dropped,
// as JUCE's parser does. Returns null on malformed input, nesting deeper
// than maxDepth or more than 1024 attributes on one element. Time is linear
// in the text's length.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, int maxDepth = 256);
