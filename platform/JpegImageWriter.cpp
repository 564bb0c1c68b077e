/*
 * Encodes a picture as a JPEG with libjpeg and sends it to the caller's stream a buffer at a time.
 * One state object, reached from the callbacks through client_data, ties together the libjpeg
 * structures, the buffers and the error text. A fatal error, whether from libjpeg or from a
 * refused stream write, jumps back into the encode call, which then returns false. The caller of
 * that owns the memory and destroys the compressor either way, so a failed write may leave part of
 * a file in the stream.
 */
#include "JpegImageWriter.h"
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
#include <vector>

namespace
{
    constexpr size_t outputBufferSize = 64 * 1024;

    struct WriteState
    {
        jpeg_compress_struct info {};
        jpeg_error_mgr errors {};
        jpeg_destination_mgr destination {};
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX] = {};
        juce::OutputStream* stream = nullptr;
        const SxImageRgbaBytes* picture = nullptr;
        const PictureWriteOptions* options = nullptr;
        uint8_t* buffer = nullptr;
        uint8_t* row = nullptr;
    };

    WriteState& stateOf (j_common_ptr info)
    {

        return *static_cast<WriteState*> (info->client_data);
    }

    void exitOnError (j_common_ptr info)
    {
        auto& s = stateOf (info);
        s.errors.format_message (info, s.message);
        // Does not return: control goes back to the setjmp in encode, so the message must be
        // formatted first.
        std::longjmp (s.jump, 1);
    }

    void ignoreMessage (j_common_ptr, int) {}

    void startDestination (j_compress_ptr info)
    {
        auto& s = stateOf (reinterpret_cast<j_common_ptr> (info));
        s.destination.next_output_byte = s.buffer;
        s.destination.free_in_buffer = outputBufferSize;
    }

    // A stream that refuses bytes (a full disk) ends the write as an error.
    boolean writeFullBuffer (j_compress_ptr info)
    {
        auto& s = stateOf (reinterpret_cast<j_common_ptr> (info));

        // libjpeg calls this when the buffer is full and expects all of it to be written, whatever
        // free_in_buffer says at that moment.
        if (! s.stream->write (s.buffer, outputBufferSize))
            ERREXIT (info, JERR_FILE_WRITE);

        startDestination (info);
        return TRUE;
    }

    void finishDestination (j_compress_ptr info)
    {
        auto& s = stateOf (reinterpret_cast<j_common_ptr> (info));
        // The last buffer is usually part full: with 65000 of its 65536 bytes still free, 536 are
        // written.
        const size_t used = outputBufferSize - s.destination.free_in_buffer;

        if (used > 0 && ! s.stream->write (s.buffer, used))
            ERREXIT (info, JERR_FILE_WRITE);
    }

    bool isOpaqueRow (const uint8_t* in, int width)
    {
        // Only 255 has all eight bits set, so a single lower alpha clears a bit for good: 255 &
        // 254 leaves 254.
        int all = 255;

        for (int x = 0; x < width; ++x, in += 4)
            all &= in[0];

        return all == 255;
    }

    // Straight alpha over white, as the picture's own flattening rounds it.
    void flattenRowOntoWhite (const uint8_t* in, uint8_t* out, int width)
    {
        for (int x = 0; x < width; ++x, in += 4, out += 4)
        {
            const int m = in[0];
            out[0] = 255;

            if (m == 255)
            {
                out[1] = in[1]; out[2] = in[2]; out[3] = in[3];
                continue;
            }

            const int o = 255 - m;
            const float inv = 1.0f / 255.0f;
            // Colour 100 at alpha 128 gives (12800 + 255 * 127) / 255 = 177.2, cut down to 177.
            out[1] = (uint8_t) (int) ((float) (in[1] * m + 255 * o) * inv);
            out[2] = (uint8_t) (int) ((float) (in[2] * m + 255 * o) * inv);
            out[3] = (uint8_t) (int) ((float) (in[3] * m + 255 * o) * inv);
        }
    }

    // Holds nothing with a destructor: libjpeg may jump out of any call here.
    bool encode (WriteState& s)
    {
        // Zero on the first pass, nonzero when exitOnError jumps back. It must come before any
        // libjpeg call that can fail.
        if (setjmp (s.jump) != 0)
            return false;

        jpeg_create_compress (&s.info);
        s.info.client_data = &s;
        // Set after jpeg_create_compress, which clears the structure except for err and
        // client_data.
        s.info.dest = &s.destination;

        const auto& picture = *s.picture;
        s.info.image_width = (JDIMENSION) picture.width;
        s.info.image_height = (JDIMENSION) picture.height;
        s.info.input_components = 3;
        s.info.in_color_space = JCS_RGB;
        // Resets the density, DCT method, coding and quality settings too, so the choices below
        // have to follow it.
        jpeg_set_defaults (&s.info);

        // Alpha-first rows go in as they are, the alpha byte skipped by the
        // colour conversion; jpeg_set_defaults has chosen the same YCbCr
        // output as for RGB.
        s.info.input_components = 4;
        s.info.in_color_space = JCS_EXT_ARGB;

        s.info.write_JFIF_header = TRUE;
        s.info.density_unit = 1;
        // The JFIF fields are 16 bits wide and a density of zero means nothing, hence the limits:
        // 0 is written as 1, and 299.7 as 300.
        s.info.X_density = s.info.Y_density = (UINT16) std::lround (juce::jlimit (1.0, 65535.0, s.options->dotsPerInch));
        s.info.dct_method = JDCT_FLOAT;
        // Huffman tables fitted to the picture need a pass over all of it first, so the
        // coefficients are held in memory and the compressed data comes out in
        // jpeg_finish_compress.
        s.info.optimize_coding = TRUE;
        // The option runs from 0 to 1 and libjpeg's scale to 100, so 0.85 becomes 85. TRUE keeps
        // the quantization values within the baseline limit of 255.
        jpeg_set_quality (&s.info, juce::jlimit (0, 100, juce::roundToInt (s.options->quality * 100.0f)), TRUE);

        jpeg_start_compress (&s.info, TRUE);

        while (s.info.next_scanline < s.info.image_height)
        {
            const uint8_t* pixels = picture.getRow ((int) s.info.next_scanline);
            JSAMPROW row = s.row;

            // An opaque row is its own flattening.
            if (isOpaqueRow (pixels, picture.width))
                row = const_cast<uint8_t*> (pixels);
            else
                flattenRowOntoWhite (pixels, s.row, picture.width);

            // Advances next_scanline, which is what ends the loop.
            jpeg_write_scanlines (&s.info, &row, 1);
        }

        // Also calls finishDestination, so a stream that fails on the last bytes still ends in the
        // setjmp above.
        jpeg_finish_compress (&s.info);
        return true;
    }
}

