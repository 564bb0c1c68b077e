#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/FlatAreaDirections.h"
#include "layers/chalk/FormEdgeStrokes.h"
#include "layers/chalk/HatchDirections.h"
#include "layers/chalk/LatticeNoise.h"
#include "layers/chalk/SmallFormField.h"
#include "layers/chalk/ThinLineStrokes.h"
#include "layers/chalk/ThinLines.h"
#include "foundation/FloatToInt.h"
#include "foundation/ParallelRows.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "gpu/SpriteSheet.h"
#include <algorithm>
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

        constexpr double halfTurn = 3.14159265358979323846;
        constexpr double quarterTurn = halfTurn / 2.0;

        float rand() { return nextStrokeRandom(); }

        // A sprite of a grid's block: the block lets go of its memory at once.
        struct BlockSprite final : public Sprite
        {
            static void operator delete (void*) noexcept {}
        };

        void centreOn (Sprite& sprite, int x, int y) noexcept
        {
            sprite.setPosition ((float) x - sprite.size[0] * 0.5f, (float) y - sprite.size[1] * 0.5f);
        }

        bool keepsShape (const Sprite& sprite) noexcept
        {
            return sprite.size[0] >= 1.0f && sprite.size[1] >= 1.0f;
        }

        // How much of a stroke's colour shift is held back where the forms
        // are smallest.
        constexpr float shiftHeldOverSmallForms = 0.75f;

        // from, moved the share t of the way to to (alpha from to).
        PackedColor towards (PackedColor from, PackedColor to, float t) noexcept
        {
            const auto channel = [t] (uint8_t a, uint8_t b)
            {
                return (uint8_t) juce::jlimit (0, 255, (int) std::lround ((float) a + t * (float) ((int) b - (int) a)));
            };

            return packed::make (packed::alpha (to), channel (packed::red (from), packed::red (to)),
                                 channel (packed::green (from), packed::green (to)), channel (packed::blue (from), packed::blue (to)));
        }

        void colourFromSource (Sprite& sprite, const Settings& settings, int x, int y)
        {
            auto colour = settings.colours.colourAt (x, y);
            sprite.setOptions (brightnessOf (colour), 0.0f, 0.0f);

            if (settings.jitter)
            {
                const auto source = colour;
                settings.jitter (colour);

                // Over forms smaller than a stroke the shift is held nearer the
                // photo's colour: a hue far off its neighbours' is as light or
                // dark as a feature, and broken colour over a small face
                // buried its eyes and mouth in marks of their own.
                if (settings.smallForms != nullptr)
                    colour = towards (source, colour, 1.0f - shiftHeldOverSmallForms
                                                             * SmallFormField::smallness (settings.smallForms->fitAt (x, y)));
            }

            sprite.setColor (colour);
            sprite.setOpacity (1.0f);
        }

        float smoothStep (float from, float to, float v) noexcept
        {
            const float t = juce::jlimit (0.0f, 1.0f, (v - from) / (to - from));
            return t * t * (3.0f - 2.0f * t);
        }

        // A value in 0..1 of its own for each cell and layer of a grid.
        float cellValue (int seed, int row, int column, int layer) noexcept
        {
            return hashedUnit ((uint32_t) seed * 0x9e3779b9u ^ (uint32_t) row * 0x85ebca6bu ^ (uint32_t) column * 0xc2b2ae35u
                               ^ (uint32_t) layer * 0x27d4eb2fu);
        }

        // A value in 0..1 of its own for each layer that changes smoothly over
        // a lattice of `size` pixels: blended from cellValue at its corners.
        float patchValue (int seed, int layer, int x, int y, float size) noexcept
        {
            const float fx = (float) std::max (x, 0) / size, fy = (float) std::max (y, 0) / size;
            const int ix = (int) fx, iy = (int) fy;
            const float tx = smoothStep (0.0f, 1.0f, fx - (float) ix), ty = smoothStep (0.0f, 1.0f, fy - (float) iy);
            const int salt = layer + 8;
            const float top = cellValue (seed, iy, ix, salt) + (cellValue (seed, iy, ix + 1, salt) - cellValue (seed, iy, ix, salt)) * tx;
            const float bottom = cellValue (seed, iy + 1, ix, salt)
                                 + (cellValue (seed, iy + 1, ix + 1, salt) - cellValue (seed, iy + 1, ix, salt)) * tx;
            return top + (bottom - top) * ty;
        }

        // Whether the photo is flat about (x, y): its brightness a stroke's
        // half length away on either side, both ways, within a few levels.
        bool flatAround (const Settings& settings, int x, int y, int reach) noexcept
        {
            constexpr float fewLevels = 12.0f / 255.0f;
            const float b[] = { brightnessOf (settings.colours.colourAt (x - reach, y)),
                                brightnessOf (settings.colours.colourAt (x + reach, y)),
                                brightnessOf (settings.colours.colourAt (x, y - reach)),
                                brightnessOf (settings.colours.colourAt (x, y + reach)),
                                brightnessOf (settings.colours.colourAt (x, y)) };
            const auto [low, high] = std::minmax_element (std::begin (b), std::end (b));
            return *high - *low < fewLevels;
        }

        // flatAround with the lines a pencil draws as lines taken out, as a
        // wire across a sky leaves it flat: samples on such a line are left
        // out, and a stroke centred on one takes its darkness from the samples
        // beside it where they are lighter (a speck, an eye, is no such line
        // and keeps its hatching).
        bool flatBesideLines (const Settings& settings, int x, int y, int reach, float& darkness) noexcept
        {
            constexpr float fewLevels = 12.0f / 255.0f;
            const int at[5][2] = { { x, y }, { x - reach, y }, { x + reach, y }, { x, y - reach }, { x, y + reach } };
            float low = 1.0f, high = 0.0f, sum = 0.0f;
            int count = 0;

            for (int i = 1; i < 5; ++i)
                if (! onPencilLine (settings, at[i][0], at[i][1]))
                {
                    const float b = brightnessOf (settings.colours.colourAt (at[i][0], at[i][1]));
                    low = std::min (low, b);
                    high = std::max (high, b);
                    sum += b;
                    ++count;
                }

            if (count == 0)
                return false;

            if (onPencilLine (settings, x, y))
            {
                darkness = std::min (darkness, 1.0f - sum / (float) count);
                return high - low < fewLevels;
            }

            const float b = brightnessOf (settings.colours.colourAt (x, y));
            return std::max (high, b) - std::min (low, b) < fewLevels;
        }

        // Whether the photo only shades gently about (x, y): across a stroke's
        // half length either way its brightness changes by less than twice a
        // few levels and bends by less than a few (no edge, no line), as a
        // sky's gradient does.
        bool shadesGentlyAround (const Settings& settings, int x, int y, int reach) noexcept
        {
            constexpr float fewLevels = 12.0f / 255.0f;
            const float c = brightnessOf (settings.colours.colourAt (x, y));
            const float l = brightnessOf (settings.colours.colourAt (x - reach, y));
            const float r = brightnessOf (settings.colours.colourAt (x + reach, y));
            const float u = brightnessOf (settings.colours.colourAt (x, y - reach));
            const float d = brightnessOf (settings.colours.colourAt (x, y + reach));
            return std::abs (r - l) < 2.0f * fewLevels && std::abs (d - u) < 2.0f * fewLevels
                   && std::abs (l + r - 2.0f * c) < fewLevels && std::abs (u + d - 2.0f * c) < fewLevels;
        }

        // The further turn of the stroke at (x, y) of a cell: a quarter in the
        // settings' share of cells where the photo is flat about it. The share
        // goes by a value of the cell's own, so the strokes' places and the
        // generator's sequence stay as they were.
        double flatCrossingTurn (const Settings& settings, int row, int c, int x, int y, int reach) noexcept
        {
            const bool across = settings.flatCrossing > 0.0f
                                 && cellValue (settings.seed, row, c, 2) < settings.flatCrossing
                                 && flatAround (settings, x, y, reach);
            return across ? quarterTurn : 0.0;
        }

        bool shows (const Sprite& sprite) noexcept
        {
            return sprite.opacity > 0.01f && keepsShape (sprite);
        }

        BlockSprite asBlockSprite (const Sprite& from)
        {
            BlockSprite sprite;
            static_cast<Sprite&> (sprite) = from;
            return sprite;
        }

        // Turned along the photo's strokes at (x, y).
        void turnAlong (Sprite& sprite, const Settings& settings, int x, int y, double extra)
        {
            const float angle = settings.flatAreas != nullptr ? settings.flatAreas->angleAt (x, y)
                                                              : settings.directions.angleAt (x, y, settings.width, settings.height);
            sprite.setRotation ((float) ((double) angle + quarterTurn + extra));
        }

        // The edge byte a line stroke at (x, y), turned by rotation, is drawn
        // at: the least of the edge under its centre and the edge's mean
        // along its length. A speck of an edge shorter than a stroke (noise
        // in a dark shadow, a pupil's glint) is found by the few strokes of
        // the dense grid about it, each turned its own way round it, and
        // they crossed there as an X, a K or a Y at the photo's own place
        // in every style; strokes lying along an edge keep their strength.
        int edgeAlong (const SxImageAlphaByte* edges, const Settings& settings, int x, int y, float rotation,
                       float length) noexcept
        {
            if (edges == nullptr || ! edges->hasPixels() || settings.colours.image == nullptr)
                return 0;

            const auto edgeAt = [&] (int px, int py)
            {
                int cx, cy;
                settings.colours.clampedPosition (px, py, cx, cy);
                return cx < edges->width && cy < edges->height ? (int) edges->getRow (cy)[cx] : 0;
            };

            const int centre = edgeAt (x, y);

            if (centre == 0)
                return 0;

            const float dx = std::cos (rotation) * 0.5f * length, dy = std::sin (rotation) * 0.5f * length;
            int sum = centre;

            for (const float t : { -1.0f, -0.5f, 0.5f, 1.0f })
                sum += edgeAt (truncToInt ((double) ((float) x + t * dx)), truncToInt ((double) ((float) y + t * dy)));

            return std::min (centre, sum / 5);
        }

        // Five draws a cell, in the grid's order: rx, ry, the frame, the size and the strength.
        constexpr size_t drawsPerCell = 5;

        // One sprite a cell over (rows + 1) x (cols + 1) cells, rows outer:
        // makeCell (sprite, row, c, draws, shown) makes it and says whether it
        // shows; those that do not are left out of the list. It may instead
        // add sprites of its own to shown, its row's list. Each is made aside and
        // only those that show go into the block: a grid of thin strokes has
        // many times more cells than strokes that show, and a block for every
        // cell was most of such a render's time.
        // extraRoom: sprites the block is to hold after the cells' (from
        // index grid.sprites.size() on).
        template <typename MakeCell>
        void buildCells (Grid& grid, const GridSize& size, const Settings& settings, float stepY, MakeCell&& makeCell,
                         size_t extraRoom = 0)
        {
            const size_t cols = (size_t) size.cols + 1;
            const size_t count = cols * ((size_t) size.rows + 1);
            std::vector<std::vector<BlockSprite>> shownRows ((size_t) size.rows + 1);

            const auto make = [&] (size_t index, const float* r)
            {
                BlockSprite sprite;
                auto& shown = shownRows[index / cols];

                if (makeCell (sprite, (int) (index / cols), (int) (index % cols), r, shown))
                    shown.push_back (sprite);
            };

            if (settings.jitter)
            {
                // The jitter draws in between: one cell after another.
                for (size_t index = 0; index < count; ++index)
                {
                    float r[drawsPerCell];

                    for (auto& draw : r)
                        draw = rand();

                    make (index, r);
                }
            }
            else
            {
                // Every draw is made first, in the grid's order; the sprites
                // are then made from them over bands of rows.
                std::vector<float> draws (count * drawsPerCell);

                for (auto& draw : draws)
                    draw = rand();

                const int reach = (int) std::ceil (0.5f * settings.spriteSize) + 1;
                const auto rowOf = [stepY] (int row) { return truncToInt ((double) ((float) row * stepY)); };

                parallelForRows (size.rows + 1, (int64_t) cols * 64, [&] (int firstRow, int endRow)
                {
                    RowPrefetcher colourRows (settings.colours.image, settings.colours.k, rowOf (firstRow) - reach);
                    RowPrefetcher directionRows (settings.directions.image, settings.directions.my, rowOf (firstRow) - reach);

                    for (int row = firstRow; row < endRow; ++row)
                    {
                        colourRows.upTo (rowOf (row) + reach);
                        directionRows.upTo (rowOf (row) + reach);

                        for (size_t index = (size_t) row * cols, end = index + cols; index < end; ++index)
                            make (index, draws.data() + index * drawsPerCell);
                    }
                });
            }

            size_t shown = 0;

            for (const auto& row : shownRows)
                shown += row.size();

            grid.block.allocate (grid.sprites, shown + extraRoom);
            grid.sprites.resize (shown);
            size_t index = 0;

            for (auto& row : shownRows)
            {
                for (const auto& sprite : row)
                {
                    grid.sprites[index].reset (grid.block.make (index, sprite));
                    ++index;
                }

                std::vector<BlockSprite>().swap (row);
            }
        }
    }


    namespace
    {
        size_t cellCount (const GridSize& size) noexcept
        {
            return ((size_t) size.cols + 1) * ((size_t) size.rows + 1);
        }
    }

    void SpriteBlock::allocate (SpriteList& sprites, size_t count)
    {
        memory.reset (new unsigned char[count * sizeof (BlockSprite)]);
        sprites.resize (count);
    }

    Sprite* SpriteBlock::make (size_t index)
    {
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

        uint64_t h = mix ((uint64_t) (uint32_t) seed + 0x9e3779b97f4a7c15ull);
        h = mix (h ^ kind);
        h = mix (h ^ (uint64_t) look);
        return (int) (uint32_t) (h >> 32);
    }

    void ColourSource::clampedPosition (int x, int y, int& cx, int& cy) const noexcept
    {
        const auto clampAxis = [] (float v, int size)
        {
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
        const double cols = (double) (width / cellStep * m * density);
        const double rows = (double) (height / cellStep * m * density);

        if (! (cellStep > 0.0f) || ! std::isfinite (cols) || ! std::isfinite (rows))
            return false;

        size.cols = juce::jmax (1, truncToInt (cols));
        size.rows = juce::jmax (1, truncToInt (rows));
        return ((double) size.cols + 1.0) * ((double) size.rows + 1.0) <= maxCells;
    }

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
        const float v = sizeDraw * 0.2f * variation;
        sprite.setFrame (sheet, frame);
        sprite.setSize (fw * (1.0f + v), fh * (1.0f + v));
    }

    void shuffleSprites (SpriteList& sprites)
    {
        const int n = (int) sprites.size();

        for (int i = 0; i < n; ++i)
            std::swap (sprites[(size_t) i], sprites[(size_t) pickIndex (rand(), n)]);
    }

    Grid& Grid::operator= (Grid&& other) noexcept
    {
        if (this != &other)
        {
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

    Grid buildFillGrid (const SpriteSheet& sheet, const Settings& settings)
    {
        Grid grid;

        if (sheet.getNumFrames() == 0)
            return grid;

        const float W = settings.width, H = settings.height, Sz = settings.spriteSize, P = settings.pressure;
        const float cell = sheet.getSmallestFittedDimension (Sz, Sz);

        setStrokeSeed (settings.seed);

        const float m = 0.25f * P + 1.0f;
        GridSize size;

        if (! computeGridSize (W, H, cell, m, settings.density, size))
            return grid;

        grid.offset[0] = rand() * W;
        grid.offset[1] = rand() * H;

        const float stepX = W / (float) size.cols, stepY = H / (float) size.rows;
        const float half = 0.5f * Sz, strength = 0.85f * P;

        buildCells (grid, size, settings, stepY, [&] (Sprite& sprite, int row, int c, const float* r,
                                                      std::vector<BlockSprite>& shown)
        {
            const int rowY = truncToInt ((double) ((float) row * stepY));
            setFrameAndSize (sheet, sprite, Sz, settings.lengthFactor, settings.variation, r[2], r[3]);

            const int x = truncToInt ((double) (r[0] * Sz - half + (float) truncToInt ((double) ((float) c * stepX))));
            const int y = truncToInt ((double) (r[1] * Sz - half + (float) rowY));
            centreOn (sprite, x, y);
            sprite.setTextureStrength (r[4] * strength + 0.15f);
            colourFromSource (sprite, settings, x, y);
            const double turn = flatCrossingTurn (settings, row, c, x, y, truncToInt ((double) half));
            turnAlong (sprite, settings, x, y, turn);

            Sprite small[maxSmallStrokes];

            if (const int smallCount = layInSmallStrokes (sprite, settings, x, y, turn, small); smallCount > 0)
            {
                for (int i = 0; i < smallCount; ++i)
                    if (shows (small[i]))
                        shown.push_back (asBlockSprite (small[i]));

                return false;
            }

            Sprite pieces[maxPieces];
            const int count = splitAcrossSmallForms (sprite, settings, x, y, pieces);

            if (count == 0)
                return shows (sprite);

            for (int i = 0; i < count; ++i)
                if (shows (pieces[i]))
                    shown.push_back (asBlockSprite (pieces[i]));

            return false;
        }, settings.lines != nullptr ? cellCount (size) : 0);

        shuffleSprites (grid.sprites);

        if (settings.lines != nullptr)
            addThinLineStrokes (grid.block, grid.sprites, sheet, settings, size, stepX, stepY);

        return grid;
    }

    Grid buildDetailGrid (const SpriteSheet& sheet, const Settings& settings, const DetailSettings& detail)
    {
        Grid grid;

        if (sheet.getNumFrames() == 0)
            return grid;

        const float W = settings.width, H = settings.height, Sz = settings.spriteSize, P = settings.pressure;
        const float cell = sheet.getSmallestFittedDimension (Sz, Sz);

        // Drawn before the seed is set: they continue the previous sequence.
        const float ox = rand();
        const float oy = rand();
        setStrokeSeed (settings.seed);

        const float m = 0.25f * P + 1.8f;
        GridSize size;

        if (! computeGridSize (W, H, cell, m, settings.density, size))
            return grid;

        grid.offset[0] = ox * W;
        grid.offset[1] = oy * H;

        const float stepX = W / (float) size.cols, stepY = H / (float) size.rows;
        const float half = 0.5f * Sz, strength = 0.85f * P;
        const auto* edges = detail.edges;

        buildCells (grid, size, settings, stepY, [&] (Sprite& sprite, int row, int c, const float* r,
                                                      std::vector<BlockSprite>&)
        {
            const int rowY = truncToInt ((double) ((float) row * stepY));
            const int frame = pickIndex (r[2], sheet.getNumFrames());
            const auto fitted = sheet.fitSizeToFrame (frame, Sz, Sz);
            const float v = r[3] * 0.2f * settings.variation;
            sprite.setSize (fitted.x * (1.0f + v), fitted.y * (1.0f + v));
            sprite.setTextureStrength (r[4] * strength + 0.15f);

            const int x = truncToInt ((double) (r[0] * Sz - half + (float) truncToInt ((double) ((float) c * stepX))));
            const int y = truncToInt ((double) (r[1] * Sz - half + (float) rowY));
            sprite.setFrame (sheet, frame);
            centreOn (sprite, x, y);

            const auto colour = settings.colours.colourAt (x, y);
            turnAlong (sprite, settings, x, y, flatCrossingTurn (settings, row, c, x, y, truncToInt ((double) half)));
            const int e = edgeAlong (edges, settings, x, y, sprite.rotation, sprite.size[0]);

            sprite.setOptions (brightnessOf (colour), 0.0f, 0.0f);
            sprite.setColor (detail.useMediaColour ? detail.mediaColour : colour);

            if (detail.darkOpacity || detail.lightOpacity)
            {
                const float luminance = 0.212671f * packed::red (colour) + 0.71516f * packed::green (colour)
                                        + 0.072169f * packed::blue (colour);
                const float shade = detail.lightOpacity ? luminance / 255.0f : 1.0f - luminance / 255.0f;
                sprite.setOpacity ((float) e * shade / 255.0f);
            }
            else
            {
                sprite.setOpacity ((float) e / 255.0f);
            }

            if (sprite.opacity < detail.opacityFloor)
            {
                // Kept in the share its opacity is of the floor.
                if (cellValue (settings.seed, row, c, 0) * detail.opacityFloor >= sprite.opacity)
                    return false;

                sprite.setOpacity (detail.opacityFloor);
            }

            return shows (sprite);
        });

        shuffleSprites (grid.sprites);
        return grid;
    }

    Grid buildHatchGrid (const SpriteSheet& sheet, const Settings& settings, const HatchSettings& hatch)
    {
        Grid grid;

        if (sheet.getNumFrames() == 0)
            return grid;

        const float W = settings.width, H = settings.height, Sz = settings.spriteSize, P = settings.pressure;
        const float cell = sheet.getSmallestFittedDimension (Sz, Sz);

        setStrokeSeed (settings.seed);

        const float spacing = hatch.shadeStyle == 2 ? 2.5f : 3.0f;
        const float m = 0.25f * P + 1.0f;
        GridSize size;

        const float inkPerStroke = std::max (hatch.strokeLength * hatch.strokeWidth, 1.0e-3f);

        if (! computeGridSize (W, H, cell * spacing * std::sqrt (inkPerStroke), m, settings.density, size))
            return grid;

        grid.offset[0] = rand() * W;
        grid.offset[1] = rand() * H;

        const float stepX = W / (float) size.cols, stepY = H / (float) size.rows;
        const float strength = 0.65f * P;

        // Crossed hatching is laid in layers, each over the whole picture on
        // a lattice of its own (shifted, so that no stroke of one layer sits
        // on a stroke of another as a stamped cross), each following the form
        // at its own turn from the first, and each only where the tone is deep
        // enough for it: the first everywhere the stick marks, the second in
        // the half tones and darks, the third (of a stick) in the deepest darks.
        struct Layer { float shiftX, shiftY; double turn; float from, to; };
        constexpr double secondTurn = 1.2217304763960306;    // 70 degrees: no tartan of right angles
        constexpr double thirdTurn = -0.6981317007977318;    // -40 degrees, between the two
        const Layer layers[] = { { 0.0f, 0.0f, 0.0, 0.04f, 0.36f },
                                 { 0.5f, 0.5f, secondTurn, 0.3f, 0.65f },
                                 { 0.25f, 0.75f, thirdTurn, 0.6f, 0.9f } };
        // A medium in the photo's colours has the colours' own darks: two layers.
        const int numLayers = hatch.shadeStyle != 0 ? 1 : (hatch.tonal ? 3 : 2);

        // How much the stick marks under a stroke: the photo's darkness, or
        // its lightness for a light stick. A stroke is kept when a value of
        // its own (from the seed, its cell and layer, not from the generator)
        // lies below its layer's share of that. The value changes smoothly
        // over a few strokes' lengths, so that a light tone is laid as patches
        // of hatching with paper between them, as a hand lays it, not as
        // single dashes strewn evenly. A medium in the photo's
        // colours lays its first layer everywhere, since its colour is the
        // picture; its further layers deepen the darks.
        const float patchSize = std::max (2.5f * Sz * settings.lengthFactor, 1.0f);
        const int flatReach = truncToInt ((double) (0.5f * Sz)) + 1;

        auto keepsTone = [&] (const Sprite& sprite, int row, int c, int layer)
        {
            if (layer == 0 && ! hatch.tonal)
                return true;

            const auto& l = layers[layer];
            const int x = truncToInt ((double) (sprite.position[0] + 0.5f * sprite.size[0]));
            const int y = truncToInt ((double) (sprite.position[1] + 0.5f * sprite.size[1]));
            float marked = hatch.lightStick ? sprite.options[0] : 1.0f - sprite.options[0];
            int patchLayer = layer;

            // A stick of one colour hatches form; where the photo is flat (a
            // plain sky) its light tone is mostly left to the paper, its dark
            // tone hatched as anywhere else. Colours
            // are the picture: there a second layer covers the paper that one
            // layer of strokes leaves between them.
            const bool flat = settings.pencilLines && settings.lines != nullptr
                                  ? flatBesideLines (settings, x, y, flatReach, marked)
                                  : flatAround (settings, x, y, flatReach);

            if (flat)
            {
                if (! hatch.tonal)
                    return layer == 1;

                // Crossed there, it lays all but the lightest of that tone.
                marked *= hatch.flatCrossing > 0.0f ? smoothStep (0.0f, 0.3f, marked) : smoothStep (0.15f, 0.6f, marked);
            }

            // After the test above: on a pencil's line it takes the darkness beside the line.
            float share = smoothStep (l.from, l.to, marked);

            // A stick that crosses where the photo has no form (a plain or a
            // gently shading sky) lays part of its first layer's tone as the
            // crossing layer, in the same patches: one layer alone there read
            // as a rain of parallel dashes.
            if (hatch.tonal && hatch.flatCrossing > 0.0f && numLayers > 1 && layer < 2
                 && (flat || shadesGentlyAround (settings, x, y, flatReach)))
            {
                const float first = smoothStep (layers[0].from, layers[0].to, marked);
                const float second = smoothStep (layers[1].from, layers[1].to, marked);
                const float crossing = std::max (second, hatch.flatCrossing * first);
                const float part = layer == 0 ? first + second - crossing : crossing;

                if (cellValue (settings.seed, row, c, layer + 16) * first >= part)
                    return false;

                share = first;
                patchLayer = 0;
            }

            // Patches as much smaller as the strokes are where the forms are small.
            float patch = patchValue (settings.seed, patchLayer, x, y, patchSize);

            if (settings.smallForms != nullptr)
            {
                const float small = SmallFormField::smallness (settings.smallForms->fitAt (x, y));

                if (small > 0.0f)
                    patch += small * (patchValue (settings.seed, patchLayer + 4, x, y, patchSize * SmallFormField::shortest) - patch);
            }

            const float value = 0.4f * cellValue (settings.seed, row, c, layer) + 0.6f * patch;
            return value < share;
        };

        std::vector<BlockSprite> kept;
        kept.reserve ((size_t) (size.cols + 2) * (size_t) (size.rows + 2) * (size_t) (hatch.tonal ? 1 : numLayers));

        for (int layer = 0; layer < numLayers; ++layer)
        {
            const auto& l = layers[layer];

            for (int row = 0; row <= size.rows; ++row)
                for (int c = 0; c <= size.cols; ++c)
                {
                    // Anywhere in its cell: a lattice of strokes reads as a machine's.
                    const float rx = rand(), ry = rand();
                    BlockSprite sprite;
                    drawFrameAndSize (sheet, sprite, Sz, settings.lengthFactor, settings.variation);
                    sprite.setSize (sprite.size[0] * hatch.strokeLength, sprite.size[1] * hatch.strokeWidth);

                    const int x = truncToInt ((double) (((float) c + l.shiftX + rx - 0.5f) * stepX));
                    const int y = truncToInt ((double) (((float) row + l.shiftY + ry - 0.5f) * stepY));
                    centreOn (sprite, x, y);
                    sprite.setTextureStrength ((rand() * strength + 0.65f) * 2.0f);
                    colourFromSource (sprite, settings, x, y);

                    const float direction = hatch.directions != nullptr ? hatch.directions->angleAt (x, y)
                                                                        : hatch.shadeDirection;
                    sprite.setRotation ((float) ((double) direction + quarterTurn + l.turn));

                    Sprite small[maxSmallStrokes];

                    if (const int smallCount = layInSmallStrokes (sprite, settings, x, y, l.turn, small); smallCount > 0)
                    {
                        for (int i = 0; i < smallCount; ++i)
                            if (keepsTone (small[i], row, c, layer) && shows (small[i]))
                                kept.push_back (asBlockSprite (small[i]));

                        continue;
                    }

                    // Only a stroke that ran across a form's edge may cross one still, turned.
                    Sprite pieces[maxPieces];
                    const int count = layAlongSmallForms (sprite, settings, x, y)
                                          ? splitAcrossSmallForms (sprite, settings, x, y, pieces) : 0;

                    if (count == 0)
                    {
                        if (keepsTone (sprite, row, c, layer) && shows (sprite))
                            kept.push_back (sprite);

                        continue;
                    }

                    for (int i = 0; i < count; ++i)
                        if (keepsTone (pieces[i], row, c, layer) && shows (pieces[i]))
                            kept.push_back (asBlockSprite (pieces[i]));
                }
        }

        const size_t lineRoom = settings.lines != nullptr ? cellCount (size) * (size_t) thinLineStrokesPerCell (settings) : 0;
        grid.block.allocate (grid.sprites, kept.size() + lineRoom);
        grid.sprites.resize (kept.size());

        for (size_t index = 0; index < kept.size(); ++index)
            grid.sprites[index].reset (grid.block.make (index, kept[index]));

        std::vector<BlockSprite>().swap (kept);
        shuffleSprites (grid.sprites);

        // A wire or a mast against a sky is one line, not a few strokes
        // of hatching that happen to cross it.
        if (settings.lines != nullptr)
            addThinLineStrokes (grid.block, grid.sprites, sheet, settings, size, stepX, stepY);

        return grid;
    }
}
