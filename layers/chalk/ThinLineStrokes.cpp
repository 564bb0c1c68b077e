#include "layers/chalk/ThinLineStrokes.h"
#include "layers/chalk/ThinLines.h"
#include "foundation/FloatToInt.h"
#include "gpu/SpriteSheet.h"
#include <cmath>

namespace chalkgrid
{
    namespace
    {
        // A stroke lies a quarter turn from the direction map's angle.
        constexpr double alongLine = 1.5707963267948966;

        // Whether a line found at (x, y) runs on along `along` for twice the
        // reach either way and stands alone across it.
        bool runsAlone (const ThinLines& lines, int x, int y, float along, int reach, int contrast) noexcept
        {
            const float ux = std::cos (along), uy = std::sin (along);
            int ignoredX = 0, ignoredY = 0;

            auto lineAt = [&] (float a, float b)
            {
                return lines.strongestNear (x + (int) std::lround (ux * a - uy * b), y + (int) std::lround (uy * a + ux * b),
                                            1, contrast, ignoredX, ignoredY);
            };

            for (float a : { -2.0f, -1.0f, 1.0f, 2.0f })
                if (! lineAt (a * (float) reach, 0.0f))
                    return false;

            return ! lineAt (0.0f, (float) reach) && ! lineAt (0.0f, -(float) reach);
        }
    }

    int thinLineWidthFor (float strokeSize) noexcept
    {
        return juce::jmax (2, (int) (strokeSize * 0.2f));
    }

    void addThinLineStrokes (SpriteBlock& block, SpriteList& sprites, const SpriteSheet& sheet,
                             const Settings& settings, const GridSize& size, float stepX, float stepY)
    {
        const auto& lines = *settings.lines;
        const float k = settings.colours.k;
        const int halfSide = juce::jmax (1, (int) std::ceil (0.5f * juce::jmax (stepX, stepY) * k));
        const int reach = juce::jmax (2, (int) std::lround (0.25f * settings.spriteSize * k));
        const size_t first = sprites.size();
        size_t made = 0;

        for (int row = 0; row <= size.rows; ++row)
            for (int c = 0; c <= size.cols; ++c)
            {
                const int cx = (int) ((float) truncToInt ((double) ((float) c * stepX)) * k);
                const int cy = (int) ((float) truncToInt ((double) ((float) row * stepY)) * k);
                int lx = 0, ly = 0;

                if (! lines.strongestNear (cx, cy, halfSide, settings.lineContrast, lx, ly))
                    continue;

                const int x = truncToInt ((double) ((float) lx / k)), y = truncToInt ((double) ((float) ly / k));
                const float along = settings.directions.angleAt (x, y, settings.width, settings.height)
                                    + (float) alongLine;
                if (! runsAlone (lines, lx, ly, along, reach, settings.lineContrast / 2))
                    continue;

                auto* sprite = block.make (first + made++);
                const int frame = (row * 131 + c * 17) % juce::jmax (1, sheet.getNumFrames());
                const auto fitted = sheet.fitSizeToFrame (frame, settings.spriteSize, settings.spriteSize);
                sprite->setFrame (sheet, frame);
                sprite->setSize (fitted.x * settings.lengthFactor, juce::jmax (1.0f, fitted.y * 0.35f));
                sprite->setPosition ((float) x - sprite->size[0] * 0.5f, (float) y - sprite->size[1] * 0.5f);
                sprite->setTextureStrength (1.0f);

                const auto colour = settings.colours.colourAt (x, y);
                sprite->setOptions (brightnessOf (colour), 0.0f, 0.0f);
                sprite->setColor (colour);
                sprite->setOpacity (1.0f);
                sprite->setRotation (along);
                sprites.emplace_back (sprite);
            }
    }
}
