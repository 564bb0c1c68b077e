#include "PaperGrainTiling.h"
#include "PaperGrainWander.h"
#include "SplitMix64.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageAlphaByte.h"
#include "SxResourcePack.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <mutex>
#include <vector>

namespace
{
    // Candidate shifts tried for each copy, and the reach of the fine search around the best.
    constexpr int candidatesPerCell = 48;
    constexpr int refineReach = 4;
    // Candidates are compared over the inner half of each band, every seventh
    // pixel each way: enough to tell a weave that lines up from one that does
    // not, and a step no weave's pitch divides (one that did would see every
    // copy in step).
    constexpr int sampleStep = 7;
    constexpr int cellsOfPaperGrains = 2;
    constexpr int maxCellsAcross = 16;
    // The largest side of a grain widened for a small scale.
    constexpr int largestScaledGrain = 4096;

    // The pack's woven grains and their threads across one tile of the pack.
    struct WovenGrain { const char* name; int threadsAcross; };
    constexpr WovenGrain wovenGrains[] = { { "Canvas_2_Large_t", 128 }, { "Canvas_Small_t", 192 } };

    // Normal scores are kept in -range..range.
    constexpr int scoreTableSize = 4096;
    constexpr double scoreRange = 6.0;

    struct Shift { int x = 0, y = 0; };

    // The tiling's draws.
    class Draws
    {
    public:
        explicit Draws (uint64_t seed) : bits (seed ^ 0x6a09e667f3bcc909ull) {}

        int below (int n) noexcept { return n <= 1 ? 0 : (int) (bits.next() % (uint64_t) n); }

    private:
        SplitMix64 bits;
    };

    int wrap (int v, int n) noexcept
    {
        v %= n;
        return v < 0 ? v + n : v;
    }

