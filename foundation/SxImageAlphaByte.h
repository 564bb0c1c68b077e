#pragma once

#include "SxSmartPtr.h"
#include <juce_graphics/juce_graphics.h>

class SxImageRgbaBytes;

// 8-bit single-channel image: masks, coverage, paper and brush textures.
class SxImageAlphaByte : public SxSmartPtr
{
public:
    SxImageAlphaByte (int width, int height);
    explicit SxImageAlphaByte (const juce::Image& image);
    explicit SxImageAlphaByte (const SxImageRgbaBytes& image);
    SxImageAlphaByte (const SxImageAlphaByte& other);
    SxImageAlphaByte& operator= (const SxImageAlphaByte&) = delete;
    ~SxImageAlphaByte() override;

    uint8_t* getRow (int y) const noexcept { return pixels + (size_t) y * (size_t) width; }
    juce::Image createJuceImage() const;

    void writeImageToDictionary (SxPropertySet& set, const juce::String& prefix, bool raw) override;

    size_t getNumBytes() const noexcept { return (size_t) juce::jmax (0, width) * (size_t) juce::jmax (0, height); }
    bool hasPixels() const noexcept { return pixels != nullptr && width > 0 && height > 0; }

    // Replaces the block by a zero-filled one; false (no pixels) on an invalid size or no memory.
    bool allocate (int newWidth, int newHeight);
    void freePixels() noexcept;

    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};
