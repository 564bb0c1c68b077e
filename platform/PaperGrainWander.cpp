#include "PaperGrainWander.h"
#include "SplitMix64.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageAlphaByte.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // The wander of a woven grain's threads, in threads: a slow drift that
    // bends them and spreads or crowds them over a dozen threads (enough that
    // the weave a few dozen threads on lies out of step with this one), and a
    // small unevenness from thread to thread.
    struct Wander { float spacing, reach; };
    constexpr Wander threadWanders[] = { { 12.0f, 1.25f }, { 2.5f, 0.45f } };

    // The field's draws, evenly between -1 and 1.
    class FieldDraws
    {
    public:
        explicit FieldDraws (uint64_t seed) : bits (seed ^ 0x3c6ef372fe94f82bull) {}

        float signedUnit() noexcept { return (float) (bits.next() >> 40) / (float) (1 << 23) - 1.0f; }

    private:
        SplitMix64 bits;
    };

    int wrapAround (int v, int n) noexcept
    {
        v %= n;
        return v < 0 ? v + n : v;
    }

    // A smooth field, periodic over a grain of width x height pixels: random
    // values at a lattice of nodes joined by cubic B-splines, which bend
    // without kinks at the nodes.
    class PeriodicField
    {
    public:
        // The field is read along rows at x = 0, step, 2 step ... (samples of them).
        PeriodicField (int width, int height, float spacing, float reach, int step, int samples, FieldDraws& draws)
            : height (height),
              across (std::max (2, (int) std::lround ((float) width / spacing))),
              down (std::max (2, (int) std::lround ((float) height / spacing))),
              nodes ((size_t) (across * down))
        {
            for (auto& n : nodes)
                n = reach * draws.signedUnit();

            for (int k = 0; k < samples; ++k)
                columns.push_back (spanAt ((double) k * step * across / width, across));
        }

        // Adds the field along row y at its samples to `out`; `row` is scratch.
        void addRow (int y, std::vector<float>& row, std::vector<float>& out) const
        {
            const Span r = spanAt ((double) y * down / height, down);
            row.assign ((size_t) across, 0.0f);

            for (int j = 0; j < 4; ++j)
            {
                const float* line = nodes.data() + (size_t) r.node[j] * (size_t) across;

                for (int i = 0; i < across; ++i)
                    row[(size_t) i] += r.weight[j] * line[i];
            }

            for (size_t k = 0; k < out.size() && k < columns.size(); ++k)
            {
                const Span& c = columns[k];
                out[k] += c.weight[0] * row[(size_t) c.node[0]] + c.weight[1] * row[(size_t) c.node[1]]
                          + c.weight[2] * row[(size_t) c.node[2]] + c.weight[3] * row[(size_t) c.node[3]];
            }
        }

    private:
        // The four nodes about a position (in nodes, wrapped) and their weights.
        struct Span { int node[4]; float weight[4]; };

        static Span spanAt (double u, int count) noexcept
        {
            const double f = std::floor (u);
            const float t = (float) (u - f), s = 1.0f - t;
            const int first = (int) f - 1;
            return { { wrapAround (first, count), wrapAround (first + 1, count), wrapAround (first + 2, count),
                       wrapAround (first + 3, count) },
                     { s * s * s / 6.0f, (3.0f * t * t * t - 6.0f * t * t + 4.0f) / 6.0f,
                       (-3.0f * t * t * t + 3.0f * t * t + 3.0f * t + 1.0f) / 6.0f, t * t * t / 6.0f } };
        }

        int height, across, down;
        std::vector<float> nodes;
        std::vector<Span> columns;
    };

    // Catmull-Rom weights of the four texels about each 256th of a texel, in
    // 4096ths summing to 4096.
    struct CubicTable
    {
        CubicTable()
        {
            for (int i = 0; i < 256; ++i)
            {
                const float t = (float) i / 256.0f, t2 = t * t, t3 = t2 * t;
                auto& k = weights[i];
                k[0] = (int) std::lround (4096.0f * 0.5f * (-t3 + 2.0f * t2 - t));
                k[2] = (int) std::lround (4096.0f * 0.5f * (-3.0f * t3 + 4.0f * t2 + t));
                k[3] = (int) std::lround (4096.0f * 0.5f * (t3 - t2));
                k[1] = 4096 - k[0] - k[2] - k[3];
            }
        }

        int weights[256][4];
    };
}