    // The normal quantile of p (0 < p < 1): Acklam's rational approximation,
    // good to about 1e-9, far finer than a grey level.
    double normalQuantile (double p)
    {
        static const double a[] = { -3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                                    1.383577518672690e+02, -3.066479806614716e+01, 2.506628277459239e+00 };
        static const double b[] = { -5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                    6.680131188771972e+01, -1.328068155288572e+01 };
        static const double c[] = { -7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                    -2.549732539343734e+00, 4.374664141464968e+00, 2.938163982698783e+00 };
        static const double d[] = { 7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                    3.754408661907416e+00 };
        constexpr double low = 0.02425;

        p = std::clamp (p, 1.0e-12, 1.0 - 1.0e-12);

        if (p < low || p > 1.0 - low)
        {
            const double q = std::sqrt (-2.0 * std::log (p < low ? p : 1.0 - p));
            const double x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5])
                             / ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
            return p < low ? x : -x;
        }

        const double q = p - 0.5, r = q * q;
        return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q
               / (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
    }

    // The grain's grey levels as normal scores, and back, from its own
    // histogram: a mix of scores turned back lands on the grain's levels in
    // the grain's proportions.
    class NormalScores
    {
    public:
        explicit NormalScores (const SxImageAlphaByte& tile)
        {
            std::array<uint64_t, 256> counts {};

            for (size_t i = 0, n = tile.getNumBytes(); i < n; ++i)
                ++counts[tile.pixels[i]];

            const double total = (double) tile.getNumBytes();
            std::array<double, 256> upTo {};
            double below = 0.0;

            for (int v = 0; v < 256; ++v)
            {
                upTo[(size_t) v] = (below + (double) counts[(size_t) v]) / total;
                score[v] = (float) normalQuantile ((below + 0.5 * (double) counts[(size_t) v]) / total);
                below += (double) counts[(size_t) v];
            }

            int v = 0;

            for (int i = 0; i < scoreTableSize; ++i)
            {
                const double z = -scoreRange + ((double) i + 0.5) * 2.0 * scoreRange / scoreTableSize;
                const double p = 0.5 * std::erfc (-z / std::sqrt (2.0));

                while (v < 255 && (upTo[(size_t) v] <= p || counts[(size_t) v] == 0))
                    ++v;

                levels[i] = (uint8_t) v;
            }
        }

        float score[256];

        uint8_t levelOf (float z) const noexcept
        {
            const auto i = (int) ((z + (float) scoreRange) * (float) (scoreTableSize / (2.0 * scoreRange)));
            return levels[std::clamp (i, 0, scoreTableSize - 1)];
        }

    private:
        uint8_t levels[scoreTableSize];
    };

    struct Layout
    {
        int tileWidth, tileHeight, cells, band;
        std::vector<Shift> shifts;  // cells x cells, rows of cells outer

        const Shift& shiftOf (int cx, int cy) const noexcept
        {
            return shifts[(size_t) (wrap (cy, cells) * cells + wrap (cx, cells))];
        }
    };

    uint8_t tileAt (const SxImageAlphaByte& tile, int x, int y, Shift s) noexcept
    {
        return tile.getRow (wrap (y + s.y, tile.height))[wrap (x + s.x, tile.width)];
    }

    // Where a cell meets a neighbour already placed: the neighbour's shift and
    // the band about their border, in the widened grain's pixels.
    struct Border
    {
        Shift neighbour;
        int left, top, right, bottom;  // right and bottom exclusive
    };

    std::vector<Border> bordersOf (const Layout& layout, int cx, int cy, const std::vector<bool>& placed)
    {
        const int w = layout.tileWidth, h = layout.tileHeight, b = layout.band, k = layout.cells;
        std::vector<Border> borders;

        auto add = [&] (int nx, int ny, int left, int top, int right, int bottom)
        {
            if ((nx != cx || ny != cy) && placed[(size_t) (wrap (ny, k) * k + wrap (nx, k))])
                borders.push_back ({ layout.shiftOf (nx, ny), left, top, right, bottom });
        };

        const int x0 = cx * w, y0 = cy * h, r = std::max (1, b / 2);
        add (cx - 1, cy, x0 - r, y0, x0 + r, y0 + h);
        add (cx + 1, cy, x0 + w - r, y0, x0 + w + r, y0 + h);
        add (cx, cy - 1, x0, y0 - r, x0 + w, y0 + r);
        add (cx, cy + 1, x0, y0 + h - r, x0 + w, y0 + h + r);
        return borders;
    }

    // How far a copy at shift s differs from the neighbours it meets: the mean
    // squared step between the two copies over the bands.
    double mismatch (const SxImageAlphaByte& tile, const std::vector<Border>& borders, Shift s)
    {
        const int w = tile.width, h = tile.height;
        // Whole steps summed exactly, far below where a double stops being exact.
        int64_t sum = 0, count = 0;

        for (const auto& border : borders)
            for (int y = border.top; y < border.bottom; y += sampleStep)
            {
                const uint8_t* mine = tile.getRow (wrap (y + s.y, h));
                const uint8_t* theirs = tile.getRow (wrap (y + border.neighbour.y, h));
                int a = wrap (border.left + s.x, w), b = wrap (border.left + border.neighbour.x, w);

                for (int x = border.left; x < border.right; x += sampleStep)
                {
                    const int d = (int) mine[a] - (int) theirs[b];
                    sum += d * d;
                    ++count;

                    if ((a += sampleStep) >= w) a -= w;
                    if ((b += sampleStep) >= w) b -= w;
                }
            }

        return count > 0 ? (double) sum / (double) count : 0.0;
    }

    // Far enough from every shift already taken that no part of the tile shows twice close together.
    bool keepsApart (Shift s, const Layout& layout, const std::vector<bool>& placed, int separation)
    {
        const int w = layout.tileWidth, h = layout.tileHeight;

        for (size_t i = 0; i < placed.size(); ++i)
        {
            if (! placed[i])
                continue;

            const int dx = std::abs (s.x - layout.shifts[i].x), dy = std::abs (s.y - layout.shifts[i].y);
            const int tx = std::min (dx, w - dx), ty = std::min (dy, h - dy);

            if (tx < separation && ty < separation)
                return false;
        }

        return true;
    }

    void chooseShifts (const SxImageAlphaByte& tile, Layout& layout, Draws& draws)
    {
        const int k = layout.cells, w = layout.tileWidth, h = layout.tileHeight;
        // Many copies need closer shifts to all find room.
        const int separation = std::min (w, h) / std::max (6, 2 * k + 2);
        std::vector<bool> placed ((size_t) (k * k), false);
        layout.shifts.assign ((size_t) (k * k), Shift());

        for (int cy = 0; cy < k; ++cy)
            for (int cx = 0; cx < k; ++cx)
            {
                const auto borders = bordersOf (layout, cx, cy, placed);
                Shift best { draws.below (w), draws.below (h) };
                double bestMismatch = -1.0;

                auto consider = [&] (Shift s)
                {
                    if (! keepsApart (s, layout, placed, separation))
                        return;

                    const double m = mismatch (tile, borders, s);

                    if (bestMismatch < 0.0 || m < bestMismatch)
                    {
                        best = s;
                        bestMismatch = m;
                    }
                };

                for (int i = 0; i < candidatesPerCell; ++i)
                    consider ({ draws.below (w), draws.below (h) });

                if (! borders.empty() && bestMismatch >= 0.0)
                {
                    const Shift centre = best;

                    for (int dy = -refineReach; dy <= refineReach; ++dy)
                        for (int dx = -refineReach; dx <= refineReach; ++dx)
                            consider ({ wrap (centre.x + dx, w), wrap (centre.y + dy, h) });
                }

                layout.shifts[(size_t) (cy * k + cx)] = best;
                placed[(size_t) (cy * k + cx)] = true;
            }
    }

    // How alike neighbouring copies are where they meet (their scores'
    // correlation): copies of a weave lined up by their shifts are much alike,
    // and a mix of alike values must not be stretched as if they were apart.
    float correlationAcrossBorders (const SxImageAlphaByte& tile, const Layout& layout, const NormalScores& scores)
    {
        const int k = layout.cells;
        const std::vector<bool> all ((size_t) (k * k), true);
        double ab = 0.0, aa = 0.0, bb = 0.0;

        for (int cy = 0; cy < k; ++cy)
            for (int cx = 0; cx < k; ++cx)
                for (const auto& border : bordersOf (layout, cx, cy, all))
                    for (int y = border.top; y < border.bottom; y += sampleStep)
                        for (int x = border.left; x < border.right; x += sampleStep)
                        {
                            const double a = scores.score[tileAt (tile, x, y, layout.shiftOf (cx, cy))];
                            const double b = scores.score[tileAt (tile, x, y, border.neighbour)];
                            ab += a * b;
                            aa += a * a;
                            bb += b * b;
                        }

        return aa > 0.0 && bb > 0.0 ? (float) std::clamp (ab / std::sqrt (aa * bb), 0.0, 1.0) : 0.0f;
    }

    // A cell's own weight at a position `inside` pixels from its near border
    // (negative outside it): a half at the border, whole a band's width in.
    float ownWeight (float inside, int band) noexcept
    {
        const float t = std::clamp (inside / (float) band, -1.0f, 1.0f);
        const float s = std::abs (t);
        const float ramp = 0.5f * s * s * (3.0f - 2.0f * s);
        return t >= 0.0f ? 0.5f + ramp : 0.5f - ramp;
    }

    // Along one axis: the cell a position lies in, the neighbour it is mixed
    // with (itself when none) and its own weight.
    struct AxisMix
    {
        int cell, partner;  // 0 .. cells - 1
        int inTile;         // the position in the tile before the shift
        float own;
    };

    AxisMix mixAt (int p, int side, int band, int cells) noexcept
    {
        const int cell = p / side, f = p % side;

        if (f < band)
            return { cell, wrap (cell - 1, cells), f, ownWeight ((float) f + 0.5f, band) };

        if (f >= side - band)
            return { cell, wrap (cell + 1, cells), f, ownWeight ((float) (side - f) - 0.5f, band) };

        return { cell, cell, f, 1.0f };
    }

    // The weights of the copies mixed at a pixel, in the order they are
    // summed, and the divisor of their sum. Independent scores mixed keep
    // their spread when divided by the root of the squared weights; alike
    // ones by less.
    struct MixWeights
    {
        float weight[4];
        float divisor;
    };

    MixWeights weightsOf (const AxisMix& mx, const AxisMix& my, float alike) noexcept
    {
        const float wx[2] = { mx.own, 1.0f - mx.own };
        const float wy[2] = { my.own, 1.0f - my.own };
        const int across = mx.partner == mx.cell ? 1 : 2, down = my.partner == my.cell ? 1 : 2;
        MixWeights m {};
        float squares = 0.0f;

        for (int j = 0; j < down; ++j)
            for (int i = 0; i < across; ++i)
            {
                const float weight = wx[i] * wy[j];
                m.weight[j * across + i] = weight;
                squares += weight * weight;
            }

        m.divisor = std::sqrt (squares + alike * (1.0f - squares));
        return m;
    }
}

