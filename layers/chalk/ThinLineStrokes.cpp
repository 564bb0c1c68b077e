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

        // How far either way a line is looked for, in colour-source pixels.
        int lineReach (const Settings& settings) noexcept
        {
            return juce::jmax (2, (int) std::lround (0.25f * settings.spriteSize * settings.colours.k));
        }

        constexpr float pencilLineLength = 1.6f, pencilLineWidth = 0.5f, pencilLineStrength = 2.0f;
        // Lines beside the strongest of a cell that a pencil draws too.
        constexpr int pencilLinesBeside = 3;

        // Whether a line found at (x, y) runs on along `along` for twice the
        // reach either way and stands alone across it; a pencil's line for
        // three times the reach, beside other lines or not (wires run side by
        // side, and a run that long is no texture's), and on out of the
        // picture where it reaches its edge.
        bool runsAlone (const ThinLines& lines, int x, int y, float along, int reach, int contrast,
                        bool pencilLines) noexcept
        {
            const float ux = std::cos (along), uy = std::sin (along);
            int ignoredX = 0, ignoredY = 0;

            auto lineAt = [&] (float a, float b)
            {
                const int px = x + (int) std::lround (ux * a - uy * b), py = y + (int) std::lround (uy * a + ux * b);

                if (pencilLines && (px < 0 || py < 0 || px >= lines.width() || py >= lines.height()))
                    return true;

                return lines.strongestNear (px, py, 1, contrast, ignoredX, ignoredY);
            };

            for (float a : { -2.0f, -1.0f, 1.0f, 2.0f })
                if (! lineAt (a * (float) reach, 0.0f))
                    return false;

            if (pencilLines)
                return lineAt (-3.0f * (float) reach, 0.0f) && lineAt (3.0f * (float) reach, 0.0f);

            return ! lineAt (0.0f, (float) reach) && ! lineAt (0.0f, -(float) reach);
        }
    }

    int thinLineStrokesPerCell (const Settings& settings) noexcept
    {
        return settings.pencilLines ? 1 + pencilLinesBeside : 1;
    }

    bool onPencilLine (const Settings& settings, int x, int y) noexcept
    {
        int cx = 0, cy = 0, lx = 0, ly = 0;
        settings.colours.clampedPosition (x, y, cx, cy);
        const int contrast = settings.lineContrast / 2;

        if (! settings.lines->strongestNear (cx, cy, 1, contrast, lx, ly))
            return false;

        const float along = settings.directions.angleAt (x, y, settings.width, settings.height) + (float) alongLine;
        return runsAlone (*settings.lines, lx, ly, along, lineReach (settings), contrast, true);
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
        const int reach = lineReach (settings);
        const size_t first = sprites.size();
        size_t made = 0;

        // A line found at (lx, ly) in colour-source pixels gets a stroke along it.
        auto lay = [&] (int lx, int ly, float along, int frame)
        {
            const int x = truncToInt ((double) ((float) lx / k)), y = truncToInt ((double) ((float) ly / k));
            auto* sprite = block.make (first + made++);
            const auto fitted = sheet.fitSizeToFrame (frame, settings.spriteSize, settings.spriteSize);
            sprite->setFrame (sheet, frame);
            // A pencil's strokes overlap along the line, and press hard
            // enough that the grain only nicks them.
            const float longer = settings.pencilLines ? pencilLineLength : 1.0f;
            const float across = settings.pencilLines ? pencilLineWidth : 0.35f;
            sprite->setSize (fitted.x * settings.lengthFactor * longer, juce::jmax (1.0f, fitted.y * across));
            sprite->setPosition ((float) x - sprite->size[0] * 0.5f, (float) y - sprite->size[1] * 0.5f);
            sprite->setTextureStrength (settings.pencilLines ? pencilLineStrength : 1.0f);

            const auto colour = settings.colours.colourAt (x, y);
            sprite->setOptions (brightnessOf (colour), 0.0f, 0.0f);
            sprite->setColor (colour);
            sprite->setOpacity (1.0f);
            sprite->setRotation (along);
            sprites.emplace_back (sprite);
        };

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
                if (! runsAlone (lines, lx, ly, along, reach, settings.lineContrast / 2, settings.pencilLines))
                    continue;

                const int frame = (row * 131 + c * 17) % juce::jmax (1, sheet.getNumFrames());
                lay (lx, ly, along, frame);

                if (! settings.pencilLines)
                    continue;

                // Wires side by side within the cell each get their line: a
                // step across that leaves one line and meets another.
                const float ux = std::cos (along), uy = std::sin (along);
                int more = 0;

                for (int side = -1; side <= 1 && more < pencilLinesBeside; side += 2)
                {
                    bool inLine = true;

                    for (int d = 1; d <= halfSide && more < pencilLinesBeside; ++d)
                    {
                        const int px = lx - (int) std::lround (uy * (float) (d * side));
                        const int py = ly + (int) std::lround (ux * (float) (d * side));
                        int ignoredX = 0, ignoredY = 0;
                        const bool hit = lines.strongestNear (px, py, 0, settings.lineContrast, ignoredX, ignoredY);

                        if (hit && ! inLine && runsAlone (lines, px, py, along, reach, settings.lineContrast / 2, true))
                        {
                            lay (px, py, along, (frame + 1 + more) % juce::jmax (1, sheet.getNumFrames()));
                            ++more;
                        }

                        inLine = hit;
                    }
                }
            }
    }
}
