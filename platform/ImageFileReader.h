#pragma once

#include "foundation/SxImageRgbaBytes.h"
#include <juce_core/juce_core.h>
#include <cstdint>
#include <memory>

// How large a picture may be before anything is allocated for it.
struct PictureLimits
{
    // The stored forms hold 16-bit sizes.
    static constexpr int photoMaxSide = 32767;
    static constexpr juce::int64 photoMaxPixels = 150000000;
    // Photo files are read whole; a 150-megapixel PNG that barely compresses fits.
    static constexpr juce::int64 photoMaxFileBytes = (juce::int64) 1 << 30;

    int maxSide = photoMaxSide;
    juce::int64 maxPixels = photoMaxPixels;
    juce::int64 maxFileBytes = photoMaxFileBytes;
    // Why maxPixels is lower than usual, said after the limit ("with the memory ...").
    juce::String reason;

    // The most memory a decode may use at its peak; 0 sets no bound.
    juce::int64 maxDecodeBytes = 0;
    // Readers that can decode at 1/2, 1/4 or 1/8 of the size (JPEG) use the
    // smallest whose longer side is still at least this; 0 keeps the size.
    int reduceToSide = 0;

    // Thumbnails of presets: a few hundred pixels are shown, so a picture
    // that would cost much more to decode is refused.
    static PictureLimits forThumbnail();

    // A photo to open with this much memory to spare (availableMemoryBytes).
    static PictureLimits forPhoto (juce::int64 availableBytes);

    // Empty when width x height fits, otherwise the message that says the
    // picture's size and the limit it passes.
    juce::String checkSize (juce::int64 width, juce::int64 height) const;

    // Empty when a decode into decodedPixels pixels fits in maxDecodeBytes,
    // counting the decoder's own buffers (decoderBytes) and the copy that
    // turns the picture upright; otherwise the message that says so.
    juce::String checkMemory (juce::int64 decodedPixels, juce::int64 decoderBytes = 0) const;

    // Both, for a reader that decodes width x height pixels at full size.
    juce::String checkDecode (juce::int64 width, juce::int64 height, juce::int64 decoderBytes = 0) const;
};

// A decoded picture: straight-alpha pixels in the image type of the drawing
// core, and its resolution.
struct DecodedPicture
{
    SxOwned<SxImageRgbaBytes> image;    // null when the picture could not be read
    double dotsPerInchX = 72.0, dotsPerInchY = 72.0;
    bool resolutionStated = false;      // the format's own tags gave the resolution
    // EXIF orientation the reader found in the format itself and left to
    // readPicture; 0 when EXIF's is to be used. The picture returned by
    // readPicture is always upright.
    int orientation = 0;
    juce::MemoryBlock exif;             // the photo's EXIF block, empty when it has none
    juce::String formatName;            // "JPEG", "PNG", ...
    // The file holds no transparency (no alpha channel, no transparent
    // colour): told by the PNG reader, whose kind may hold either.
    bool opaque = false;
    // The data ended early: decoded as far as it went, or, without an image,
    // refused before decoding because it ends long before the picture does.
    bool truncated = false;
    juce::String error;                 // why there is no image (unsupported, damaged, too large)

    bool isValid() const noexcept { return image != nullptr; }
};

// One picture format. Every reader checks the size its header states against
// the limits before it allocates, and reports damage as an error, never by
// crashing or by returning into a decoder that has failed.
class ImageFileReader
{
public:
    virtual ~ImageFileReader() = default;

    virtual juce::String getFormatName() const = 0;
    // True when the first bytes carry this format's signature.
    virtual bool matchesSignature (const uint8_t* data, size_t size) const = 0;
    virtual DecodedPicture decode (const uint8_t* data, size_t size, const PictureLimits& limits) const = 0;

    // The reader whose signature the data carries, or null.
    static const ImageFileReader* findReaderFor (const uint8_t* data, size_t size);

    // The picture held in memory, in whichever format its signature names.
    static DecodedPicture readPicture (const void* data, size_t size, const PictureLimits& limits = {});

    // A picture file from outside: read only when it is a regular file no
    // larger than the limits' file cap. Errors name what is wrong, not the file.
    static DecodedPicture readPictureFile (const juce::File& file, const PictureLimits& limits = {});

private:
    // EXIF's block, its resolution when the format states none, and its
    // orientation applied.
    static void takeMetadata (DecodedPicture& picture, const uint8_t* data, size_t size);
};
