#include "layers/chalk/CrayonEffect.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "foundation/SxImageAlphaByte.h"
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
    // Box sums of the grain over (2r+1)^2 pixels, sliding along each row and
    // then down the rows, wrapping around the tile so the result tiles. The
    // column pass keeps one running row, so memory is read in order.
    std::vector<int> boxSums (const SxImageAlphaByte& grain, int r)
    {
        const int w = grain.width, h = grain.height;
        const size_t n = (size_t) w * (size_t) h;
        std::vector<int> across (n), sums (n);
        const auto wrap = [] (int i, int size) { return ((i % size) + size) % size; };

        for (int y = 0; y < h; ++y)
        {
            const uint8_t* row = grain.getRow (y);
            int* out = &across[(size_t) y * (size_t) w];
            int sum = 0;

            for (int d = -r; d <= r; ++d)
                sum += row[wrap (d, w)];

            for (int x = 0; x < w; ++x)
            {
                out[x] = sum;
                const int in = x + r + 1 < w ? x + r + 1 : wrap (x + r + 1, w);
                const int outOf = x - r >= 0 ? x - r : wrap (x - r, w);
                sum += row[in] - row[outOf];
            }
        }

        std::vector<int> running ((size_t) w, 0);
        const auto rowOf = [&] (int y) { return &across[(size_t) wrap (y, h) * (size_t) w]; };

        for (int d = -r; d <= r; ++d)
        {
            const int* add = rowOf (d);

            for (int x = 0; x < w; ++x)
                running[(size_t) x] += add[x];
        }

        for (int y = 0; y < h; ++y)
        {
            std::copy (running.begin(), running.end(), sums.begin() + (std::ptrdiff_t) ((size_t) y * (size_t) w));
            const int* add = rowOf (y + r + 1);
            const int* remove = rowOf (y - r);

            for (int x = 0; x < w; ++x)
                running[(size_t) x] += add[x] - remove[x];
        }

        return sums;
    }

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
        auto* clippedImage = new SxImageAlphaByte (w, h);
        auto& clipped = *clippedImage;

        if (! out->hasPixels() || ! clipped.hasPixels())
        {
            out->release();
            clippedImage->release();
            return nullptr;
        }

        constexpr int clip = 48;

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                clipped.getRow (y)[x] = (uint8_t) std::min ((int) grain.getRow (y)[x], clip);

        constexpr int fineR = 1, broadR = 4;
        constexpr int fineTaps = (2 * fineR + 1) * (2 * fineR + 1);
        constexpr int broadTaps = (2 * broadR + 1) * (2 * broadR + 1);
        const auto fine = boxSums (clipped, fineR);
        const auto broad = boxSums (grain, broadR);
        const size_t n = (size_t) w * (size_t) h;

        // In eighths of a grain level: the fine tooth whole, the mean around it
        // at a thirty-second, so pitted patches hold a few more specks without
        // their specks running together into flakes.
        constexpr int span = 8 * clip + 255 / 4 + 1;
        std::vector<int> detail (n), count ((size_t) (2 * span + 1), 0);

        for (int y = 0; y < h; ++y)
        {
            const uint8_t* row = clipped.getRow (y);

            for (int x = 0; x < w; ++x)
            {
                const size_t i = (size_t) y * (size_t) w + (size_t) x;
                const int v = (8 * (row[x] * fineTaps - fine[i])) / fineTaps + broad[i] / (4 * broadTaps) - 32;
                detail[i] = juce::jlimit (0, 2 * span, v + span);
                ++count[(size_t) detail[i]];
            }
        }

        clippedImage->release();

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

            for (int x = 0; x < w; ++x)
                row[x] = level[(size_t) detail[(size_t) y * (size_t) w + (size_t) x]];
        }

        return out;
    }

    // The pack's grain lives as long as the process: its wax tooth is made once.
    SxImageAlphaByte* copyWaxTooth (const juce::String& entry)
    {
        static std::mutex lock;
        static SxImageAlphaByte* made = nullptr;
        static const SxImageAlphaByte* madeFrom = nullptr;

        const std::lock_guard<std::mutex> hold (lock);
        auto* grain = chalksettings::copyPaperGrain (entry);

        if (grain == nullptr)
            return nullptr;

        if (made == nullptr || madeFrom == nullptr || madeFrom->width != grain->width || madeFrom->height != grain->height
             || std::memcmp (madeFrom->getRow (0), grain->getRow (0), grain->getNumBytes()) != 0)
        {
            if (made != nullptr)
                made->release();

            if (madeFrom != nullptr)
                const_cast<SxImageAlphaByte*> (madeFrom)->release();

            made = makeWaxTooth (*grain);
            madeFrom = grain;
        }
        else
        {
            grain->release();
        }

        return made != nullptr ? new SxImageAlphaByte (*made) : nullptr;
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
