/*
 * Encodes a picture as a TIFF in memory and copies it to the caller's stream in one go. write
 * opens libtiff on a MemoryTarget, whose read, write and seek callbacks all share the position of
 * one memory stream. writePicture then sets the tags, sends the rows from the top and finishes the
 * directory. Closing comes before the bytes are used, and libtiff's first error text, kept in the
 * same target, decides with the return value whether the picture counts as written.
 */
#include "TiffImageWriter.h"
#include "TiffErrorText.h"
#include <cstring>
#include <vector>

namespace
{
    // libtiff goes back to fill in offsets, so the file is built in memory
    // and handed to the stream once complete.
    struct MemoryTarget : public TiffErrorText
    {
        juce::MemoryOutputStream bytes;
    };

    // Gives what is left when less than length remains: with 100 bytes held and the position at
    // 90, a request for 20 gets 10. A negative length or a position at the end gives 0.
    tmsize_t readTarget (thandle_t handle, void* out, tmsize_t length)
    {
        auto& bytes = static_cast<MemoryTarget*> (handle)->bytes;
        const auto position = (size_t) bytes.getPosition();
        const auto count = (tmsize_t) std::min ((size_t) std::max<tmsize_t> (length, 0),
                                                bytes.getDataSize() - std::min (position, bytes.getDataSize()));

        if (count > 0)
        {
            std::memcpy (out, static_cast<const uint8_t*> (bytes.getData()) + position, (size_t) count);
            bytes.setPosition ((juce::int64) (position + (size_t) count));
        }

        return count;
    }

    tmsize_t writeTarget (thandle_t handle, void* data, tmsize_t length)
    {
        auto& bytes = static_cast<MemoryTarget*> (handle)->bytes;
        return length >= 0 && bytes.write (data, (size_t) length) ? length : -1;
    }

    // A step back arrives as a huge unsigned offset and turns negative in the cast: from position
    // 20, an offset of 2^64 - 8 leads to 12. A target before the start is refused and the position
    // stays.
    toff_t seekTarget (thandle_t handle, toff_t offset, int whence)
    {
        auto& bytes = static_cast<MemoryTarget*> (handle)->bytes;
        const auto base = (int64_t) (whence == SEEK_CUR ? (toff_t) bytes.getPosition()
                                                         : (whence == SEEK_END ? (toff_t) bytes.getDataSize() : 0));
        const auto target = base + (int64_t) offset;

        if (target < 0)
            return (toff_t) -1;

        // Past the end: the gap is filled with zeros, as a file would be.
        if ((size_t) target > bytes.getDataSize())
        {
            // The zeros must go in before the final setPosition, because a memory stream refuses a
            // position beyond its data. With 10 bytes held and a target of 14, four zeros are
            // added.
            bytes.setPosition ((juce::int64) bytes.getDataSize());
            bytes.writeRepeatedByte (0, (size_t) target - bytes.getDataSize());
        }

        bytes.setPosition (target);
        return (toff_t) target;
    }

    int closeTarget (thandle_t) { return 0; }
    toff_t sizeOfTarget (thandle_t handle) { return (toff_t) static_cast<MemoryTarget*> (handle)->bytes.getDataSize(); }

    bool writePicture (TIFF* tiff, const SxImageRgbaBytes& picture, const PictureWriteOptions& options)
    {
        // Declares the fourth sample as straight alpha, so readers know the colours are not
        // multiplied by it.
        const uint16_t extra[] = { EXTRASAMPLE_UNASSALPHA };
        // Keeps the tag a usable number: a resolution of 0 is written as 1.
        const auto resolution = (float) juce::jlimit (1.0, 100000.0, options.dotsPerInch);

        TIFFSetField (tiff, TIFFTAG_IMAGEWIDTH, (uint32_t) picture.width);
        TIFFSetField (tiff, TIFFTAG_IMAGELENGTH, (uint32_t) picture.height);
        TIFFSetField (tiff, TIFFTAG_BITSPERSAMPLE, 8);
        const size_t channels = options.alpha ? 4 : 3;
        TIFFSetField (tiff, TIFFTAG_SAMPLESPERPIXEL, (uint16_t) channels);

        if (options.alpha)
            TIFFSetField (tiff, TIFFTAG_EXTRASAMPLES, 1, extra);

        TIFFSetField (tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField (tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField (tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField (tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        TIFFSetField (tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField (tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField (tiff, TIFFTAG_XRESOLUTION, resolution);
        TIFFSetField (tiff, TIFFTAG_YRESOLUTION, resolution);
        // libtiff works the strip size out from the row size, so width, bits and samples must be
        // set before this.
        TIFFSetField (tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize (tiff, 0));

        // One buffer serves all rows; the caller's picture is const and stays in its own byte
        // order.
        std::vector<uint8_t> row ((size_t) picture.width * channels);

        for (int y = 0; y < picture.height; ++y)
        {
            const uint8_t* in = picture.getRow (y);
            uint8_t* out = row.data();

            // A, R, G, B bytes to R, G, B (, A).
            for (size_t x = 0; x < (size_t) picture.width; ++x, in += 4, out += channels)
            {
                out[0] = in[1];
                out[1] = in[2];
                out[2] = in[3];

                if (channels == 4)
                    out[3] = in[0];
            }

            // LZW strips are written as a running stream, so the rows must go in order from 0.
            if (TIFFWriteScanline (tiff, row.data(), (uint32_t) y, 0) != 1)
                return false;
        }

        return TIFFWriteDirectory (tiff) == 1;
    }
}

juce::String TiffImageWriter::write (const SxImageRgbaBytes& picture, juce::OutputStream& stream,
                                     const PictureWriteOptions& options) const
{
    if (! picture.hasPixels())
        return "there is no picture to write";

    // libtiff holds this object's address for its callbacks and error handler, so it must outlive
    // TIFFClose.
    MemoryTarget target;
    auto* openOptions = target.makeOpenOptions();
    TIFF* tiff = TIFFClientOpenExt ("picture", "wm", &target, readTarget, writeTarget, seekTarget, closeTarget,
                                    sizeOfTarget, nullptr, nullptr, openOptions);
    // The options can go even when opening failed; libtiff has taken what it needs from them by
    // now.
    TIFFOpenOptionsFree (openOptions);

    if (tiff == nullptr)
        return "cannot start a TIFF";

    const bool written = writePicture (tiff, picture, options);
    // Closing may still flush data and returns nothing, so an error at this point shows only in
    // target.message, which is why the message is tested even when written is true.
    TIFFClose (tiff);

    if (! written || target.message[0] != 0)
        return target.message[0] != 0 ? juce::String (target.message) : juce::String ("the TIFF could not be written");

    // The stream is first touched here, so a failed encoding leaves it as it was.
    if (! stream.write (target.bytes.getData(), target.bytes.getDataSize()))
        return "the write failed";

    return {};
}
