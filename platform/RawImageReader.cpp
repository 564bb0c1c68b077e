/*
 * Recognises camera raw files by their leading bytes or TIFF tags, and develops them through
 * LibRaw into opaque alpha-first pixels. decode() follows LibRaw's order: open, unpack, process,
 * make a picture in memory. The limits are asked between opening and unpacking, when the sizes are
 * known but the large buffers are not yet needed. LibRaw's picture is then copied into our own
 * image and released.
 */
#include "RawImageReader.h"
#include <cstring>
#include <libraw/libraw.h>
#include <memory>

namespace
{
    // The length is passed in because several signatures contain zero bytes, where strlen would
    // stop short.
    bool startsWith (const uint8_t* data, size_t size, const char* signature, size_t length, size_t at = 0)
    {
        return size >= at + length && std::memcmp (data + at, signature, length) == 0;
    }

    // A TIFF whose first directory says it holds a camera's raw data: a DNG
    // version, or a reduced-size first picture with sub-directories (where
    // NEF and its kin keep the raw one).
    bool isRawTiff (const uint8_t* data, size_t size)
    {
        if (size < 8)
            return false;

        const bool little = data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0;
        const bool big = data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42;

        if (! little && ! big)
            return false;

        // Does no bounds check, so a caller must make sure that at + bytes fits in size. The bytes
        // 00 FE read big-endian give 0 << 8 | 254 = 254, as FE 00 does little-endian.
        const auto read = [data, little] (size_t at, int bytes)
        {
            uint32_t value = 0;

            for (int i = 0; i < bytes; ++i)
                value |= (uint32_t) data[at + (size_t) i] << (8 * (little ? i : bytes - 1 - i));

            return value;
        };

        const size_t ifd = read (4, 4);

        if (ifd + 2 > size)
            return false;

        const size_t entries = read (ifd, 2);
        bool reduced = false, subDirectories = false;

        // Entries are 12 bytes each, and the loop stops at the last one wholly inside the data,
        // whatever the count claims. With the directory at 8 and a size of 34, two entries are
        // read.
        for (size_t i = 0; i < entries && ifd + 2 + (i + 1) * 12 <= size; ++i)
        {
            const size_t entry = ifd + 2 + i * 12;
            const auto tag = read (entry, 2);

            if (tag == 50706)       // DNGVersion
                return true;

            // An entry holds tag 2, type 2, count 4, then the value at offset 8. Type 4 is a
            // 32-bit value; otherwise 16 bits are read, since a big-endian short 1 sits in the
            // first two bytes and would read as 65536 if all four were taken.
            if (tag == 254)         // NewSubfileType
                reduced = (read (entry + 2, 2) == 4 ? read (entry + 8, 4) : read (entry + 8, 2)) == 1;

            if (tag == 330)         // SubIFDs
                subDirectories = true;
        }

        // Decided after the loop, so the order of the two tags does not matter.
        return reduced && subDirectories;
    }
}

bool RawImageReader::matchesSignature (const uint8_t* data, size_t size) const
{
    return (startsWith (data, size, "II*\0", 4) && startsWith (data, size, "CR", 2, 8))   // CR2
        || startsWith (data, size, "ftypcrx ", 8, 4)                                     // CR3
        || startsWith (data, size, "FUJIFILMCCD-RAW", 15)                                // RAF
        || startsWith (data, size, "IIRO", 4) || startsWith (data, size, "IIRS", 4)      // ORF
        || startsWith (data, size, "IIU\0", 4)                                           // RW2
        || startsWith (data, size, "\0MRM", 4)                                           // MRW
        || startsWith (data, size, "II\x1a\0\0\0HEAPCCDR", 14)                           // CRW
        || isRawTiff (data, size);
}

DecodedPicture RawImageReader::decode (const uint8_t* data, size_t size, const PictureLimits& limits) const
{
    DecodedPicture picture;
    auto raw = std::make_unique<LibRaw> (LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
    auto& params = raw->imgdata.params;
    params.output_bps = 8;
    params.use_camera_wb = 1;
    params.output_color = 1;    // sRGB

    // LibRaw goes on reading from this buffer while it unpacks, so data has to stay valid until
    // then.
    int result = raw->open_buffer (const_cast<uint8_t*> (data), size);

    if (result != LIBRAW_SUCCESS)
    {
        picture.error = result == LIBRAW_FILE_UNSUPPORTED ? "an unsupported raw file"
                                                          : "a damaged raw file (" + juce::String (libraw_strerror (result)) + ")";
        return picture;
    }

    // The sensor's full size is unpacked before the picture is developed:
    // 16 bits a photosite, then four 16-bit channels and the 8-bit picture.
    const auto& sizes = raw->imgdata.sizes;
    picture.error = limits.checkSize (sizes.raw_width, sizes.raw_height);

    // The 11 bytes a pixel are four channels of 2 bytes plus three of 1. A 6000 x 4000 sensor with
    // a picture of the same size counts as 48 + 264 = 312 million bytes. The casts come first so
    // that the products are made in 64 bits.
    if (picture.error.isEmpty())
        picture.error = limits.checkDecode (sizes.width, sizes.height,
                                            (juce::int64) sizes.raw_width * sizes.raw_height * 2
                                             + (juce::int64) sizes.width * sizes.height * 11);

    if (picture.error.isNotEmpty())
        return picture;

    // The || stops at the first step that fails, so result holds that step's code for the message.
    if ((result = raw->unpack()) != LIBRAW_SUCCESS || (result = raw->dcraw_process()) != LIBRAW_SUCCESS)
    {
        picture.error = "a damaged raw file (" + juce::String (libraw_strerror (result)) + ")";
        return picture;
    }

    libraw_processed_image_t* developed = raw->dcraw_make_mem_image (&result);

    // The copy below relies on all of this: 8-bit samples, one or three colours, and enough data
    // for every row.
    if (developed == nullptr || developed->type != LIBRAW_IMAGE_BITMAP || developed->bits != 8
         || (developed->colors != 3 && developed->colors != 1)
         || (size_t) developed->data_size < (size_t) developed->width * developed->height * developed->colors)
    {
        LibRaw::dcraw_clear_mem (developed);
        picture.error = "a raw file that cannot be developed (" + juce::String (libraw_strerror (result)) + ")";
        return picture;
    }

    SxOwned<SxImageRgbaBytes> image (new SxImageRgbaBytes());

    // Checked again with the developed size, which has width and height swapped when LibRaw turned
    // the picture on its side.
    if (limits.checkSize (developed->width, developed->height).isEmpty() && image->allocate (developed->width, developed->height))
    {
        const int colours = developed->colors;

        for (int y = 0; y < image->height; ++y)
        {
            // LibRaw's rows follow one another without padding.
            const uint8_t* in = developed->data + (size_t) y * (size_t) image->width * (size_t) colours;
            uint8_t* out = image->getRow (y);

            for (int x = 0; x < image->width; ++x, in += colours, out += 4)
            {
                out[0] = 255;
                out[1] = in[0];
                // With a single colour, in[0] serves for all three.
                out[2] = in[colours == 3 ? 1 : 0];
                out[3] = in[colours == 3 ? 2 : 0];
            }
        }

        picture.image = std::move (image);
    }
    else
    {
        picture.error = "not enough memory for " + juce::String (developed->width) + " x " + juce::String (developed->height) + " pixels";
    }

    // Released only here on this path, since both branches above still read developed.
    LibRaw::dcraw_clear_mem (developed);

    // LibRaw has already turned the picture as the camera recorded it.
    picture.orientation = 1;
    return picture;
}