SxImageAlphaByte* widenGrain (const SxImageAlphaByte& tile, int cellsAcross, uint64_t seed)
{
    if (! tile.hasPixels())
        return nullptr;

    const int w = tile.width, h = tile.height;
    const int band = std::min (w, h) / 16;
    const int k = std::clamp (cellsAcross, 1, maxCellsAcross);

    // Too small to cross-fade, or nothing to widen.
    if (band < 2 || k == 1 || (int64_t) w * k > 16384 || (int64_t) h * k > 16384)
    {
        auto* copy = new SxImageAlphaByte (tile);
        return copy->hasPixels() ? copy : (copy->release(), nullptr);
    }

    auto* grain = new SxImageAlphaByte (w * k, h * k);

    if (! grain->hasPixels())
    {
        grain->release();
        return nullptr;
    }

    Layout layout { w, h, k, band, {} };
    Draws draws (seed);
    chooseShifts (tile, layout, draws);

    const NormalScores scores (tile);
    const float alike = correlationAcrossBorders (tile, layout, scores);

    std::vector<AxisMix> columns ((size_t) grain->width);

    for (int x = 0; x < grain->width; ++x)
        columns[(size_t) x] = mixAt (x, w, band, k);

    // Outside the bands of its rows a pixel mixes along x only: its weights
    // and divisor are its column's.
    const AxisMix unmixed { 0, 0, 0, 1.0f };
    std::vector<MixWeights> columnWeights ((size_t) grain->width);

    for (int x = 0; x < grain->width; ++x)
        columnWeights[(size_t) x] = weightsOf (columns[(size_t) x], unmixed, alike);

    // A position inside the tile plus a shift is less than two sides on.
    auto inside = [] (int v, int side) noexcept { return v >= side ? v - side : v; };

    // The mix of up to four copies at a pixel, turned back into a grey level.
    auto mixed = [&] (const AxisMix& mx, const AxisMix& my, const MixWeights& m) noexcept
    {
        const int cxs[2] = { mx.cell, mx.partner };
        const int cys[2] = { my.cell, my.partner };
        const int across = mx.partner == mx.cell ? 1 : 2, down = my.partner == my.cell ? 1 : 2;
        float sum = 0.0f;

        for (int j = 0; j < down; ++j)
            for (int i = 0; i < across; ++i)
            {
                const Shift& shift = layout.shifts[(size_t) (cys[j] * k + cxs[i])];
                sum += m.weight[j * across + i]
                       * scores.score[tile.getRow (inside (my.inTile + shift.y, h))[inside (mx.inTile + shift.x, w)]];
            }

        return scores.levelOf (sum / m.divisor);
    };

    // Two copies mixed along a run of a row, from tile column f on: how every
    // pixel of the bands is mixed but where they cross.
    auto mixTwo = [&] (uint8_t* out, int f, int count, int inRow, Shift a, Shift b, const MixWeights* weights,
                       size_t step) noexcept
    {
        const uint8_t* rowA = tile.getRow (inside (inRow + a.y, h));
        const uint8_t* rowB = tile.getRow (inside (inRow + b.y, h));
        int columnA = inside (f + a.x, w), columnB = inside (f + b.x, w);

        for (int n = 0; n < count; ++n, weights += step)
        {
            float sum = 0.0f;
            sum += weights->weight[0] * scores.score[rowA[columnA]];
            sum += weights->weight[1] * scores.score[rowB[columnB]];
            out[n] = scores.levelOf (sum / weights->divisor);

            if (++columnA == w) columnA = 0;
            if (++columnB == w) columnB = 0;
        }
    };

    parallelForRows (grain->height, (int64_t) grain->width * 2, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            const AxisMix my = mixAt (y, h, band, k);
            uint8_t* out = grain->getRow (y);

            for (int cx = 0; cx < k; ++cx)
            {
                const int x0 = cx * w, last = x0 + w - band;

                if (my.partner != my.cell)
                {
                    // Only where the bands cross do the weights change from pixel to pixel.
                    const MixWeights rowWeights = weightsOf (unmixed, my, alike);

                    for (int x = x0; x < x0 + band; ++x)
                        out[x] = mixed (columns[(size_t) x], my, weightsOf (columns[(size_t) x], my, alike));

                    mixTwo (out + x0 + band, band, w - 2 * band, my.inTile, layout.shiftOf (cx, my.cell),
                            layout.shiftOf (cx, my.partner), &rowWeights, 0);

                    for (int x = last; x < x0 + w; ++x)
                        out[x] = mixed (columns[(size_t) x], my, weightsOf (columns[(size_t) x], my, alike));

                    continue;
                }

                const Shift s = layout.shiftOf (cx, my.cell);
                mixTwo (out + x0, 0, band, my.inTile, s, layout.shiftOf (cx - 1, my.cell), &columnWeights[(size_t) x0], 1);

                // The copy's own part: its tile row from the shift on, wrapping once.
                const uint8_t* row = tile.getRow (wrap (y + s.y, h));
                const int first = x0 + band;
                const int from = wrap (first + s.x, w);
                const int run = std::min (last - first, w - from);
                std::memcpy (out + first, row + from, (size_t) run);
                std::memcpy (out + first + run, row, (size_t) (last - first - run));

                mixTwo (out + last, w - band, band, my.inTile, s, layout.shiftOf (cx + 1, my.cell),
                        &columnWeights[(size_t) last], 1);
            }
        }
    });

    return grain;
}

