/*
 * Turns float planes into PNG or JPEG bytes held in memory. The three PNG functions quantise their
 * samples to interleaved bytes and share one libpng writer, while JPEG goes through a JUCE image
 * and its encoder. Every sample passes through toByte, which clamps and rounds, so out-of-range
 * values cannot wrap round.
 */
#include "ImageEncoding.h"
#include <juce_graphics/juce_graphics.h>
#include <png.h>

namespace gen
{
    namespace
    {
        // libpng calls this repeatedly with pieces of the file. The pointer is the block
        // registered in encodePng.
        void writeToBlock (png_structp png, png_bytep data, png_size_t length)
        {
            static_cast<juce::MemoryBlock*> (png_get_io_ptr (png))->append (data, length);
        }

        // Memory needs no flushing, but libpng would fall back to its file-based flush if given a
        // null pointer.
        void flushNothing (png_structp) {}

        // Expects tightly packed rows of width * channels bytes, and a channel count that matches
        // the colour type.
        juce::MemoryBlock encodePng (int width, int height, int colourType, int channels, const std::vector<uint8_t>& bytes)
        {
            juce::MemoryBlock out;
            png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            png_infop info = png_create_info_struct (png);

            // libpng reports errors by jumping back here, so this must be set before the writing
            // calls. A failure gives the caller an empty block.
            if (setjmp (png_jmpbuf (png)))
            {
                png_destroy_write_struct (&png, &info);
                return {};
            }

            // Must precede the first write, or libpng would treat its output pointer as a file.
            png_set_write_fn (png, &out, writeToBlock, flushNothing);
            png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8, colourType,
                          PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_compression_level (png, 6);
            png_write_info (png, info);

            for (int y = 0; y < height; ++y)
                png_write_row (png, bytes.data() + (size_t) y * (size_t) width * (size_t) channels);

            // Writes the closing chunk; without it the PNG is incomplete.
            png_write_end (png, info);
            png_destroy_write_struct (&png, &info);
            return out;
        }
    }

    juce::MemoryBlock encodePngGrey (const Plane& grey)
    {
        std::vector<uint8_t> bytes (grey.v.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = toByte (grey.v[i]);
        return encodePng (grey.width, grey.height, PNG_COLOR_TYPE_GRAY, 1, bytes);
    }

    juce::MemoryBlock encodePngWhiteWithAlpha (const Plane& alpha)
    {
        std::vector<uint8_t> bytes (alpha.v.size() * 2);
        for (size_t i = 0; i < alpha.v.size(); ++i)
        {
            // Grey is a constant 255 and the shape is in alpha alone, so soft borders carry no
            // dark fringe when blended.
            bytes[i * 2] = 255;
            bytes[i * 2 + 1] = toByte (alpha.v[i]);
        }
        return encodePng (alpha.width, alpha.height, PNG_COLOR_TYPE_GRAY_ALPHA, 2, bytes);
    }

    // Interleaves the planes as R, G, B. All three must have the same size, since red sets the
    // count.
    juce::MemoryBlock encodePngColour (const ColourPlane& colour)
    {
        std::vector<uint8_t> bytes (colour.r.v.size() * 3);
        for (size_t i = 0; i < colour.r.v.size(); ++i)
        {
            bytes[i * 3] = toByte (colour.r.v[i]);
            bytes[i * 3 + 1] = toByte (colour.g.v[i]);
            bytes[i * 3 + 2] = toByte (colour.b.v[i]);
        }
        return encodePng (colour.width(), colour.height(), PNG_COLOR_TYPE_RGB, 3, bytes);
    }

    juce::MemoryBlock encodeJpeg (const ColourPlane& colour, float quality)
    {
        // The pixels are left uncleared because the loop below writes each one. The software type
        // keeps them in ordinary memory.
        juce::Image image (juce::Image::RGB, colour.width(), colour.height(), false, juce::SoftwareImageType());
        {
            // The inner scope ends the write access before the image is encoded.
            juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < colour.height(); ++y)
                for (int x = 0; x < colour.width(); ++x)
                    reinterpret_cast<juce::PixelRGB*> (data.getPixelPointer (x, y))
                        ->setARGB (255, toByte (colour.r.at (x, y)), toByte (colour.g.at (x, y)), toByte (colour.b.at (x, y)));
        }

        juce::MemoryOutputStream out;
        juce::JPEGImageFormat format;
        format.setQuality (quality);
        format.writeImageToStream (image, out);
        return out.getMemoryBlock();
    }
}
