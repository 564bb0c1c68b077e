#include "PngImageReader.h"
#include "PngErrorText.h"
#include <cstring>
#include <vector>

namespace
{
    struct DecodeState : public PngErrorText
    {
        png_structp png = nullptr;
        png_infop info = nullptr;
        const uint8_t* data = nullptr;
        size_t size = 0, position = 0;
        const PictureLimits* limits = nullptr;
        DecodedPicture* picture = nullptr;
        SxImageRgbaBytes* image = nullptr;
        std::vector<png_bytep> rows;   // one a row: png_read_image wants them all
    };

    void readFromMemory (png_structp png, png_bytep out, png_size_t length)
    {
        auto* s = static_cast<DecodeState*> (png_get_io_ptr (png));

        if (length > s->size - s->position)
            png_error (png, "the file ends early");

        std::memcpy (out, s->data + s->position, length);
        s->position += length;
    }

    bool acceptHeader (DecodeState& s, png_uint_32 width, png_uint_32 height)
    {
        const auto sizeProblem = s.limits->checkDecode (width, height);

        if (sizeProblem.isNotEmpty())
        {
            s.picture->error = sizeProblem;
            return false;
        }

        // Deflate holds at most 1032 bytes in a byte (258 repeated in two
        // bits): data shorter than that share of the picture's bytes cannot
        // be whole, and is refused before its pixels are allocated.
        const auto pictureBits = (juce::int64) width * height * png_get_channels (s.png, s.info) * png_get_bit_depth (s.png, s.info);
        const auto remaining = (juce::int64) (s.size - s.position);

        if (remaining * 1032 < pictureBits / 8)
        {
            s.picture->truncated = true;
            s.picture->error = "its data ends long before its picture does (" + juce::String (remaining) + " bytes for "
                                + juce::String (width) + " x " + juce::String (height) + " pixels)";
            return false;
        }

        png_uint_32 resX = 0, resY = 0;
        int unit = 0;

        if (png_get_pHYs (s.png, s.info, &resX, &resY, &unit) != 0 && unit == PNG_RESOLUTION_METER && resX > 0 && resY > 0)
        {
            s.picture->dotsPerInchX = resX * 0.0254;
            s.picture->dotsPerInchY = resY * 0.0254;
            s.picture->resolutionStated = true;
        }

        if (! s.image->allocate ((int) width, (int) height))
        {
            s.picture->error = "not enough memory for " + juce::String (width) + " x " + juce::String (height) + " pixels";
            return false;
        }

        s.rows.resize (height);

        for (png_uint_32 y = 0; y < height; ++y)
            s.rows[y] = s.image->getRow ((int) y);

        return true;
    }

    // Holds nothing with a destructor: libpng may jump out of any call here.
    bool decodeInto (DecodeState& s)
    {
        if (setjmp (png_jmpbuf (s.png)) != 0)
            return false;

        png_set_read_fn (s.png, &s, readFromMemory);
        // libpng's own size limit would call a large picture damaged; ours says its size.
        png_set_user_limits (s.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        png_set_chunk_malloc_max (s.png, PngImageReader::maxChunkBytes);
        // Only the pixels and the resolution are used. libpng sizes the
        // buffers of texts, profiles and EXIF by the length the file states,
        // so a crafted chunk asks for a gigabyte: every ancillary chunk but
        // pHYs is read past in small pieces instead.
        png_set_keep_unknown_chunks (s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        static const png_byte phys[] = { 'p', 'H', 'Y', 's', 0 };
        png_set_keep_unknown_chunks (s.png, PNG_HANDLE_CHUNK_AS_DEFAULT, phys, 1);
        png_read_info (s.png, s.info);

        png_uint_32 width = 0, height = 0;
        int bitDepth = 0, colorType = 0;
        png_get_IHDR (s.png, s.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);

        if (! acceptHeader (s, width, height))
            return false;

        png_set_expand (s.png);
        png_set_strip_16 (s.png);
        png_set_gray_to_rgb (s.png);

        s.picture->opaque = (colorType & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid (s.png, s.info, PNG_INFO_tRNS) == 0;

        if (s.picture->opaque)
            png_set_filler (s.png, 0xff, PNG_FILLER_BEFORE);
        else
            png_set_swap_alpha (s.png);

        png_set_interlace_handling (s.png);
        png_read_update_info (s.png, s.info);

        if (png_get_rowbytes (s.png, s.info) != (size_t) width * 4)
        {
            std::strncpy (s.message, "unexpected row layout", sizeof (s.message) - 1);
            return false;
        }

        png_read_image (s.png, s.rows.data());
        png_read_end (s.png, nullptr);
        return true;
    }
}

bool PngImageReader::matchesSignature (const uint8_t* data, size_t size) const
{
    return size >= 8 && png_sig_cmp (data, 0, 8) == 0;
}

DecodedPicture PngImageReader::decode (const uint8_t* data, size_t size, const PictureLimits& limits) const
{
    DecodedPicture picture;
    SxOwned<SxImageRgbaBytes> image (new SxImageRgbaBytes());

    DecodeState state;
    state.data = data;
    state.size = size;
    state.limits = &limits;
    state.picture = &picture;
    state.image = image.get();
    state.png = png_create_read_struct (PNG_LIBPNG_VER_STRING, static_cast<PngErrorText*> (&state),
                                        PngErrorText::failOnError, PngErrorText::ignoreWarning);

    if (state.png != nullptr)
        state.info = png_create_info_struct (state.png);

    if (state.info == nullptr)
    {
        png_destroy_read_struct (&state.png, nullptr, nullptr);
        picture.error = "not enough memory to read a PNG";
        return picture;
    }

    const bool decoded = decodeInto (state);
    png_destroy_read_struct (&state.png, &state.info, nullptr);

    if (! decoded)
    {
        if (picture.error.isEmpty())
            picture.error = "a damaged PNG (" + juce::String (state.message) + ")";

        return picture;
    }

    picture.image = std::move (image);
    return picture;
}