namespace
{
    // Threads across one tile of the pack of a woven grain; 0 for the others.
    int threadsAcrossOf (const juce::String& grainName) noexcept
    {
        for (const auto& woven : wovenGrains)
            if (grainName == woven.name)
                return woven.threadsAcross;

        return 0;
    }

    // A widened grain of a woven entry with its threads made to wander (the
    // grain as it was for the others); null without memory.
    SxImageAlphaByte* wanderIfWoven (SxImageAlphaByte* grain, const juce::String& grainName, int tileWidth, uint64_t seed)
    {
        const int threads = threadsAcrossOf (grainName);

        if (grain == nullptr || threads == 0)
            return grain;

        auto* wandered = wanderThreads (*grain, (float) tileWidth / (float) threads, seed);
        grain->release();
        return wandered;
    }
}

SxImageAlphaByte* loadPaperGrainCached (const juce::String& grainName)
{
    struct Cache
    {
        std::mutex lock;
        std::map<std::pair<int, juce::String>, SxImageAlphaByte*> grains;
    };

    // Kept to the end of the process (borrowers may still hold one), each
    // under the pack it was made from.
    static auto* cache = new Cache();
    const std::lock_guard<std::mutex> guard (cache->lock);
    const auto key = std::make_pair (resourcepack::getPackGeneration(), grainName);

    if (auto found = cache->grains.find (key); found != cache->grains.end())
        return found->second;

    const auto* tile = loadResourceGrayCached ("Canvas", grainName);

    if (tile == nullptr || ! tile->hasPixels())
        return nullptr;

    const auto seed = (uint64_t) grainName.hashCode64();
    auto* grain = wanderIfWoven (widenGrain (*tile, cellsOfPaperGrains, seed), grainName, tile->width, seed);

    if (grain != nullptr)
        cache->grains[key] = grain;

    return grain;
}