juce::String JpegImageWriter::write (const SxImageRgbaBytes& picture, juce::OutputStream& stream,
                                     const PictureWriteOptions& options) const
{
    if (! picture.hasPixels())
        return "there is no picture to write";

    if (picture.width > JPEG_MAX_DIMENSION || picture.height > JPEG_MAX_DIMENSION)
        return "a JPEG holds at most " + juce::String (JPEG_MAX_DIMENSION) + " pixels a side";

    // Owned here rather than in encode, because a longjmp out of libjpeg would skip their
    // destructors there.
    std::vector<uint8_t> buffer (outputBufferSize), row ((size_t) picture.width * 4);

    WriteState state;
    state.stream = &stream;
    state.picture = &picture;
    state.options = &options;
    state.buffer = buffer.data();
    state.row = row.data();
    state.info.err = jpeg_std_error (&state.errors);
    // Needed before encode runs: an error inside jpeg_create_compress already goes through
    // exitOnError, which finds the state by this pointer.
    state.info.client_data = &state;
    state.errors.error_exit = exitOnError;
    state.errors.emit_message = ignoreMessage;
    state.destination.init_destination = startDestination;
    state.destination.empty_output_buffer = writeFullBuffer;
    state.destination.term_destination = finishDestination;

    const bool written = encode (state);
    jpeg_destroy_compress (&state.info);

    return written ? juce::String() : juce::String (state.message);
}
