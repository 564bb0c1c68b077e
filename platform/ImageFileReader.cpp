/*
 * Turns a file or a block of memory into an upright picture. The file's bytes are read whole under
 * the size cap, the first reader that recognises their opening bytes decodes them, and metadata is
 * then applied to a picture that decoded. The limits half builds the refusal messages that readers
 * ask for before they allocate; an empty string means the picture may go ahead. Failures travel as
 * text in the picture's error, with its image left null.
 */
#include "ImageFileReader.h"
#include "BmpImageReader.h"
#include "GifImageReader.h"
#include "Jpeg2000ImageReader.h"
#include "JpegImageReader.h"
#include "PictureMetadata.h"
#include "PictureOrientation.h"
#include "PngImageReader.h"
#include "PsdImageReader.h"
#include "RawImageReader.h"
#include "TiffImageReader.h"
#include "foundation/UntrustedFileInputStream.h"
#include <cmath>

juce::String PictureLimits::checkSize (juce::int64 width, juce::int64 height) const
{
    const auto stated = " (" + juce::String (width) + " x " + juce::String (height) + " pixels)";

    if (width < 0 || height < 0)
        return "its header states a negative size" + stated;

    if (width == 0 || height == 0)
        return "its header states a size without pixels" + stated;

    // The sides are tested first, so the product is formed from two values no larger than maxSide
    // and cannot overflow 64 bits.
    if (width <= maxSide && height <= maxSide && width * height <= maxPixels)
        return {};

    // In floating point: two sides a header may state (32 bits each) multiply
    // past a 64-bit integer.
    const auto megapixels = [] (double pixels)
    {
        // One decimal below ten million pixels, whole numbers from there on: 2500000 gives "2.5",
        // 150000000 gives "150".
        return (pixels < 1.0e7 ? juce::String (pixels / 1.0e6, 1) : juce::String ((juce::int64) std::llround (pixels / 1.0e6)))
                + " megapixels";
    };

    return "too large: " + juce::String (width) + " x " + juce::String (height) + " pixels ("
            + megapixels ((double) width * (double) height) + "); at most " + juce::String (maxSide) + " pixels a side and "
            + megapixels ((double) maxPixels) + " can be opened" + (reason.isEmpty() ? juce::String() : " " + reason);
}

PictureLimits PictureLimits::forThumbnail()
{
    PictureLimits limits;
    limits.maxSide = 4096;
    // This is maxSide squared, so the side limit alone already implies it. For a reader that
    // passes its full pixel count, the memory bound bites sooner: checkMemory counts at least 8
    // bytes a pixel, so 24 << 20 bytes allow 3145728 pixels, such as 2048 x 1536.
    limits.maxPixels = 4096 * 4096;
    limits.maxFileBytes = 16 << 20;
    limits.maxDecodeBytes = 24 << 20;
    limits.reduceToSide = 400;
    return limits;
}

PictureLimits PictureLimits::forPhoto (juce::int64 availableBytes)
{
    PictureLimits limits;
    // At least 1, because 0 would switch the bound off: with nothing to spare a picture must be
    // refused, not decoded without a limit.
    limits.maxDecodeBytes = juce::jmax ((juce::int64) 1, availableBytes);
    return limits;
}

juce::String PictureLimits::checkMemory (juce::int64 decodedPixels, juce::int64 decoderBytes) const
{
    const auto pictureBytes = decodedPixels * 4;
    // The larger of two moments, not their sum: the decode with its buffers, and later the turn
    // upright, which holds two copies. A million pixels with 1000000 decoder bytes need max
    // (5000000, 8000000) = 8000000.
    const auto peak = juce::jmax (pictureBytes + decoderBytes, pictureBytes * 2);

    if (maxDecodeBytes <= 0 || peak <= maxDecodeBytes)
        return {};

    const auto describe = [] (juce::int64 bytes)
    {
        return bytes >= ((juce::int64) 1 << 30) ? juce::String ((double) bytes / (double) (1 << 30), 1) + " GB"
                                                : UntrustedFileInputStream::describeBytes (bytes);
    };

    return "there is not enough memory to open it: it needs about " + describe (peak) + " and "
            + describe (maxDecodeBytes) + " is available. Closing other programs may free enough.";
}

