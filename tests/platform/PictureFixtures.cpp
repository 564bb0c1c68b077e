/*
 * Makes one-coloured JPEG and PNG files in memory with libjpeg and libpng, and bends finished
 * files for tests of broken input. The functions keep no state and return their results, so the
 * steps chain: a made picture goes through withStatedSize or cutAfter and then to a reader or,
 * through writeFile, to disk. withStatedSize takes a file that starts with 0x89 for a PNG and any
 * other for a JPEG, so other formats do not belong there.
 */
#include "PictureFixtures.h"
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>
#include <zlib.h>

namespace fixtures
{
    Bytes makeJpeg (int width, int height, JpegInk ink, uint8_t r, uint8_t g, uint8_t b, bool progressive, int dotsPerInch,
                    JpegCoding coding)
    {
        jpeg_compress_struct info {};
        jpeg_error_mgr errors {};
        // The error manager has to be in place before jpeg_create_compress, which can already
        // report through it. The standard one ends the whole program on a fatal error.
        info.err = jpeg_std_error (&errors);
        jpeg_create_compress (&info);

        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        // With a null buffer libjpeg allocates the memory itself and enlarges it as needed, so it
        // is freed here at the end, after the copy into Bytes.
        jpeg_mem_dest (&info, &buffer, &size);

        const bool cmyk = ink == JpegInk::cmyk || ink == JpegInk::cmykWithoutAdobeMarker || ink == JpegInk::ycck;
        info.image_width = (JDIMENSION) width;
        info.image_height = (JDIMENSION) height;
        info.input_components = cmyk ? 4 : (ink == JpegInk::grey ? 1 : 3);
        info.in_color_space = cmyk ? JCS_CMYK : (ink == JpegInk::grey ? JCS_GRAYSCALE : JCS_RGB);
        // The defaults depend on in_color_space, so that is set first; the density, quality and
        // coding choices follow because this call would overwrite them.
        jpeg_set_defaults (&info);

        if (ink == JpegInk::ycck)
            jpeg_set_colorspace (&info, JCS_YCCK);

        // libjpeg marks CMYK with Adobe's marker, and Adobe's files hold the inks inverted.
        const bool inverted = cmyk && ink != JpegInk::cmykWithoutAdobeMarker;

        if (ink == JpegInk::cmykWithoutAdobeMarker)
            info.write_Adobe_marker = FALSE;

        if (dotsPerInch > 0)
        {
            info.density_unit = 1;
            info.X_density = info.Y_density = (UINT16) dotsPerInch;
        }

        jpeg_set_quality (&info, 95, TRUE);

        if (progressive)
            jpeg_simple_progression (&info);

        info.optimize_coding = coding == JpegCoding::optimized ? TRUE : FALSE;
        info.arith_code = coding == JpegCoding::arithmetic ? TRUE : FALSE;
        jpeg_start_compress (&info, TRUE);

        std::vector<uint8_t> row ((size_t) width * (size_t) info.input_components);
        const int k = 255 - std::max ({ r, g, b });

        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = row.data() + (size_t) x * (size_t) info.input_components;

            if (cmyk)
            {
                // Full black generation: k from the lightest channel, the rest from what is left.
                const auto ink255 = [k] (int channel) { return k == 255 ? 0 : (255 - channel - k) * 255 / (255 - k); };
                // For r, g, b of 90, 120, 150, k is 105 and the inks are 102, 51, 0 and 105,
                // stored inverted as 153, 204, 255 and 150. Pure black has k 255 and would divide
                // by zero, so its other inks are 0.
                const int inks[] = { ink255 (r), ink255 (g), ink255 (b), k };

                for (int i = 0; i < 4; ++i)
                    p[i] = (uint8_t) (inverted ? 255 - inks[i] : inks[i]);
            }
            else if (ink == JpegInk::grey)
            {
                p[0] = r;
            }
            else
            {
                p[0] = r; p[1] = g; p[2] = b;
            }
        }

        for (int y = 0; y < height; ++y)
        {
            JSAMPROW rows[] = { row.data() };
            jpeg_write_scanlines (&info, rows, 1);
        }

        jpeg_finish_compress (&info);
        jpeg_destroy_compress (&info);

