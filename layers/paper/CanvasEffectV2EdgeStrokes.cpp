// The painted edge's charcoal strokes: the blurred edge mask is redrawn as
// strokes, each as light as the mask under it, so the edge looks brushed.
#include "layers/paper/CanvasEffectV2.h"
#include "layers/paper/EdgeStrokeCells.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "platform/PaperGrainTiling.h"
#include "platform/SxResourcePack.h"
#include "foundation/SxText.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteRendererVBOTextured.h"
#include "gpu/SpriteSheet.h"
#include <cmath>
#include <memory>

namespace
{
    // The stroke generator may give exactly 1; that picks the last entry.
    int pickIndex (float draw, int count) noexcept
    {
        return juce::jlimit (0, count - 1, (int) (draw * (float) count));
    }

    // Loads the charcoal brush atlas with its frame description, or returns null when either is
    // missing. The description is read after the atlas has loaded, so a failure there has to
    // release the atlas by hand: no sheet exists yet to pass it to.
    std::unique_ptr<SpriteSheet> loadEdgeBrushes()
    {
        auto* atlas = loadResourceRgba ("Charcoal", "charcoal_brushes");
        juce::MemoryBlock description;

        if (atlas == nullptr || ! readResourceData ("Charcoal", "Charcoal_brushes_atlas", description))
        {
            if (atlas != nullptr)
                atlas->release();

            return nullptr;
        }

        auto sheet = std::make_unique<SpriteSheet>();
        sheet->loadSpriteSheet (atlas, stringFromUntrustedUTF8 (description), 1.0f);
        return sheet;
    }
}

// Rewrites edgeMask in place, so the mask must already exist. Each early return leaves it as it
// was, and the edge then stays soft instead of brushed.
void CanvasEffectV2::drawEdgeStrokes (const LayerRenderContext& context, float strokeSize, float strokeDirection)
{
    auto& mask = *edgeMask;
    const auto sheet = loadEdgeBrushes();

    if (sheet == nullptr || sheet->getNumFrames() == 0 || sheet->atlas == nullptr)
        return;

    // The nominal stroke size in pixels. With strokeSize 0.75 at renderScale 1 it is (18.75 + 15)
    // * 1.15, about 38.8.
    const float v = (strokeSize * 25.0f + 15.0f) * context.renderScale * 1.15f;
    // Strokes under a pixel would only multiply the count without showing.
    const float w = juce::jmax (1.0f, sheet->getSmallestFittedDimension (v, v));

    // Written as a negated test so that a NaN size fails too; the int casts below need finite
    // values.
    if (! (v > 0.0f) || ! std::isfinite (w))
        return;

    // Cells are narrower than a stroke, so neighbours overlap: a mask 1000 wide with w = 20 gives
    // 50 * 1.45 * 0.95 = 68.9, cut to 68 columns.
    const int columns = (int) ((float) mask.width / w * 1.45f * 0.95f);
    const int rows = (int) ((float) mask.height / w * 1.45f * 0.95f);

    if (columns < 1 || rows < 1)
        return;

    const float cellWidth = (float) mask.width / (float) columns;
    const float cellHeight = (float) mask.height / (float) rows;
    const int frameCount = sheet->getNumFrames();
    const float rotation = strokeDirection + juce::MathConstants<float>::halfPi;

    SpriteList sprites;
    sprites.reserve ((size_t) (rows + 1) * (size_t) (columns + 2));

    // Both loops run past the grid, so strokes are also centred around the right and bottom
    // borders and cover them.
    for (int r = 0; r <= rows; ++r)
    {
        for (int c = 0; c <= columns + 1; ++c)
        {
            const float a = nextStrokeRandom();
            const float b = nextStrokeRandom();
            const float k = nextStrokeRandom();
            const float p = nextStrokeRandom();
            const float q = nextStrokeRandom();
            const float l = nextStrokeRandom();

            const int frame = pickIndex (k, frameCount);
            auto size = sheet->fitSizeToFrame (frame, v, v);
            const float grow = l * 0.1f + 1.0f;
            // Width and height vary separately, each from 0.75 to 1.75 times the fitted size,
            // before a shared growth of up to a tenth.
            const float width = size.x * (p + 0.75f) * grow;
            const float height = size.y * (q + 0.75f) * grow;

            // Moves the centre by up to half of v either way: with v = 40, a = 0.25 shifts it by
            // -10.
            const int x = (int) ((float) (int) ((float) c * cellWidth) + (a * v - v * 0.5f));
            const int y = (int) (b * v - v * 0.5f + (float) (int) ((float) r * cellHeight));

            auto sprite = std::make_unique<Sprite>();
            sprite->setFrame (*sheet, frame);
            sprite->setSize (width, height);
            sprite->setPosition ((float) x - width * 0.5f, (float) y - height * 0.5f);
            sprite->setTextureStrength (nextSystemRandom() * 0.65f + 0.65f);
            sprite->setOpacity (1.0f);

            // Jitter and the extra cells can put the centre outside the mask; clamping takes the
            // nearest border pixel instead of reading out of bounds.
            const auto m = mask.getRow (juce::jlimit (0, mask.height - 1, y))[juce::jlimit (0, mask.width - 1, x)];
            sprite->setColor (packed::make (255, m, m, m));
            sprite->setRotation (rotation);
            sprites.push_back (std::move (sprite));
        }
    }

    const int count = (int) sprites.size();

    // Mixes the drawing order; otherwise strokes would overlap row by row, in a visible pattern.
    for (int i = 0; i < count; ++i)
        std::swap (sprites[(size_t) i], sprites[(size_t) pickIndex (nextStrokeRandom(), count)]);

    EdgeStrokeCells cells (mask.width, mask.height);
    const auto shown = cells.strokesThatShow (sprites);

    SxImageRgbaBytes strokes (mask.width, mask.height);

    if (! strokes.hasPixels())
        return;

    // Where no stroke lands, the new mask is black.
    strokes.fill (packed::make (255, 0, 0, 0));

    const auto* paper = loadPaperGrainCached ("Charcoal_Uneven_t");
    SpriteRendererVBOTextured renderer (sheet.get(), paper, context.renderScale * 0.25f);
    renderer.renderSprites (strokes, shown, true, &strokes, true, 0.0f, 1.0f, true);

    // The strokes' grey becomes the mask.
    const SxImageAlphaByte grey (strokes);

    // The sizes agree because strokes was created with the mask's width and height.
    if (grey.hasPixels())
        std::memcpy (mask.pixels, grey.pixels, mask.getNumBytes());

    // Has to follow the copy, which would overwrite the filled cells.
    cells.fillWhiteCells (mask);
}
