#pragma once

#include "SxSmartPtr.h"
#include "PackedColor.h"
#include "ImageRegion.h"
#include <juce_graphics/juce_graphics.h>
#include <optional>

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
    // Exchanges the pixel blocks (and sizes) of the two images; names and
    // references stay. For a result made in another image that would
    // otherwise be copied back.
    void swapPixels (SxImageRgbaBytes& other) noexcept;
    void copyFromGray (const SxImageAlphaByte& gray);
    void convertToRgbaOrder() noexcept;
    void convertToArgbOrder() noexcept;
    void clear() noexcept;
    void fill (PackedColor value) noexcept;

    juce::Image createJuceImage() const;
    SxBitmapImageRep* createBitmapImageRep() const;
    // The platform's image of the block, owned by the caller: a copy, or with
    // copy false a view of the live block that must not outlive it.
    SxBitmapImageRep* createCGImage (bool copy) const;
    // The picture as the platform shows it: a toolkit image drawn from a
    // copying bitmap.
    juce::Image createNSImage() const;

    // Region operations. A missing region means the whole image; the other
    // image (and mask) is read at the same coordinates as this one. Regions
    // run from trunc(left) / trunc(top) while the column / row is at most
    // right / bottom. Compositing is straight-alpha source over.
    // (SxImageRgbaBytesCompositing.cpp)
    void fillRegion (ImageRegion& region, PackedColor color);          // region clipped in place
    void fillRegion (const ImageRegion& region, PackedColor color);
    void compositeOver (const SxImageRgbaBytes& other, const std::optional<ImageRegion>& region = std::nullopt);
    void compositeOverWithOpacity (const SxImageRgbaBytes& other, const std::optional<ImageRegion>& region, float opacity);
    void compositeThroughMask (const SxImageRgbaBytes& other, const SxImageAlphaByte& mask,
                               const std::optional<ImageRegion>& region = std::nullopt);
    void compositeThroughMaskWithOpacity (const SxImageRgbaBytes& other, const SxImageAlphaByte& mask,
                                          const std::optional<ImageRegion>& region, float opacity);
    // Every pixel of the region becomes the one of below (clear when null;
    // below may be this image, other may be too) with other composited over
    // it as compositeThroughMaskWithOpacity does; a null mask is opaque.
    void layThroughMaskWithOpacity (const SxImageRgbaBytes* below, const SxImageRgbaBytes& other,
                                    const SxImageAlphaByte* mask, const std::optional<ImageRegion>& region, float opacity);
    void paintColorThroughMask (PackedColor color, const SxImageAlphaByte& mask,
                                const std::optional<ImageRegion>& region = std::nullopt);
    void flattenOntoColor (PackedColor background);
    void multiplyAlphaByMask (const SxImageAlphaByte& mask);
    void multiplyAlphaByImageAlpha (const SxImageRgbaBytes& other, const std::optional<ImageRegion>& region = std::nullopt);
    void fadeAlpha (const std::optional<ImageRegion>& region, float amount);
    // Every byte becomes other x factor + this x (1 - factor).
    void blendWith (const SxImageRgbaBytes& other, float factor);

    // Copies, resampling, resizing. Modes: 0 nearest, 1 bilinear, 2 bicubic
    // (taken as bilinear here), 3 area average, 4 automatic, 50 (resize only)
    // new size without content. (SxImageRgbaBytesResampling.cpp)
    void copyRegion (const SxImageRgbaBytes& source, const ImageRegion& sourceRegion, juce::Point<float> targetPoint);
    // Row by row without clipping to the images; for assembling tiles.
    void copyRegionRows (const SxImageRgbaBytes& source, const ImageRegion& sourceRegion, juce::Point<float> targetPoint);
    void resampleRegion (const SxImageRgbaBytes& source, const ImageRegion& sourceRegion,
                         const ImageRegion& targetRegion, int mode);
    void resize (int newWidth, int newHeight, int mode);
    // Cover fit: the picture scaled to cover the region's size and centred
    // on it; the image becomes that size.
    void cropToRect (const ImageRegion& region, int mode);
    // Premultiplies into an ARGB toolkit image of the same size (region clipped in place).
    void copyToJuceImage (juce::Image& target, ImageRegion& region, bool notify) const;
    void copyToJuceImage (juce::Image& target, const ImageRegion& region, bool notify) const;
    // Positions are clamped into the image; every mode samples bilinearly.
    PackedColor sampleBilinear (float x, float y, int mode) const noexcept;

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

private:
    bool allocatePixels (int newWidth, int newHeight, bool zeroed);
};
