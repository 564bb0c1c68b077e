/*
 * Supplies what the grid builders rest on: memory for sprites, seeds and picks, lookups in the
 * photo and its direction map, the grid's size and an image digest. A grid's sprites lie in one
 * block while its list holds pointers into it, so the two are moved and emptied together. Lookups
 * clamp positions to the image, which lets strokes reach past its edge. Random draws come from one
 * shared sequence, so their order and number affect the picture.
 */
#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/ChalkGridCells.h"
#include "foundation/FloatToInt.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageRgbaBytes.h"
#include "gpu/SpriteSheet.h"
#include <cmath>
#include <cstring>
#include <vector>

namespace chalkgrid
{
    namespace
    {
        // Far beyond any grid the settings make (about 150,000 cells at the
        // densest); only a render scale near 0 gets there.
        constexpr double maxCells = 4194304.0;
    }

    // Leaves count empty slots for make's sprites to go into. The list may not still own sprites
    // of an earlier block, whose memory the reset frees.
    void SpriteBlock::allocate (SpriteList& sprites, size_t count)
    {
        memory.reset (new unsigned char[count * sizeof (BlockSprite)]);
        sprites.resize (count);
    }

    Sprite* SpriteBlock::make (size_t index)
    {
        // The index must be below allocate's count. The sprite is built in place, and
        // BlockSprite's empty operator delete lets the list end it without freeing part of the
        // block.
        return new (memory.get() + index * sizeof (BlockSprite)) BlockSprite();
    }

    Sprite* SpriteBlock::make (size_t index, const Sprite& from)
    {
        auto* sprite = make (index);
        static_cast<Sprite&> (*sprite) = from;
        return sprite;
    }

    void SpriteBlock::release (SpriteList& sprites) noexcept
    {
        // Sprites in the block need no ending of their own: letting go of
        // them spares a pass over the whole block in shuffled order.
        if (memory != nullptr)
            for (auto& sprite : sprites)
                sprite.release();

        sprites.clear();
        memory.reset();
    }

    RowPrefetcher::RowPrefetcher (const SxImageRgbaBytes* i, float r, int first) noexcept
        : image (i != nullptr && i->hasPixels() ? i : nullptr), ratio (r), next (juce::jmax (0, first))
    {
    }

    // Goes on from the last call's row, so y should rise from call to call. At a ratio of 0.5,
    // rows 4 and 5 both land on image row 2, which is fetched once.
    void RowPrefetcher::upTo (int y) noexcept
    {
        if (image == nullptr)
            return;

        for (; next <= y; ++next)
        {
            const int row = juce::jlimit (0, image->height - 1, truncToInt ((double) ((float) next * ratio)));

            if (row == lastRow)
                continue;

            lastRow = row;
            const uint8_t* bytes = image->getRow (row);

            for (size_t offset = 0, n = (size_t) image->width * 4; offset < n; offset += 64)
                __builtin_prefetch (bytes + offset);
        }
    }

    // Expects r in 0 to 1: with n of 5, 0.5 gives 2, and 1.0 would give 5 but is held at 4. An n
    // of 0 gives 0.
    int pickIndex (float r, int n) noexcept
    {
        return juce::jlimit (0, juce::jmax (0, n - 1), truncToInt ((double) (r * (float) n)));
    }

    int roundSeed (float seed) noexcept
    {
        return truncToInt (std::round ((double) seed));
    }

    int placementSeed (int seed, uint64_t kind, uint32_t look) noexcept
    {
        // SplitMix64's finaliser over the three: a seed one apart, or a look
        // one level apart, gives an unrelated sequence (the stroke
        // generator's first draws follow its seed's low bits closely).
        auto mix = [] (uint64_t z)
        {
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            return z ^ (z >> 31);
        };

        // The constant keeps a seed of 0 from staying 0, as mix maps 0 to 0.
        uint64_t h = mix ((uint64_t) (uint32_t) seed + 0x9e3779b97f4a7c15ull);
        h = mix (h ^ kind);
        h = mix (h ^ (uint64_t) look);
        return (int) (uint32_t) (h >> 32);
    }

    void ColourSource::clampedPosition (int x, int y, int& cx, int& cy) const noexcept
    {
        const auto clampAxis = [] (float v, int size)
        {
            // Written this way round so that NaN also gives 0.
            if (! (v > 0.0f))
                return 0;

            return juce::jmin (truncToInt ((double) v), size - 1);
        };

        cx = clampAxis (k * (float) x, image->width);
        cy = clampAxis (k * (float) y, image->height);
    }

    PackedColor ColourSource::colourAt (int x, int y) const noexcept
    {
        if (image == nullptr || ! image->hasPixels())
            return 0;

        int cx, cy;
        clampedPosition (x, y, cx, cy);
        return image->getPixel (cx, cy);
    }