juce::String PictureLimits::checkDecode (juce::int64 width, juce::int64 height, juce::int64 decoderBytes) const
{
    // The size goes first: once it passes, width * height is at most maxPixels and can be
    // multiplied without overflow.
    const auto sizeProblem = checkSize (width, height);
    return sizeProblem.isNotEmpty() ? sizeProblem : checkMemory (width * height, decoderBytes);
}

const ImageFileReader* ImageFileReader::findReaderFor (const uint8_t* data, size_t size)
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // pointer and never delete it.
    static const JpegImageReader jpeg;
    static const PngImageReader png;
    static const TiffImageReader tiff;
    static const Jpeg2000ImageReader jpeg2000;
    static const PsdImageReader psd;
    static const GifImageReader gif;
    static const BmpImageReader bmp;
    static const RawImageReader raw;
    // Raw files built on TIFF are asked before plain TIFF.
    static const ImageFileReader* const readers[] = { &jpeg, &png, &raw, &tiff, &jpeg2000, &psd, &gif, &bmp };

    for (auto* reader : readers)
        if (reader->matchesSignature (data, size))
            return reader;

    return nullptr;
}

// Expects a picture that has an image. It may leave it without one, with an error set, when the
// turn upright fails.
void ImageFileReader::takeMetadata (DecodedPicture& picture, const uint8_t* data, size_t size)
{
    auto found = PictureMetadata::read (data, size);
    picture.exif = std::move (found.exif);

    // The resolution is taken over as a pair, decided by the horizontal value alone.
    if (! picture.resolutionStated && found.dotsPerInchX > 0.0)
    {
        picture.dotsPerInchX = found.dotsPerInchX;
        picture.dotsPerInchY = found.dotsPerInchY;
    }

    // The format's own orientation wins over EXIF's. The field is then reset to 1, so that whoever
    // receives the picture does not turn it a second time.
    const int orientation = picture.orientation != 0 ? picture.orientation : found.orientation;
    picture.orientation = 1;

    if (orientation == 1)
        return;

    picture.image = PictureOrientation::makeUpright (std::move (picture.image), orientation);

    // The old image was moved into the call, so a null result leaves nothing to fall back on and
    // the picture counts as unread.
    if (picture.image == nullptr)
        picture.error = "not enough memory to turn the picture upright";
    else if (PictureOrientation::swapsSides (orientation))
        std::swap (picture.dotsPerInchX, picture.dotsPerInchY);
}

DecodedPicture ImageFileReader::readPicture (const void* data, size_t size, const PictureLimits& limits)
{
    const auto* bytes = static_cast<const uint8_t*> (data);

    if (auto* reader = findReaderFor (bytes, size))
    {
        auto picture = reader->decode (bytes, size, limits);

        // A TIFF that only looked like a camera's raw file is read as the TIFF it is.
        static const TiffImageReader plainTiff;

        // The second attempt is made just for a failed raw decode; another reader's failure stands
        // as it is.
        if (! picture.isValid() && dynamic_cast<const RawImageReader*> (reader) != nullptr
             && plainTiff.matchesSignature (bytes, size))
        {
            auto asTiff = plainTiff.decode (bytes, size, limits);

            // If this fails too, the raw reader's error is the one reported. On success the reader
            // pointer changes as well, so that the format name below matches the decoder that
            // worked.
            if (asTiff.isValid())
            {
                picture = std::move (asTiff);
                reader = &plainTiff;
            }
        }

        // Set for failed decodes too, so an error can be shown with its format.
        picture.formatName = reader->getFormatName();

        if (picture.isValid())
            takeMetadata (picture, bytes, size);

        return picture;
    }

    DecodedPicture picture;
    picture.error = size == 0 ? "an empty file" : "not a picture in a format that can be read (JPEG, PNG, TIFF, JPEG 2000, PSD, GIF, BMP or a camera raw file)";
    return picture;
}

DecodedPicture ImageFileReader::readPictureFile (const juce::File& file, const PictureLimits& limits)
{
    // Owns the bytes for the whole decode; they are released on return, so a reader must not leave
    // pointers into them in its result.
    juce::MemoryBlock block;
    const auto problem = UntrustedFileInputStream::readWhole (file, limits.maxFileBytes, block);

    if (problem.isNotEmpty())
    {
        DecodedPicture picture;
        picture.error = problem;
        return picture;
    }

    return readPicture (block.getData(), block.getSize(), limits);
}
