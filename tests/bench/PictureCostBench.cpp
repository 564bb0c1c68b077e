/*
 * Wraps tiny JPEGs in bulky or oversized claims and times the readers on them. Each file is built
 * before its timing loop, so only the reading is measured, and DoNotOptimize keeps the unused
 * results from being dropped.
 */
#include <benchmark/benchmark.h>
#include "../platform/PictureFixtures.h"
#include "platform/ImageFileReader.h"
#include "platform/PictureMetadata.h"

// What small files that claim a lot cost to open: a JPEG's metadata behind
// 255 colour-profile chunks (16 MB), and thumbnails of files that state a
// large picture.
namespace
{
    fixtures::Bytes jpegWithProfileChunks()
    {
        const auto jpeg = fixtures::makeJpeg (64, 48, fixtures::JpegInk::rgb, 1, 2, 3);
        // The chunks go between the two-byte start marker and the rest of the file, so a reader
        // meets all of them before the picture's own segments.
        fixtures::Bytes out (jpeg.begin(), jpeg.begin() + 2);
        constexpr int chunkBytes = 65519;

        for (int i = 0; i < 255; ++i)
        {
            const char tag[] = "ICC_PROFILE";
            // The length counts its own two bytes, the 12 tag bytes with their closing zero, the
            // two numbering bytes and the data: 2 + 12 + 2 + 65519 = 65535, the most that 16 bits
            // hold. A larger chunkBytes would wrap.
            const int length = 2 + (int) sizeof (tag) + 2 + chunkBytes;
            out.insert (out.end(), { 0xff, 0xe2, (uint8_t) (length >> 8), (uint8_t) length });
            out.insert (out.end(), tag, tag + sizeof (tag));
            out.insert (out.end(), { (uint8_t) (i + 1), 255 });
            out.insert (out.end(), (size_t) chunkBytes, (uint8_t) i);
        }

        out.insert (out.end(), jpeg.begin() + 2, jpeg.end());
        return out;
    }

    void BM_MetadataBehindProfileChunks (benchmark::State& state)
    {
        const auto file = jpegWithProfileChunks();

        for (auto _ : state)
            benchmark::DoNotOptimize (PictureMetadata::read (file.data(), file.size()));
    }

    void BM_ThumbnailOfAFileClaiming (benchmark::State& state)
    {
        const bool progressive = state.range (0) != 0;
        const auto side = (uint32_t) state.range (1);
        const auto file = fixtures::withStatedSize (fixtures::makeJpeg (16, 16, fixtures::JpegInk::rgb, 1, 2, 3, progressive), side, side);

        for (auto _ : state)
            benchmark::DoNotOptimize (ImageFileReader::readPicture (file.data(), file.size(), PictureLimits::forThumbnail()));
    }
}

BENCHMARK (BM_MetadataBehindProfileChunks)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ThumbnailOfAFileClaiming)->Args ({ 0, 4096 })->Args ({ 1, 4096 })->Args ({ 1, 12000 })->Unit (benchmark::kMillisecond);
