#include "platform/ImageFileReader.h"
#include "platform/PngImageWriter.h"
#include <gtest/gtest.h>
#include <zlib.h>
#include <random>

namespace
{
    // Every byte at random, alpha 0 and 255 among them: the Sub filter wraps
    // around, and a transparent pixel keeps its colour in a straight-alpha file.
    SxOwned<SxImageRgbaBytes> makeNoise (int width, int height, unsigned seed)
    {
        SxOwned<SxImageRgbaBytes> picture (new SxImageRgbaBytes (width, height));
        std::mt19937 random (seed);

        for (int y = 0; y < height; ++y)
        {
            uint8_t* p = picture->getRow (y);

            for (int x = 0; x < width * 4; ++x)
                p[x] = (uint8_t) random();

            // Runs that deflate finds across the joins of pieces.
            if (y % 3 == 1)
                std::copy (picture->getRow (y - 1), picture->getRow (y - 1) + width * 4, p);
        }

        return picture;
    }

    juce::MemoryBlock writePng (const SxImageRgbaBytes& picture, size_t pieceBytes, juce::String& problem, bool alpha = true)
    {
        juce::MemoryBlock encoded;
        juce::MemoryOutputStream stream (encoded, false);
        PictureWriteOptions options;
        options.dotsPerInch = 300.0;
        options.alpha = alpha;
        problem = PngImageWriter::writeInPieces (picture, stream, options, pieceBytes);
        stream.flush();
        return encoded;
    }
}

// The pieces deflated apart join into one stream: any reader gets every
// byte back, with one row a piece, a few rows a piece, more pieces than are
// deflated at once, and the whole picture in one piece; without alpha, every
// colour byte, each pixel opaque.
TEST (PngImageWriter, PiecesJoinIntoOneStreamThatReadsBackExactly)
{
    struct Case { int width, height; size_t pieceBytes; };
    const Case cases[] = {
        { 1, 1, PngImageWriter::defaultPieceBytes },
        { 1, 40, 1 },
        { 3, 5, 1 },
        { 17, 1, 64 },
        { 101, 67, 1000 },
        { 333, 41, 1 },      // a piece a row, three rounds of pieces
        { 9000, 6, 1 },       // rows longer than the 32 KB a piece is primed with
        { 640, 480, PngImageWriter::defaultPieceBytes },
        { 2000, 300, 20000 },  // ten rounds of pieces, deflated on several threads
    };

    for (const auto& c : cases)
        for (const bool alpha : { true, false })
        {
            SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + ", pieces of " + juce::String ((juce::int64) c.pieceBytes)
                          + (alpha ? "" : ", without alpha"));
            const auto picture = makeNoise (c.width, c.height, (unsigned) (c.width * 31 + c.height));
            juce::String problem;
            const auto encoded = writePng (*picture, c.pieceBytes, problem, alpha);
            ASSERT_EQ (problem, "");

            const auto back = ImageFileReader::readPicture (encoded.getData(), encoded.getSize());
            ASSERT_TRUE (back.isValid()) << back.error;
            ASSERT_EQ (back.image->width, c.width);
            ASSERT_EQ (back.image->height, c.height);
            EXPECT_NEAR (back.dotsPerInchX, 300.0, 0.05);
            EXPECT_EQ (back.opaque, ! alpha);

            if (! alpha)
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x)
                        picture->getRow (y)[x * 4] = 255;

            for (int y = 0; y < c.height; ++y)
                ASSERT_EQ (std::memcmp (back.image->getRow (y), picture->getRow (y), (size_t) c.width * 4), 0) << "row " << y;
        }
}

// zlib itself checks the stream: its header, its blocks, its check value and
// that nothing follows the end.
TEST (PngImageWriter, TheJoinedStreamPassesZlibsOwnChecks)
{
    const auto picture = makeNoise (257, 90, 7);
    juce::String problem;
    const auto encoded = writePng (*picture, 5000, problem);
    ASSERT_EQ (problem, "");

    // The IDAT chunks' data, in order.
    const auto* bytes = static_cast<const uint8_t*> (encoded.getData());
    std::vector<uint8_t> stream;
    int idats = 0;

    for (size_t at = 8; at + 12 <= encoded.getSize();)
    {
        const uint32_t length = (uint32_t) bytes[at] << 24 | (uint32_t) bytes[at + 1] << 16 | (uint32_t) bytes[at + 2] << 8 | bytes[at + 3];
        ASSERT_LE (at + 12 + length, encoded.getSize());
        const uLong crc = crc32 (0, bytes + at + 4, length + 4);
        const auto* stored = bytes + at + 8 + length;
        EXPECT_EQ (crc, (uLong) ((uint32_t) stored[0] << 24 | (uint32_t) stored[1] << 16 | (uint32_t) stored[2] << 8 | stored[3]));

        if (std::memcmp (bytes + at + 4, "IDAT", 4) == 0)
        {
            stream.insert (stream.end(), bytes + at + 8, bytes + at + 8 + length);
            ++idats;
        }

        at += 12 + length;
    }

    EXPECT_GT (idats, 1);

    std::vector<uint8_t> rows ((size_t) (257 * 4 + 1) * 90 + 1);
    uLongf rowsSize = (uLongf) rows.size();
    uLong streamSize = (uLong) stream.size();
    ASSERT_EQ (uncompress2 (rows.data(), &rowsSize, stream.data(), &streamSize), Z_OK);
    EXPECT_EQ (rowsSize, (uLongf) (257 * 4 + 1) * 90);
    EXPECT_EQ (streamSize, (uLong) stream.size());
}

TEST (PngImageWriter, RefusesAnEmptyPicture)
{
    SxImageRgbaBytes empty;
    juce::String problem;
    writePng (empty, PngImageWriter::defaultPieceBytes, problem);
    EXPECT_EQ (problem, "there is no picture to write");
}
