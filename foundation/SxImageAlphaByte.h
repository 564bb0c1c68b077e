#pragma once

#include "SxSmartPtr.h"
#include "ImageRegion.h"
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
    // Every value v becomes 255 - v (grains and edges stored the other way round).
    void invert() noexcept;

    // Region operations (SxImageAlphaByteRegions.cpp); modes as for the
    // four-channel image, bicubic included.
    // Rows trunc(top)..trunc(bottom), columns trunc(left)..trunc(right).
    void fillRegion (const ImageRegion& region, uint8_t value);
    // The source region is truncated to whole numbers in place.
    void copyRegion (const SxImageAlphaByte& source, ImageRegion& sourceRegion, juce::Point<float> targetPoint);
    void copyRegion (const SxImageAlphaByte& source, const ImageRegion& sourceRegion, juce::Point<float> targetPoint);
    // Both regions are truncated to whole numbers in place.
    void resampleRegion (const SxImageAlphaByte& source, ImageRegion& sourceRegion, ImageRegion& targetRegion, int mode);
    void resampleRegion (const SxImageAlphaByte& source, const ImageRegion& sourceRegion,
                         const ImageRegion& targetRegion, int mode);
    void resize (int newWidth, int newHeight, int mode);
    // As resize, but only the top-left keptWidth x keptHeight of the new size
    // is made (at least a pixel, at most all of it): a grain tiled over a
    // picture smaller than it is read no further.
    void resizeTopLeft (int newWidth, int newHeight, int mode, int keptWidth, int keptHeight);

    void writeImageToDictionary (SxPropertySet& set, const juce::String& prefix, bool raw) override;

    size_t getNumBytes() const noexcept { return (size_t) juce::jmax (0, width) * (size_t) juce::jmax (0, height); }
    bool hasPixels() const noexcept { return pixels != nullptr && width > 0 && height > 0; }

    // Replaces the block by a zero-filled one; false (no pixels) on an invalid size or no memory.
    bool allocate (int newWidth, int newHeight);
    void freePixels() noexcept;

    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;

private:
    bool allocatePixels (int newWidth, int newHeight, bool zeroed);
};

// The byte at a real position: mode 1 bilinear in 1/256 steps, mode 2
// bicubic (Catmull-Rom); positions are clamped into the image.
int sampleAlphaImage (const SxImageAlphaByte& image, int mode, float x, float y) noexcept;
