#pragma once

#include <juce_core/juce_core.h>

class SxPropertySet;
class SxImageRgbaBytes;
class SxImageAlphaByte;

// Readers of the images stored in property sets and legacy project files.
// Everything they read is untrusted: a size the data cannot fill gives no
// image, never a large allocation. Each image returned has count 1 and
// belongs to the caller.
SxImageRgbaBytes* readImageFromDictionary (const SxPropertySet& set, const juce::String& prefix, bool raw);
SxImageAlphaByte* readAlphaImageFromDictionary (const SxPropertySet& set, const juce::String& prefix, bool raw);

// The compressed form from the text of its "_data" key.
SxImageRgbaBytes* readImageFromStoredText (const juce::String& storedText);
SxImageAlphaByte* readAlphaImageFromStoredText (const juce::String& storedText);

// The legacy "IMAG" chunk, or (the oldest form) a bare zlib stream at the current position.
SxImageRgbaBytes* readImageFromStream (juce::InputStream& stream);

// Where swap files live: the product's folder in the user's cache folder.
juce::File getSwapFile (const juce::String& fileName);

namespace storedforms
{
    // Sizes above this cannot be held by the 16-bit width and height fields.
    constexpr int maxStoredSide = 32767;
    // A stored image states its size before its pixels; one larger than a
    // photo may be is refused before anything is inflated.
    constexpr int64_t maxStoredPixels = 150000000;

    // Builds the zlib payload (flag byte 0, 16-bit width and height, pixels).
    // Returns an empty block when the size does not fit the 16-bit fields.
    juce::MemoryBlock compressPayload (const void* pixels, int width, int height, int bytesPerPixel);
}
