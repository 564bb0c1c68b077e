#include "PngImageWriter.h"
#include "PngErrorText.h"
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace
{
    struct WriteState : public PngErrorText
    {
        png_structp png = nullptr;
        png_infop info = nullptr;
        const SxImageRgbaBytes* picture = nullptr;
        juce::OutputStream* stream = nullptr;
        png_uint_32 pixelsPerMetre = 0;
        uint8_t* row = nullptr;
    };

    void writeToStream (png_structp png, png_bytep data, png_size_t length)
    {
        auto* s = static_cast<WriteState*> (png_get_io_ptr (png));

        if (! s->stream->write (data, length))
            png_error (png, "the write failed");
    }

    void flushStream (png_structp png)
    {
        static_cast<WriteState*> (png_get_io_ptr (png))->stream->flush();
    }

    // Holds nothing with a destructor: libpng may jump out of any call here.
    bool encode (WriteState& s)
    {
        if (setjmp (png_jmpbuf (s.png)) != 0)
            return false;

        const auto& picture = *s.picture;
        png_set_write_fn (s.png, &s, writeToStream, flushStream);
        png_set_IHDR (s.png, s.info, (png_uint_32) picture.width, (png_uint_32) picture.height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                      PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_pHYs (s.png, s.info, s.pixelsPerMetre, s.pixelsPerMetre, PNG_RESOLUTION_METER);
        // zlib's default level takes seconds on a full-size picture and saves little on a drawing.
        png_set_compression_level (s.png, 2);
        png_set_filter (s.png, 0, PNG_FILTER_SUB);
        png_write_info (s.png, s.info);

        for (int y = 0; y < picture.height; ++y)
        {
            const uint8_t* in = picture.getRow (y);

            // A, R, G, B bytes to R, G, B, A.
            for (int x = 0; x < picture.width; ++x, in += 4)
            {
                uint8_t* out = s.row + x * 4;
                out[0] = in[1];
                out[1] = in[2];
                out[2] = in[3];
                out[3] = in[0];
            }

            png_write_row (s.png, s.row);
        }

        png_write_end (s.png, s.info);
        return true;
    }
}

juce::String PngImageWriter::write (const SxImageRgbaBytes& picture, juce::OutputStream& stream,
                                    const PictureWriteOptions& options) const
{
    if (! picture.hasPixels())
        return "there is no picture to write";

    std::vector<uint8_t> row ((size_t) picture.width * 4);

    WriteState state;
    state.picture = &picture;
    state.stream = &stream;
    state.row = row.data();
    state.pixelsPerMetre = (png_uint_32) std::lround (juce::jlimit (1.0, 100000.0, options.dotsPerInch) / 0.0254);
    state.png = png_create_write_struct (PNG_LIBPNG_VER_STRING, static_cast<PngErrorText*> (&state),
                                        PngErrorText::failOnError, PngErrorText::ignoreWarning);

    if (state.png != nullptr)
        state.info = png_create_info_struct (state.png);

    if (state.info == nullptr)
    {
        png_destroy_write_struct (&state.png, nullptr);
        return "not enough memory to write a PNG";
    }

    const bool written = encode (state);
    png_destroy_write_struct (&state.png, &state.info);

    return written ? juce::String() : juce::String (state.message);
}
