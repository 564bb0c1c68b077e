#include "StrokeMediaTestSupport.h"
#include "layers/chalk/CharcoalEffect.h"
#include "foundation/SxImageRgbaBytes.h"
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

// Charcoal fill strokes over a plain area (a flat sky, a flat wall), read
// back from the stroke image.
namespace
{
    constexpr int side = 384, tile = 48;

    SxImageRgbaBytes* makePlainPhoto()
    {
        auto* photo = new SxImageRgbaBytes (side, side);
        photo->fill (packed::make (255, 150, 150, 150));
        return photo;
    }

    struct CharcoalFlatAreaTest : public StrokeRenderTest
    {
        CharcoalFlatAreaTest() : StrokeRenderTest (makePlainPhoto(), side) {}

        // Per tile the way its strokes' edges lie, as a unit vector of four
        // times their angle: a stroke and one square to it count alike, so
        // the strokes and those crossing them agree.
        std::vector<std::complex<double>> tileWays (const std::vector<uint8_t>& strokes) const
        {
            // The alphas softened over a few pixels, so that the strokes'
            // edges count and not the square pixels of their grain.
            std::vector<double> soft ((size_t) side * side);

            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                {
                    double sum = 0.0;
                    int n = 0;

                    for (int dy = -3; dy <= 3; ++dy)
                        for (int dx = -3; dx <= 3; ++dx)
                        {
                            const int px = x + dx, py = y + dy;

                            if (px >= 0 && py >= 0 && px < side && py < side && dx * dx + dy * dy <= 9)
                            {
                                sum += alphaAt (strokes, px, py);
                                ++n;
                            }
                        }

                    soft[(size_t) y * side + (size_t) x] = sum / n;
                }

            const auto at = [&] (int x, int y) { return soft[(size_t) y * side + (size_t) x]; };
            std::vector<std::complex<double>> ways;

            for (int ty = 0; ty + tile <= side; ty += tile)
                for (int tx = 0; tx + tile <= side; tx += tile)
                {
                    std::complex<double> sum;

                    for (int y = std::max (ty, 1); y < std::min (ty + tile, side - 1); ++y)
                        for (int x = std::max (tx, 1); x < std::min (tx + tile, side - 1); ++x)
                        {
                            const double gx = at (x + 1, y) - at (x - 1, y), gy = at (x, y + 1) - at (x, y - 1);
                            const double m = gx * gx + gy * gy;

                            if (m > 0.0)
                                sum += m * std::polar (1.0, 4.0 * std::atan2 (gy, gx));
                        }

                    ways.push_back (std::abs (sum) > 0.0 ? sum / std::abs (sum) : sum);
                }

            return ways;
        }
    };
}

// Over a plain area the direction map only drifts in slow waves; broad
// strokes laid along them curled into rings round a few centres. Charcoal
// keeps to one way there, turned a little from patch to patch, and crosses
// it: every part of the area lies about the same way.
TEST_F (CharcoalFlatAreaTest, StrokesOverAPlainAreaLieOneWayInsteadOfCurlingIntoRings)
{
    auto* charcoal = addMedium<CharcoalEffect>();
    // Sparse broad strokes, so that their edges show and not the tooth in them.
    charcoal->drawType = 0;
    charcoal->mBrushSize = 1.0f;
    charcoal->brushThickness = 0.0f;
    charcoal->bristleStrength = 1.0f;
    charcoal->backgroundStrength = 0.0f;

    const auto ways = tileWays (renderStrokes (*charcoal));
    ASSERT_EQ (ways.size(), (size_t) ((side / tile) * (side / tile)));

    std::complex<double> sum;

    for (const auto& w : ways)
        sum += w;

    // Along the map's waves the tiles agreed about a third of the way.
    EXPECT_GT (std::abs (sum) / (double) ways.size(), 0.5);
}