namespace
{
    // The tile averaged over blocks of factor x factor pixels: what a grain
    // laid that much smaller shows of it, without the aliased pits that
    // sampling every factor-th pixel gives.
    SxImageAlphaByte* averagedDown (const SxImageAlphaByte& tile, int factor)
    {
        const int w = tile.width / factor, h = tile.height / factor;

        if (w < 1 || h < 1)
            return nullptr;

        auto* small = new SxImageAlphaByte (w, h);

        if (! small->hasPixels())
        {
            small->release();
            return nullptr;
        }

        const int area = factor * factor;

        parallelForRows (h, (int64_t) w * area, [&] (int begin, int end)
        {
            std::vector<int> sums ((size_t) w);

            for (int y = begin; y < end; ++y)
            {
                std::fill (sums.begin(), sums.end(), 0);

                for (int r = 0; r < factor; ++r)
                {
                    const uint8_t* row = tile.getRow (y * factor + r);

                    for (int x = 0; x < w; ++x)
                        for (int c = 0; c < factor; ++c)
                            sums[(size_t) x] += row[x * factor + c];
                }

                uint8_t* out = small->getRow (y);

                for (int x = 0; x < w; ++x)
                    out[x] = (uint8_t) ((sums[(size_t) x] + area / 2) / area);
            }
        });

        return small;
    }
}

