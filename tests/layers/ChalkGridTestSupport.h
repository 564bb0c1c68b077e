#pragma once

#include "layers/chalk/ChalkEffectGrid.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "gpu/SpriteSheet.h"
#include <cmath>
#include <memory>
#include <vector>

// Small sheets and settings the chalk grid tests build their grids from.
namespace chalkgridtests
{
    inline constexpr double gridQuarterTurn = 1.5707963267948966;
    inline constexpr double gridHalfTurn = 2.0 * gridQuarterTurn;

    // A sheet of square frames of the given sides, laid side by side.
    inline std::unique_ptr<SpriteSheet> makeSheet (std::vector<std::pair<int, int>> frames)
    {
        SxPropertySet description;
        description.setInt ("count", (int) frames.size());
        int x = 0;

        for (size_t i = 0; i < frames.size(); ++i)
        {
            const juce::String k ((int) i + 1);
            description.setInt (k + "_x", x);
            description.setInt (k + "_y", 0);
            description.setInt (k + "_width", frames[i].first);
            description.setInt (k + "_height", frames[i].second);
            x += frames[i].first;
        }

        auto sheet = std::make_unique<SpriteSheet>();
        sheet->loadSpriteSheet (new SxImageRgbaBytes (juce::jmax (1, x), 64), description, 1.0f);
        return sheet;
    }

    // Where a sprite is centred, rounded to whole pixels (the builders centre on integers).
    inline std::pair<int, int> centreOf (const Sprite& sprite)
    {
        return { (int) std::lround (sprite.position[0] + sprite.size[0] * 0.5f),
                 (int) std::lround (sprite.position[1] + sprite.size[1] * 0.5f) };
    }

    // A 20 x 20 layer, one square 10-pixel frame, no variation: 2 x 2 steps,
    // so 3 x 3 cells (both bounds inclusive).
    inline chalkgrid::Settings smallSettings (int seed)
    {
        chalkgrid::Settings settings;
        settings.width = 20.0f;
        settings.height = 20.0f;
        settings.spriteSize = 10.0f;
        settings.pressure = 0.0f;
        settings.density = 1.0f;
        settings.variation = 0.0f;
        settings.seed = seed;
        return settings;
    }

    // smallSettings over the whole of a colour source of its own size.
    inline chalkgrid::Settings settingsOver (const SxImageRgbaBytes& colours, int seed)
    {
        auto settings = smallSettings (seed);
        settings.width = (float) colours.width;
        settings.height = (float) colours.height;
        settings.colours = { &colours, 1.0f };
        return settings;
    }
}