        Bytes file (buffer, buffer + size);
        std::free (buffer);
        return file;
    }

    Bytes makePng (int width, int height, int colorType, int bitDepth, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                   bool interlaced, int pixelsPerMetre)
    {
        Bytes file;
        png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct (png);

        png_set_write_fn (png, &file,
                          [] (png_structp p, png_bytep data, png_size_t length)
                          {
                              auto* out = static_cast<Bytes*> (png_get_io_ptr (p));
                              out->insert (out->end(), data, data + length);
                          },
                          nullptr);
        png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, bitDepth, colorType,
                      interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                      PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

        // The palette holds one entry and every pixel is index 0, so the alpha goes into tRNS as
        // the alpha of that entry.
        if (colorType == PNG_COLOR_TYPE_PALETTE)
        {
            png_color palette[] = { { r, g, b } };
            png_set_PLTE (png, info, palette, 1);
            png_byte alpha[] = { a };
            png_set_tRNS (png, info, alpha, 1, nullptr);
        }

        if (pixelsPerMetre > 0)
            png_set_pHYs (png, info, (png_uint_32) pixelsPerMetre, (png_uint_32) pixelsPerMetre, PNG_RESOLUTION_METER);

        png_write_info (png, info);

        const int channels = png_get_channels (png, info);
        const int bytesPerSample = bitDepth == 16 ? 2 : 1;
        std::vector<uint8_t> row ((size_t) width * (size_t) channels * (size_t) bytesPerSample + 16);

        for (int x = 0; x < width; ++x)
        {
            uint8_t samples[4] = { r, g, b, a };

            // Grey with alpha has two channels, so alpha has to move from the fourth place to the
            // second; plain grey reads only the first.
            if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
                samples[1] = a;

            for (int c = 0; c < channels; ++c)
            {
                const uint8_t value = colorType == PNG_COLOR_TYPE_PALETTE ? 0 : samples[c];

                if (bytesPerSample == 2)   // both bytes alike: the order does not matter
                {
                    row[(size_t) (x * channels + c) * 2] = value;
                    row[(size_t) (x * channels + c) * 2 + 1] = value;
                }
                else
                {
                    row[(size_t) (x * channels + c)] = value;
                }
            }
        }

        // Adam7 takes 7 passes, and libpng wants every row in each of them and picks out the
        // pixels it needs; without interlacing there is 1 pass.
        const int passes = png_set_interlace_handling (png);

        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < height; ++y)
                png_write_row (png, row.data());

        png_write_end (png, info);
        png_destroy_write_struct (&png, &info);
        return file;
    }

    Bytes withStatedSize (Bytes file, uint32_t width, uint32_t height)
    {
        if (file.size() > 24 && file[0] == 0x89)
        {
            for (int i = 0; i < 4; ++i)
            {
                file[16 + (size_t) i] = (uint8_t) (width >> (24 - 8 * i));
                file[20 + (size_t) i] = (uint8_t) (height >> (24 - 8 * i));
            }

            // The checksum covers the 4-byte type and 13 data bytes of IHDR, from offset 12, and
            // sits behind them at 29. Left stale, it would have the file refused as damaged before
            // its size counts.
            const auto crc = crc32 (0, file.data() + 12, 17);

            for (int i = 0; i < 4; ++i)
                file[29 + (size_t) i] = (uint8_t) (crc >> (24 - 8 * i));

            return file;
        }

        // JPEG: the first start-of-frame marker's height and width.
        for (size_t pos = 2; pos + 9 < file.size();)
        {
            // Each segment is 0xff, a marker and a two-byte length that counts itself but not the
            // marker, hence the 2 added for the next step.
            const int marker = file[pos + 1];
            const size_t length = ((size_t) file[pos + 2] << 8) | file[pos + 3];

            if (marker >= 0xc0 && marker <= 0xc2)
            {
                // A precision byte lies between length and height, and height comes before width.
                // A height of 12000 is stored as 0x2e, 0xe0.
                file[pos + 5] = (uint8_t) (height >> 8);
                file[pos + 6] = (uint8_t) height;
                file[pos + 7] = (uint8_t) (width >> 8);
                file[pos + 8] = (uint8_t) width;
                return file;
            }

            pos += 2 + length;
        }

        throw std::runtime_error ("no frame header");
    }

    Bytes cutAfter (const Bytes& file, size_t length)
    {
        // A length past the end gives the whole file instead of reading beyond it.
        return Bytes (file.begin(), file.begin() + (std::ptrdiff_t) std::min (length, file.size()));
    }

    juce::File writeFile (const juce::File& file, const Bytes& bytes)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }
}
