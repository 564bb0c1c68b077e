#include "layers/chalk/CrayonEffect.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "foundation/SxImageAlphaByte.h"
#include "platform/PaperGrainTiling.h"
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>
#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
    // Box sums of a grain over (2r+1)^2 pixels, wrapping around the tile so
    // the result tiles, made a row at a time: each row's sums along it are
    // kept while the window down the rows holds them, so a tile of millions
    // of pixels needs a few rows of memory, not planes of it.
    template <typename Value>
    class BoxSumRows
    {
    public:
        // value maps a grain byte to what is summed.
        BoxSumRows (const SxImageAlphaByte& g, int radius, Value v)
            : grain (g), r (radius), value (v), w (g.width), h (g.height),
              across ((size_t) (2 * radius + 2) * (size_t) g.width), sums ((size_t) g.width, 0),
              values ((size_t) g.width + (size_t) (2 * radius))
        {
            for (int y = -r; y <= r; ++y)
            {
                const int* add = acrossRow (y);

                for (int x = 0; x < w; ++x)
                    sums[(size_t) x] += add[x];
            }
        }

        // The sums of row y; rows are asked for in order from 0.
        const int* next()
        {
            if (y > 0)
            {
                const int* add = acrossRow (y + r);
                const int* remove = slot (y - r - 1);
                int* sum = sums.data();
                int x = 0;

               #if defined (__SSE2__)
                for (; x + 4 <= w; x += 4)
                {
                    const auto load = [] (const int* p) { return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p)); };
                    const __m128i moved = _mm_sub_epi32 (load (add + x), load (remove + x));
                    _mm_storeu_si128 (reinterpret_cast<__m128i*> (sum + x), _mm_add_epi32 (load (sum + x), moved));
                }
               #endif

                for (; x < w; ++x)
                    sum[x] += add[x] - remove[x];
            }

            ++y;
            return sums.data();
        }

    private:
        static int wrap (int i, int size) { return ((i % size) + size) % size; }

        int* slot (int row) { return &across[(size_t) wrap (row, 2 * r + 2) * (size_t) w]; }

        // Sums along row `row` (unwrapped), into its slot: the row's values
        // with r of its other end either side, then each window's sum from
        // shifted copies, four pixels at a time.
        const int* acrossRow (int row)
        {
            const uint8_t* in = grain.getRow (wrap (row, h));
            int* out = slot (row);
            int* padded = values.data();

            for (int x = -r; x < w + r; ++x)
                padded[x + r] = value (in[x >= 0 && x < w ? x : wrap (x, w)]);

            int x = 0;

           #if defined (__SSE2__)
            for (; x + 4 <= w; x += 4)
            {
                __m128i sum = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (padded + x));

                for (int d = 1; d <= 2 * r; ++d)
                    sum = _mm_add_epi32 (sum, _mm_loadu_si128 (reinterpret_cast<const __m128i*> (padded + x + d)));

                _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + x), sum);
            }
           #endif

            for (; x < w; ++x)
            {
                int sum = 0;

                for (int d = 0; d <= 2 * r; ++d)
                    sum += padded[x + d];

                out[x] = sum;
            }

            return out;
        }

        const SxImageAlphaByte& grain;
        const int r;
        const Value value;
        const int w, h;
        std::vector<int> across, sums, values;
        int y = 0;
    };

    constexpr int waxClip = 48;

    // The paper as wax meets it: the grain's finest tooth (the grain less its
    // mean over its neighbours, its bright pits clipped so they do not stand
    // out as chips several pixels across), so the bare paper shows as specks
    // a pixel or two across, plus how pitted the grain is over a few grains,
    // so the specks gather where it is; spread evenly over 0..255, so that
    // the share of the paper a stroke covers is its reach, whatever the
    // grain's own levels.
    SxImageAlphaByte* makeWaxTooth (const SxImageAlphaByte& grain)
    {
        const int w = grain.width, h = grain.height;
        auto* out = new SxImageAlphaByte (w, h);

        if (! out->hasPixels())
        {
            out->release();
            return nullptr;
        }

        constexpr int fineR = 1, broadR = 4;
        constexpr int fineTaps = (2 * fineR + 1) * (2 * fineR + 1);
        constexpr int broadTaps = (2 * broadR + 1) * (2 * broadR + 1);
        BoxSumRows fine (grain, fineR, [] (uint8_t v) { return std::min ((int) v, waxClip); });
        BoxSumRows broad (grain, broadR, [] (uint8_t v) { return (int) v; });

        // In eighths of a grain level: the fine tooth whole, the mean around it
        // at a thirty-second, so pitted patches hold a few more specks without
        // their specks running together into flakes.
        constexpr int span = 8 * waxClip + 255 / 4 + 1;
        static_assert (2 * span < 65536, "a level fits in 16 bits");
        const size_t n = (size_t) w * (size_t) h;
        std::vector<uint16_t> detail (n);
        // Neighbouring pixels often share a level: counted in four tables by
        // column, no count waits on the one before.
        constexpr int levels = 2 * span + 1;
        std::vector<int> counts ((size_t) (4 * levels), 0);

        for (int y = 0; y < h; ++y)
        {
            const uint8_t* row = grain.getRow (y);
            const int* fineRow = fine.next();
            const int* broadRow = broad.next();
            uint16_t* detailRow = &detail[(size_t) y * (size_t) w];
            int x = 0;

           #if defined (__SSE2__)
            // Four at a time; the quotients in floats are exact, as no
            // numerator here comes within float's precision of a multiple
            // of its divisor without being one.
            for (; x + 4 <= w; x += 4)
            {
                int32_t bytes;
                std::memcpy (&bytes, row + x, 4);
                const __m128i zero = _mm_setzero_si128();
                const __m128i clipped = _mm_min_epi16 (_mm_unpacklo_epi8 (_mm_cvtsi32_si128 (bytes), zero), _mm_set1_epi16 (waxClip));
                const __m128i grainLevel = _mm_unpacklo_epi16 (clipped, zero);
                const __m128i fineSum = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (fineRow + x));
                const __m128i broadSum = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (broadRow + x));
                const __m128i tooth = _mm_slli_epi32 (_mm_sub_epi32 (_mm_add_epi32 (_mm_slli_epi32 (grainLevel, 3), grainLevel), fineSum), 3);
                const __m128i v = _mm_add_epi32 (_mm_cvttps_epi32 (_mm_div_ps (_mm_cvtepi32_ps (tooth), _mm_set1_ps ((float) fineTaps))),
                                                 _mm_cvttps_epi32 (_mm_div_ps (_mm_cvtepi32_ps (broadSum), _mm_set1_ps ((float) (4 * broadTaps)))));
                alignas (16) int32_t shifted[4];
                _mm_store_si128 (reinterpret_cast<__m128i*> (shifted), _mm_add_epi32 (v, _mm_set1_epi32 (span - 32)));

                for (int p = 0; p < 4; ++p)
                {
                    detailRow[x + p] = (uint16_t) juce::jlimit (0, 2 * span, shifted[p]);
                    ++counts[(size_t) p * levels + detailRow[x + p]];
                }
            }
           #endif

            for (; x < w; ++x)
            {
                const int clipped = std::min ((int) row[x], waxClip);
                const int v = (8 * (clipped * fineTaps - fineRow[x])) / fineTaps + broadRow[x] / (4 * broadTaps) - 32;
                detailRow[x] = (uint16_t) juce::jlimit (0, 2 * span, v + span);
                ++counts[(size_t) (x & 3) * levels + detailRow[x]];
            }
        }

        std::vector<int> count ((size_t) levels);

        for (size_t i = 0; i < count.size(); ++i)
            count[i] = counts[i] + counts[levels + i] + counts[2 * levels + i] + counts[3 * levels + i];

        // Each level becomes the middle of its share of the pixels.
        std::vector<uint8_t> level (count.size());
        const double total = (double) n;
        double below = 0.0;

        for (size_t i = 0; i < count.size(); ++i)
        {
            level[i] = (uint8_t) juce::jlimit (0, 255, (int) std::lround ((below + 0.5 * count[i]) / total * 255.0));
            below += count[i];
        }

        for (int y = 0; y < h; ++y)
        {
            uint8_t* row = out->getRow (y);
            const uint16_t* detailRow = &detail[(size_t) y * (size_t) w];

            for (int x = 0; x < w; ++x)
                row[x] = level[detailRow[x]];
        }

        return out;
    }

    // Each of the pack's widened grains lives at one address to the end of
    // the process (loadPaperGrainCached): its wax tooth is made once.
    SxImageAlphaByte* copyWaxTooth (const juce::String& entry)
    {
        static std::mutex lock;
        // Never destroyed, like the grains: the teeth stay reachable to the end.
        static auto& made = *new std::map<const SxImageAlphaByte*, SxImageAlphaByte*>();

        const std::lock_guard<std::mutex> hold (lock);
        const auto* grain = loadPaperGrainCached (entry);

        if (grain == nullptr || ! grain->hasPixels())
            return nullptr;

        auto found = made.find (grain);

        if (found == made.end())
        {
            auto* tooth = makeWaxTooth (*grain);

            if (tooth == nullptr)
                return nullptr;

            found = made.emplace (grain, tooth).first;
        }

        auto* copy = new SxImageAlphaByte (*found->second);

        if (! copy->hasPixels())
        {
            copy->release();
            return nullptr;
        }

        return copy;
    }
}