    float brightnessOf (PackedColor colour) noexcept
    {
        const float r = packed::red (colour), g = packed::green (colour), b = packed::blue (colour);
        // The weights add up to 1, so a grey keeps its level (128 gives about 0.5), while full
        // green gives 0.83 and full red 0.49.
        const float value = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) / 255.0f;
        return juce::jlimit (0.0f, 1.0f, value);
    }

    float DirectionMap::angleAt (int x, int y, float width, float height) const noexcept
    {
        if (image == nullptr || ! image->hasPixels())
            return 0.0f;

        const float xc = juce::jlimit (0.0f, juce::jmax (0.0f, width - 1.0f), (float) x);
        const float yc = juce::jlimit (0.0f, juce::jmax (0.0f, height - 1.0f), (float) y);
        return image->getStrokeDirection (xc * mx, yc * my);
    }

    bool computeGridSize (float width, float height, float cellStep, float m, float density, GridSize& size) noexcept
    {
        // A cellStep of 0 makes these infinite or NaN, which the test below turns away before they
        // become integers.
        const double cols = (double) (width / cellStep * m * density);
        const double rows = (double) (height / cellStep * m * density);

        if (! (cellStep > 0.0f) || ! std::isfinite (cols) || ! std::isfinite (rows))
            return false;

        size.cols = juce::jmax (1, truncToInt (cols));
        size.rows = juce::jmax (1, truncToInt (rows));
        // buildCells visits one row and one column more than size says, so those count towards the
        // limit. The size is already written when this fails.
        return ((double) size.cols + 1.0) * ((double) size.rows + 1.0) <= maxCells;
    }

    // Rows are hashed on their own and joined in order afterwards, so the way the threads split
    // them does not affect the result.
    uint64_t digestOf (const SxImageRgbaBytes& image)
    {
        std::vector<uint64_t> rows ((size_t) image.height);

        parallelForRows (image.height, image.width, [&] (int begin, int end)
        {
            for (int y = begin; y < end; ++y)
            {
                const uint8_t* row = image.getRow (y);
                const size_t bytes = (size_t) image.width * 4;
                uint64_t h = 0x9e3779b97f4a7c15ull ^ (uint64_t) y;
                size_t i = 0;

                for (; i + 8 <= bytes; i += 8)
                {
                    uint64_t word;
                    std::memcpy (&word, row + i, 8);
                    h = (h ^ word) * 0xff51afd7ed558ccdull;
                    h ^= h >> 29;
                }

                for (; i < bytes; ++i)
                    h = (h ^ row[i]) * 0x100000001b3ull;

                rows[(size_t) y] = h;
            }
        });

        uint64_t digest = ((uint64_t) (uint32_t) image.width << 32) | (uint32_t) image.height;

        for (auto h : rows)
        {
            digest = (digest ^ h) * 0xc4ceb9fe1a85ec53ull;
            digest ^= digest >> 31;
        }

        return digest;
    }

    void drawFrameAndSize (const SpriteSheet& sheet, Sprite& sprite, float spriteSize, float lengthFactor,
                           float variation)
    {
        // Two statements fix which draw comes first; as arguments of one call their order would be
        // unspecified.
        const float frameDraw = rand();
        const float sizeDraw = rand();
        setFrameAndSize (sheet, sprite, spriteSize, lengthFactor, variation, frameDraw, sizeDraw);
    }

    void setFrameAndSize (const SpriteSheet& sheet, Sprite& sprite, float spriteSize, float lengthFactor,
                          float variation, float frameDraw, float sizeDraw)
    {
        const int frame = pickIndex (frameDraw, sheet.getNumFrames());
        const auto fitted = sheet.fitSizeToFrame (frame, spriteSize, spriteSize);
        const float fw = fitted.x * lengthFactor;
        const float fh = fitted.y;
        // A draw of 0.5 at a variation of 1 adds 10% to width and height alike, keeping the
        // stroke's proportions.
        const float v = sizeDraw * 0.2f * variation;
        sprite.setFrame (sheet, frame);
        sprite.setSize (fw * (1.0f + v), fh * (1.0f + v));
    }

    void shuffleSprites (SpriteList& sprites)
    {
        const int n = (int) sprites.size();

        // Only the pointers change places; the sprites stay where they are in the block. Takes one
        // draw a sprite.
        for (int i = 0; i < n; ++i)
            std::swap (sprites[(size_t) i], sprites[(size_t) pickIndex (rand(), n)]);
    }

    Grid& Grid::operator= (Grid&& other) noexcept
    {
        if (this != &other)
        {
            // The old sprites have to go before block is replaced, as they lie in its memory.
            clear();
            block = std::move (other.block);
            sprites = std::move (other.sprites);
            offset[0] = other.offset[0];
            offset[1] = other.offset[1];
        }

        return *this;
    }

    void Grid::clear()
    {
        block.release (sprites);
    }
}