SxImageAlphaByte* wanderThreads (const SxImageAlphaByte& grain, float pitch, uint64_t seed)
{
    if (! grain.hasPixels())
        return nullptr;

    const int w = grain.width, h = grain.height;
    const float slowest = threadWanders[0].spacing * pitch;

    // Threads under two pixels have no path to bend; a grain under two slow
    // spans across has no room for one.
    if (! (pitch >= 2.0f) || (float) std::min (w, h) < 2.0f * slowest)
    {
        auto* copy = new SxImageAlphaByte (grain);
        return copy->hasPixels() ? copy : (copy->release(), nullptr);
    }

    auto* out = new SxImageAlphaByte (w, h);
    auto* moved = new SxImageAlphaByte (w, h);

    if (! out->hasPixels() || ! moved->hasPixels())
    {
        out->release();
        moved->release();
        return nullptr;
    }

    // The field along a row in 256ths of a pixel: worked out every fourth
    // pixel (it bends over many more) and drawn straight between.
    constexpr int step = 4;
    const int samples = (w + step - 1) / step + 1;

    FieldDraws draws (seed);
    std::vector<PeriodicField> fieldsX, fieldsY;

    for (const auto& wander : threadWanders)
    {
        fieldsX.emplace_back (w, h, wander.spacing * pitch, wander.reach * pitch, step, samples, draws);
        fieldsY.emplace_back (w, h, wander.spacing * pitch, wander.reach * pitch, step, samples, draws);
    }

    static const CubicTable cubic;

    auto shiftsAlong = [&] (const std::vector<PeriodicField>& fields, int y, std::vector<float>& scratch,
                            std::vector<float>& coarse, std::vector<int>& shifts)
    {
        std::fill (coarse.begin(), coarse.end(), 0.0f);

        for (const auto& field : fields)
            field.addRow (y, scratch, coarse);

        std::vector<int> at256 (coarse.size());

        for (size_t k = 0; k < coarse.size(); ++k)
            at256[k] = (int) std::lround (coarse[k] * 256.0f);

        for (int x = 0; x < w; ++x)
        {
            const int k = x / step, f = x % step;
            shifts[(size_t) x] = at256[(size_t) k] + (at256[(size_t) k + 1] - at256[(size_t) k]) * f / step;
        }
    };

    // Four texels from `first` on, wrapped: the field moves a pixel by far
    // less than the grain's side.
    auto fourFrom = [] (int first, int side, int (&index)[4]) noexcept
    {
        first = first < 0 ? first + side : (first >= side ? first - side : first);

        for (int i = 0; i < 4; ++i, ++first)
            index[i] = first >= side ? first - side : first;
    };

    auto toByte = [] (int sum) noexcept { return (uint8_t) std::clamp ((sum + 2048) >> 12, 0, 255); };

    // Moved along the rows, then along the columns: for a field this slow
    // much the same as moving each pixel at once, at half the reads.

    parallelForRows (h, (int64_t) w * 8, [&] (int begin, int end)
    {
        std::vector<float> scratch, coarse ((size_t) samples);
        std::vector<int> shifts ((size_t) w);

        for (int y = begin; y < end; ++y)
        {
            shiftsAlong (fieldsX, y, scratch, coarse, shifts);
            const uint8_t* const source = grain.getRow (y);
            uint8_t* const row = moved->getRow (y);
            const int* const shift = shifts.data();

            for (int x = 0; x < w; ++x)
            {
                const int p = (x << 8) + shift[x], first = (p >> 8) - 1;
                const int* k = cubic.weights[p & 255];
                int sum;

                if (first >= 0 && first + 3 < w)
                {
                    const uint8_t* s = source + first;
                    sum = k[0] * s[0] + k[1] * s[1] + k[2] * s[2] + k[3] * s[3];
                }
                else
                {
                    int at[4];
                    fourFrom (first, w, at);
                    sum = k[0] * source[at[0]] + k[1] * source[at[1]] + k[2] * source[at[2]] + k[3] * source[at[3]];
                }

                row[x] = toByte (sum);
            }
        }
    });

    parallelForRows (h, (int64_t) w * 8, [&] (int begin, int end)
    {
        std::vector<float> scratch, coarse ((size_t) samples);
        std::vector<int> shifts ((size_t) w);

        for (int y = begin; y < end; ++y)
        {
            shiftsAlong (fieldsY, y, scratch, coarse, shifts);
            uint8_t* const row = out->getRow (y);
            const uint8_t* const source = moved->pixels;
            const int* const shift = shifts.data();
            const size_t stride = (size_t) w;

            for (int x = 0; x < w; ++x)
            {
                const int p = (y << 8) + shift[x];
                const int* k = cubic.weights[p & 255];
                int at[4];
                fourFrom ((p >> 8) - 1, h, at);
                const uint8_t* column = source + x;
                row[x] = toByte (k[0] * column[(size_t) at[0] * stride] + k[1] * column[(size_t) at[1] * stride]
                                 + k[2] * column[(size_t) at[2] * stride] + k[3] * column[(size_t) at[3] * stride]);
            }
        }
    });

    moved->release();
    return out;
}

