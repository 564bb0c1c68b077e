#pragma once

#include "SxSmartPtr.h"
#include "PackedColor.h"
#include <juce_graphics/juce_graphics.h>

class SxImageAlphaByte;
class SxBitmapImageRep;

// 8-bit four-channel image. Memory order alpha, red, green, blue with
// straight alpha (images made from a platform bitmap arrive premultiplied).
// Fields are public: every subsystem reads and writes them directly.
class SxImageRgbaBytes : public SxSmartPtr
{
public:
    SxImageRgbaBytes();
    SxImageRgbaBytes (int width, int height);
    explicit SxImageRgbaBytes (const juce::Image& image);
    explicit SxImageRgbaBytes (const SxBitmapImageRep& bitmap);
    SxImageRgbaBytes (const SxImageRgbaBytes& other);
    SxImageRgbaBytes& operator= (const SxImageRgbaBytes&) = delete;
    ~SxImageRgbaBytes() override;

    SxImageRgbaBytes* clone() const;

    uint8_t* getRow (int y) const noexcept { return pixels + (size_t) y * (size_t) width * 4; }
    PackedColor getPixel (int x, int y) const noexcept;
    void setPixel (PackedColor value, int x, int y) noexcept;
    void getPixelBytes (PackedColor& out, int x, int y) const noexcept;
    float getStrokeDirection (float x, float y) const noexcept;

    void copyPixelsFrom (const SxImageRgbaBytes& other);
    void copyFromGray (const SxImageAlphaByte& gray);
    void convertToRgbaOrder() noexcept;
    void convertToArgbOrder() noexcept;
    void clear() noexcept;
    void fill (PackedColor value) noexcept;

    juce::Image createJuceImage() const;
    SxBitmapImageRep* createBitmapImageRep() const;

    // Stored forms (compressed payload, raw keys, swap files).
    void writeImageToDictionary (SxPropertySet& set, const juce::String& prefix, bool raw) override;
    bool writeSwapFile (const juce::String& fileName) const;
    bool readSwapFile (const juce::String& fileName, bool deleteAfterwards);

    size_t getNumBytes() const noexcept { return (size_t) juce::jmax (0, width) * (size_t) juce::jmax (0, height) * 4; }
    bool hasPixels() const noexcept { return pixels != nullptr && width > 0 && height > 0; }

    // Replaces the pixel block by an owned one of the given size (zero filled).
    // Returns false (leaving no pixels) when the size is invalid or memory runs out.
    bool allocate (int newWidth, int newHeight);
    void freePixels() noexcept;

    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool ownsPixels = false;
    juce::String name;

    static juce::String takeNextImageName();
};