ScaledPaperGrain loadPaperGrainForScale (const juce::String& grainName, float scale, int span)
{
    auto* base = loadPaperGrainCached (grainName);

    if (base == nullptr || ! std::isfinite (scale) || scale <= 0.0f || scale >= 0.5f
         || (float) std::min (base->width, base->height) * scale >= (float) span)
        return { base, scale };

    int factor = 1;

    while (scale * (float) factor < 0.5f && factor < 64)
        factor *= 2;

    const auto* tile = loadResourceGrayCached ("Canvas", grainName);

    // A tile too small to cross-fade its copies (widenGrain) is left as it was.
    if (tile == nullptr || ! tile->hasPixels() || std::min (tile->width, tile->height) / factor < 32)
        return { base, scale };

    const float smallScale = scale * (float) factor;
    const int side = std::min (tile->width, tile->height) / factor;
    const int reach = (int) std::ceil ((double) span / ((double) side * (double) smallScale));
    const int cells = std::clamp (reach, cellsOfPaperGrains,
                                  std::max (cellsOfPaperGrains, std::min (maxCellsAcross, largestScaledGrain / side)));

    struct Cache
    {
        std::mutex lock;
        std::map<std::tuple<int, juce::String, int, int>, SxImageAlphaByte*> grains;
    };

    // Kept to the end of the process, as the widened grains are.
    static auto* cache = new Cache();
    const std::lock_guard<std::mutex> guard (cache->lock);
    const auto key = std::make_tuple (resourcepack::getPackGeneration(), grainName, factor, cells);

    if (auto found = cache->grains.find (key); found != cache->grains.end())
        return { found->second, smallScale, true };

    std::unique_ptr<SxImageAlphaByte, void (*) (SxImageAlphaByte*)> small (averagedDown (*tile, factor),
                                                                          [] (SxImageAlphaByte* g) { if (g != nullptr) g->release(); });

    if (small == nullptr)
        return { base, scale };

    const auto seed = (uint64_t) grainName.hashCode64() ^ ((uint64_t) factor << 32) ^ (uint64_t) cells;
    auto* grain = wanderIfWoven (widenGrain (*small, cells, seed), grainName, small->width, seed);

    if (grain == nullptr)
        return { base, scale };

    cache->grains[key] = grain;
    return { grain, smallScale, true };
}
