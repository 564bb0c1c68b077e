#include "JpegImageReader.h"
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

namespace
{
    // libjpeg's fatal errors must never return into the decoder: the error
    // manager jumps back to the decode call, which then tears it down.
    struct ErrorManager
    {
        jpeg_error_mgr base;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX] = {};
        bool reachedEnd = false;
    };

    void exitOnError (j_common_ptr info)
    {
        auto* errors = reinterpret_cast<ErrorManager*> (info->err);
        errors->base.format_message (info, errors->message);
        std::longjmp (errors->jump, 1);
    }

    // Warnings are quiet; the one that matters is the data ending early.
    void noteWarning (j_common_ptr info, int level)
    {
        auto* errors = reinterpret_cast<ErrorManager*> (info->err);

        if (level < 0 && errors->base.msg_code == JWRN_JPEG_EOF)
            errors->reachedEnd = true;
    }

    void stopAfterTooManyScans (j_common_ptr info)
    {
        if (info->is_decompressor
             && reinterpret_cast<j_decompress_ptr> (info)->input_scan_number > JpegImageReader::maxScans)
        {
            auto* errors = reinterpret_cast<ErrorManager*> (info->err);
            std::snprintf (errors->message, sizeof (errors->message), "more than %d scans", JpegImageReader::maxScans);
            std::longjmp (errors->jump, 1);
        }
    }

    double toDotsPerInch (int unit, int density)
    {
        if (density <= 0)
            return 72.0;

        switch (unit)
        {
            case 1:  return density;
            case 2:  return density * 2.54;
            default: return 72.0;   // an aspect ratio only
        }
    }

    // CMYK (YCCK arrives converted by libjpeg) into alpha-first RGB. Adobe's
    // files store the inks inverted, which is what their marker tells.
    void convertCmykRow (const uint8_t* in, uint8_t* out, int width, bool inverted)
    {
        for (int x = 0; x < width; ++x, in += 4, out += 4)
        {
            int c = in[0], m = in[1], y = in[2], k = in[3];

            if (! inverted)
            {
                c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k;
            }

            out[0] = 255;
            out[1] = (uint8_t) ((c * k + 127) / 255);
            out[2] = (uint8_t) ((m * k + 127) / 255);
            out[3] = (uint8_t) ((y * k + 127) / 255);
        }
    }

    struct DecodeState
    {
        jpeg_decompress_struct info {};
        ErrorManager errors;
        jpeg_progress_mgr progress {};
        const PictureLimits* limits = nullptr;
        DecodedPicture* picture = nullptr;
        SxImageRgbaBytes* image = nullptr;
        JSAMPARRAY cmykRow = nullptr;
    };

    // Whether the data after the first scan's header is too short to hold
    // that scan, whatever it holds: Huffman codes take at least one bit a
    // symbol, so each block of a sequential scan takes at least two (its DC
    // difference and the end of its block, or an AC coefficient) and each
    // block of a progressive DC scan at least one. Arithmetic coding can go
    // below a bit a block, and a progressive file that opens with an AC scan
    // is out of order: neither is judged here.
    bool endsBeforeItsFirstScan (const jpeg_decompress_struct& info)
    {
        if (info.arith_code || (info.progressive_mode && info.Ss != 0))
            return false;

        const juce::int64 bitsPerBlock = info.progressive_mode ? 1 : 2;
        juce::int64 blocks = 0;

        for (int c = 0; c < info.comps_in_scan; ++c)
            blocks += (juce::int64) info.cur_comp_info[c]->width_in_blocks * info.cur_comp_info[c]->height_in_blocks;

        return (juce::int64) info.src->bytes_in_buffer * 8 < blocks * bitsPerBlock;
    }

    // Takes the header's size and resolution; false (with the reason) when
    // the picture is over the limits or its pixels cannot be had.
    bool acceptHeader (DecodeState& s)
    {
        const auto sizeProblem = s.limits->checkSize (s.info.image_width, s.info.image_height);

        if (sizeProblem.isNotEmpty())
        {
            s.picture->error = sizeProblem;
            return false;
        }

        // Refused before its pixels are allocated: all but a sliver of such a
        // picture would be grey.
        if (endsBeforeItsFirstScan (s.info))
        {
            s.picture->truncated = true;
            s.picture->error = "its data ends long before its picture does (" + juce::String ((juce::int64) s.info.src->bytes_in_buffer)
                                + " bytes for " + juce::String (s.info.image_width) + " x " + juce::String (s.info.image_height) + " pixels)";
            return false;
        }

        if (s.info.saw_JFIF_marker)
        {
            s.picture->dotsPerInchX = toDotsPerInch (s.info.density_unit, s.info.X_density);
            s.picture->dotsPerInchY = toDotsPerInch (s.info.density_unit, s.info.Y_density);
            s.picture->resolutionStated = s.info.density_unit == 1 || s.info.density_unit == 2;
        }

        // A smaller picture where it will do: libjpeg scales while decoding.
        if (s.limits->reduceToSide > 0)
        {
            const auto longer = juce::jmax (s.info.image_width, s.info.image_height);
            s.info.scale_num = 1;
            s.info.scale_denom = 1;

            while (s.info.scale_denom < 8 && longer / (s.info.scale_denom * 2) >= (JDIMENSION) s.limits->reduceToSide)
                s.info.scale_denom *= 2;
        }

        jpeg_calc_output_dimensions (&s.info);

        // A file of several scans keeps every coefficient of the whole
        // picture (two bytes each) until its last scan, whatever the scale.
        juce::int64 coefficientBytes = 0;

        if (jpeg_has_multiple_scans (&s.info))
            for (int c = 0; c < s.info.num_components; ++c)
                coefficientBytes += (juce::int64) s.info.comp_info[c].width_in_blocks
                                    * (juce::int64) s.info.comp_info[c].height_in_blocks * 128;

        const auto memoryProblem = s.limits->checkMemory ((juce::int64) s.info.output_width * s.info.output_height,
                                                          coefficientBytes);

        if (memoryProblem.isNotEmpty())
        {
            s.picture->error = memoryProblem;
            return false;
        }

        if (! s.image->allocate ((int) s.info.output_width, (int) s.info.output_height))
        {
            s.picture->error = "not enough memory for " + juce::String (s.info.output_width) + " x "
                                + juce::String (s.info.output_height) + " pixels";
            return false;
        }

        return true;
    }

    // Holds nothing with a destructor: libjpeg may jump out of any call here.
    bool decodeInto (DecodeState& s, const uint8_t* data, size_t size)
    {
        if (setjmp (s.errors.jump) != 0)
            return false;

        jpeg_create_decompress (&s.info);
        s.info.progress = &s.progress;
        jpeg_mem_src (&s.info, data, (unsigned long) size);

        if (jpeg_read_header (&s.info, TRUE) != JPEG_HEADER_OK)
        {
            std::snprintf (s.errors.message, sizeof (s.errors.message), "no picture in the file");
            return false;
        }

        const bool cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
        s.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_ARGB;

        if (! acceptHeader (s))
            return false;

        const auto expectedWidth = s.info.output_width, expectedHeight = s.info.output_height;
        jpeg_start_decompress (&s.info);

        if (s.info.output_width != expectedWidth || s.info.output_height != expectedHeight)
        {
            std::snprintf (s.errors.message, sizeof (s.errors.message), "unexpected output size");
            return false;
        }

        if (cmyk)
            s.cmykRow = (*s.info.mem->alloc_sarray) (reinterpret_cast<j_common_ptr> (&s.info), JPOOL_IMAGE,
                                                     s.info.output_width * 4, 1);

        const bool inverted = s.info.saw_Adobe_marker;

        while (s.info.output_scanline < s.info.output_height)
        {
            uint8_t* row = s.image->getRow ((int) s.info.output_scanline);
            JSAMPROW target = cmyk ? s.cmykRow[0] : row;

            if (jpeg_read_scanlines (&s.info, &target, 1) != 1)
                break;

            if (cmyk)
                convertCmykRow (s.cmykRow[0], row, (int) s.info.output_width, inverted);
        }

        jpeg_finish_decompress (&s.info);
        return true;
    }
}

bool JpegImageReader::matchesSignature (const uint8_t* data, size_t size) const
{
    return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

DecodedPicture JpegImageReader::decode (const uint8_t* data, size_t size, const PictureLimits& limits) const
{
    DecodedPicture picture;
    SxOwned<SxImageRgbaBytes> image (new SxImageRgbaBytes());

    DecodeState state;
    state.limits = &limits;
    state.picture = &picture;
    state.image = image.get();
    state.info.err = jpeg_std_error (&state.errors.base);
    state.errors.base.error_exit = exitOnError;
    state.errors.base.emit_message = noteWarning;
    state.progress.progress_monitor = stopAfterTooManyScans;

    const bool decoded = decodeInto (state, data, size);
    jpeg_destroy_decompress (&state.info);

    if (! decoded)
    {
        if (picture.error.isEmpty())
            picture.error = "a damaged JPEG (" + juce::String (state.errors.message) + ")";

        return picture;
    }

    picture.truncated = state.errors.reachedEnd;
    picture.image = std::move (image);
    return picture;
}
