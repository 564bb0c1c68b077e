#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <vector>

// Small pictures made by the tests themselves, and hostile variations of them.
namespace fixtures
{
    using Bytes = std::vector<uint8_t>;

    enum class JpegInk { rgb, grey, cmyk, cmykWithoutAdobeMarker, ycck };
    // libjpeg's standard Huffman tables, tables fitted to the picture, or arithmetic coding.
    enum class JpegCoding { standard, optimized, arithmetic };

    // A width x height JPEG of one colour (r, g, b); CMYK kinds store the
    // inks of that colour the way their marker says.
    Bytes makeJpeg (int width, int height, JpegInk ink, uint8_t r, uint8_t g, uint8_t b,
                    bool progressive = false, int dotsPerInch = 0, JpegCoding coding = JpegCoding::standard);

    // A PNG through libpng: colour type and bit depth as libpng names them;
    // every pixel (r, g, b, a), alpha dropped when the type has none.
    Bytes makePng (int width, int height, int colorType, int bitDepth, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                   bool interlaced = false, int pixelsPerMetre = 0);

    // The same file with the size in its header replaced (JPEG frame header,
    // PNG IHDR with its checksum mended).
    Bytes withStatedSize (Bytes file, uint32_t width, uint32_t height);

    Bytes cutAfter (const Bytes& file, size_t length);

    juce::File writeFile (const juce::File& file, const Bytes& bytes);
}
