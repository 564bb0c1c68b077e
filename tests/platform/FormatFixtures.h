#pragma once

#include "PictureFixtures.h"
#include "foundation/SxImageRgbaBytes.h"

// Photos in the other readable formats, and EXIF put into them the way a
// camera or another program would.
namespace fixtures
{
    // 32 x 16 pixels in four 16 x 8 blocks of different colours, opaque.
    SxOwned<SxImageRgbaBytes> makeQuadrants();
    // The colour (alpha, red, green, blue) of block column bx, row by (0 or 1).
    uint32_t quadrantColour (int bx, int by);

    // The file with an EXIF block holding the make "Fixture Camera", the
    // orientation, a resolution of dotsPerInch and a JPEG thumbnail.
    Bytes withExif (const Bytes& file, int orientation, double dotsPerInch);
    // The file as Exiv2 writes it back with the metadata it reads from it.
    juce::MemoryBlock rewrittenByExiv2 (const juce::MemoryBlock& file);

    // Exiv2's view of a file: the tag's value as text, empty when absent.
    juce::String exifTag (const juce::File& file, const char* key);
    bool hasExifThumbnail (const juce::File& file);

    // A TIFF written by libtiff with the orientation and resolution tags.
    // With reducedFirst, the first directory is marked a reduced copy of a
    // picture in a sub-directory, as camera raw files are laid out.
    Bytes makeTiff (const SxImageRgbaBytes& picture, int orientation, float dotsPerInch, bool reducedFirst = false);

    // A Photoshop file of the given channels (3 RGB, 4 RGBA, 1 grey) whose
    // composite is stored raw or run-length encoded, at dotsPerInch.
    Bytes makePsd (const SxImageRgbaBytes& picture, int channels, bool runLength, double dotsPerInch);

    // A Windows bitmap stored bottom-up at dotsPerInch: 24 or 32 bits, or 8
    // or 4 bits run-length encoded through a palette of the picture's colours
    // (at most 256 or 16), each row ended and the picture's end marked.
    Bytes makeBmp (const SxImageRgbaBytes& picture, int bitsPerPixel, double dotsPerInch);
    // A run-length bitmap (8 or 4 bits) of the palette (alpha, red, green,
    // blue; alpha is not stored) and the run-length stream as given.
    Bytes makeRunLengthBmp (int bitsPerPixel, int width, int height, const std::vector<uint32_t>& palette,
                            const Bytes& stream, double dotsPerInch = 72.0);

    // A GIF of the picture's colours (at most 256), one per palette entry in
    // the order they first appear; transparent names an entry shown as clear.
    Bytes makeGif (const SxImageRgbaBytes& picture, bool interlaced = false, int transparent = -1);

    // A GIF of one grey, as tightly coded as LZW's table allows; its header
    // states statedWidth x statedHeight instead when those are given.
    Bytes makeFlatGif (int width, int height, int statedWidth = 0, int statedHeight = 0);

    // Pictures that cost far more than their file: a 16-bit RGB TIFF stored
    // as one strip (libtiff decodes the strip whole), deflated, of one colour;
    // a JPEG 2000 of 8 x 8 pixels whose headers claim width x height; and a
    // JPEG with its EXIF behind that many colour-profile chunks of chunkBytes.
    Bytes makeTiff16InOneStrip (int width, int height);
    Bytes makeJpeg2000Claiming (uint32_t width, uint32_t height);
    Bytes withColourProfileChunks (const Bytes& jpeg, int chunks, int chunkBytes);

    // A Bayer-pattern DNG as libtiff writes it (RGGB, 16 bits), each pixel
    // of the picture a 2 x 2 cell (LibRaw takes nothing under 22 pixels a side).
    Bytes makeDng (const SxImageRgbaBytes& picture);
}