CrayonEffect::CrayonEffect() = default;
CrayonEffect::~CrayonEffect() = default;

Layer* CrayonEffect::createInstance()
{
    return new CrayonEffect();
}

juce::String CrayonEffect::getDisplayName()
{
    return "Crayon";
}

SxImageRgbaBytes* CrayonEffect::createStrokeAtlas (float& density, float& sizeFactor, float& pressureFactor,
                                                   juce::String& description, const LayerRenderContext& context,
                                                   float& atlasScale)
{
    const auto category = chalksettings::getStrokeAtlasCategory (context, atlasScale);

    density *= 0.85f;
    sizeFactor = 1.0f;
    pressureFactor = 1.0f;

    if (brushStyle < 0 || brushStyle > 2)
        return nullptr;

    return chalksettings::loadStrokeAtlas (category, "charcoal_brushes", "Charcoal_brushes_atlas", description);
}

float CrayonEffect::getStrokeDensity()
{
    return brushThickness * 0.4f + 0.8f;
}

float CrayonEffect::getStrokePressure (float bristle)
{
    return bristle * 0.2f + 0.8f;
}

float CrayonEffect::getStrokeLengthFactor()
{
    return 1.65f;
}

// The wax tooth at one grain to a pixel: a tooth a few pixels across that
// reads at 100 %, and a tile longer than the working picture's side, so its
// pattern does not come round again.
SxImageAlphaByte* CrayonEffect::createStrokePaper (float& paperScale, float& pressureScale)
{
    paperScale = 1.0f;
    pressureScale *= 2.0f;
    return copyWaxTooth ("SketchPaper_t");
}

// Wax catches on the tops of the tooth and skips its valleys; pressed harder
// it reaches further down, but strokes laid again over the same paper meet
// the same tops. Crayon blocks in broad areas of colour.
ChalkEffect::StickHandling CrayonEffect::getStickHandling()
{
    StickHandling handling;
    handling.blocksInColour = true;
    handling.waxSkip = juce::jlimit (0.05f, 0.95f, 0.38f - 0.33f * bristleStrength);
    return handling;
}
