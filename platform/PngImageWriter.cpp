#include "PngImageWriter.h"
#include "foundation/ParallelRows.h"
#include <zlib.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace pngwriting
{
    // zlib's default level takes seconds on a full-size picture and saves little on a drawing.
    constexpr int compressionLevel = 2;
    constexpr size_t windowBytes = 32768;
    // Pieces deflated at once: what waits to be written stays a few megabytes.
    constexpr int piecesAtOnce = 16;

    void putBigEndian (uint8_t* p, uint32_t v) noexcept
    {
        p[0] = (uint8_t) (v >> 24);
        p[1] = (uint8_t) (v >> 16);
        p[2] = (uint8_t) (v >> 8);
        p[3] = (uint8_t) v;
    }

    bool writeChunk (juce::OutputStream& stream, const char* type, const uint8_t* data, size_t size)
    {
        if (size > 0x7fffffffu)
            return false;

        uint8_t head[8];
        putBigEndian (head, (uint32_t) size);
        std::copy (type, type + 4, head + 4);

        // Over the type and the data (zlib reads a null buffer as a request for the initial value).
        uLong crc = crc32 (0, head + 4, 4);

        if (size > 0)
            crc = crc32_z (crc, data, size);
        uint8_t tail[4];
        putBigEndian (tail, (uint32_t) crc);

        return stream.write (head, 8) && (size == 0 || stream.write (data, size)) && stream.write (tail, 4);
    }

    // Row y as the file holds it under the Sub filter: the filter's byte,
    // then R, G, B (and A with four channels), each less the same byte of
    // the pixel before.
    void filterRow (const SxImageRgbaBytes& picture, int y, int channels, uint8_t* out) noexcept
    {
        const uint8_t* in = picture.getRow (y);
        uint8_t before[4] = {};
        *out++ = 1;

        for (int x = 0; x < picture.width; ++x, in += 4, out += channels)
        {
            const uint8_t now[4] = { in[1], in[2], in[3], in[0] };

            for (int k = 0; k < channels; ++k)
            {
                out[k] = (uint8_t) (now[k] - before[k]);
                before[k] = now[k];
            }
        }
    }

    struct Piece
    {
        std::vector<uint8_t> deflated;
        uLong adler = 1;
        size_t rawBytes = 0;
        bool done = false;
    };

    // Rows [begin, end) deflated on their own, primed with the 32 KB of
    // filtered rows before them: the pieces join into one zlib stream that
    // matches deflating in one go but for a few bytes at each join.
    bool deflatePiece (const SxImageRgbaBytes& picture, int channels, int begin, int end, bool last, Piece& piece)
    {
        const size_t rowBytes = (size_t) picture.width * (size_t) channels + 1;
        const int rowsBefore = std::min (begin, (int) ((windowBytes + rowBytes - 1) / rowBytes));
        std::vector<uint8_t> rows ((size_t) std::max (rowsBefore, 1) * rowBytes);

        z_stream z {};

        // The Sub filter makes libpng choose the filtered strategy; so does this.
        if (deflateInit2 (&z, compressionLevel, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK)
            return false;

        bool ok = true;

        if (rowsBefore > 0)
        {
            for (int r = 0; r < rowsBefore; ++r)
                filterRow (picture, begin - rowsBefore + r, channels, rows.data() + (size_t) r * rowBytes);

            const size_t dictionaryBytes = std::min (windowBytes, (size_t) rowsBefore * rowBytes);
            ok = deflateSetDictionary (&z, rows.data() + (size_t) rowsBefore * rowBytes - dictionaryBytes,
                                       (uInt) dictionaryBytes) == Z_OK;
        }

        piece.rawBytes = (size_t) (end - begin) * rowBytes;
        piece.deflated.resize (deflateBound (&z, (uLong) piece.rawBytes) + 16);
        z.next_out = piece.deflated.data();
        z.avail_out = (uInt) piece.deflated.size();
        piece.adler = adler32 (0, nullptr, 0);

        for (int y = begin; y < end && ok; ++y)
        {
            filterRow (picture, y, channels, rows.data());
            piece.adler = adler32_z (piece.adler, rows.data(), rowBytes);

            z.next_in = rows.data();
            z.avail_in = (uInt) rowBytes;
            // A piece before the last ends on a byte with its blocks open, so the next one carries on.
            const int flush = y + 1 < end ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);

            do
            {
                if (z.avail_out == 0)
                {
                    const size_t used = piece.deflated.size();
                    piece.deflated.resize (used + used / 2 + 64);
                    z.next_out = piece.deflated.data() + used;
                    z.avail_out = (uInt) (piece.deflated.size() - used);
                }

                const int result = deflate (&z, flush);
                ok = result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR;
            }
            while (ok && (z.avail_in > 0 || z.avail_out == 0));
        }

        piece.deflated.resize (piece.deflated.size() - z.avail_out);
        deflateEnd (&z);
        return ok;
    }

    juce::String encode (const SxImageRgbaBytes& picture, int channels, juce::OutputStream& stream, uint32_t pixelsPerMetre,
                         size_t pieceBytes)
    {
        static const uint8_t signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

        uint8_t header[13];
        putBigEndian (header, (uint32_t) picture.width);
        putBigEndian (header + 4, (uint32_t) picture.height);
        header[8] = 8;     // bits a channel
        header[9] = channels == 4 ? 6 : 2;     // RGBA or RGB
        header[10] = header[11] = header[12] = 0;

        uint8_t resolution[9];
        putBigEndian (resolution, pixelsPerMetre);
        putBigEndian (resolution + 4, pixelsPerMetre);
        resolution[8] = 1;  // metres

        if (! stream.write (signature, sizeof (signature)) || ! writeChunk (stream, "IHDR", header, sizeof (header))
             || ! writeChunk (stream, "pHYs", resolution, sizeof (resolution)))
            return "the write failed";

        const size_t rowBytes = (size_t) picture.width * (size_t) channels + 1;
        const int rowsPerPiece = (int) std::max ((size_t) 1, pieceBytes / rowBytes);
        const int numPieces = (picture.height + rowsPerPiece - 1) / rowsPerPiece;
        uLong adler = adler32 (0, nullptr, 0);

        for (int first = 0; first < numPieces; first += piecesAtOnce)
        {
            const int count = std::min (piecesAtOnce, numPieces - first);
            std::vector<Piece> pieces ((size_t) count);

            parallelForRows (count, (int64_t) (rowsPerPiece * rowBytes), [&] (int begin, int end)
            {
                for (int i = begin; i < end; ++i)
                {
                    const int p = first + i;
                    const int top = p * rowsPerPiece;
                    pieces[(size_t) i].done = deflatePiece (picture, channels, top, std::min (picture.height, top + rowsPerPiece),
                                                            p + 1 == numPieces, pieces[(size_t) i]);
                }
            });

            for (int i = 0; i < count; ++i)
            {
                auto& piece = pieces[(size_t) i];

                if (! piece.done)
                    return "not enough memory to write a PNG";

                adler = adler32_combine (adler, piece.adler, (z_off_t) piece.rawBytes);
                auto& data = piece.deflated;

                // The zlib header (a 32 KB window, the fast levels) before the first, the check after the last.
                if (first + i == 0)
                    data.insert (data.begin(), { 0x78, 0x5e });

                if (first + i + 1 == numPieces)
                {
                    uint8_t check[4];
                    putBigEndian (check, (uint32_t) adler);
                    data.insert (data.end(), check, check + 4);
                }

                if (! writeChunk (stream, "IDAT", data.data(), data.size()))
                    return "the write failed";

                std::vector<uint8_t>().swap (data);
            }
        }

        if (! writeChunk (stream, "IEND", nullptr, 0))
            return "the write failed";

        return {};
    }
}

juce::String PngImageWriter::write (const SxImageRgbaBytes& picture, juce::OutputStream& stream,
                                    const PictureWriteOptions& options) const
{
    return writeInPieces (picture, stream, options, defaultPieceBytes);
}

juce::String PngImageWriter::writeInPieces (const SxImageRgbaBytes& picture, juce::OutputStream& stream,
                                            const PictureWriteOptions& options, size_t pieceBytes)
{
    if (! picture.hasPixels())
        return "there is no picture to write";

    // A row goes to zlib in one call.
    if (picture.width > 0x7fffffff / 4)
        return "the picture is too wide for a PNG";

    const auto pixelsPerMetre = (uint32_t) std::lround (juce::jlimit (1.0, 100000.0, options.dotsPerInch) / 0.0254);
    return pngwriting::encode (picture, options.alpha ? 4 : 3, stream, pixelsPerMetre, pieceBytes);
}
