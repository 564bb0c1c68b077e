// The painted edge's charcoal strokes: the blurred edge mask is redrawn as
// strokes, each as light as the mask under it, so the edge looks brushed.
#include "layers/paper/CanvasEffectV2.h"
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

    // The mask's strokes lie dozens deep: where only white strokes reach, the
    // stack of them leaves the mask white (a pixel in a few thousand stops a
    // level short), and where only black ones reach, or none, black. Only the
    // strokes that reach a cell where both kinds meet are drawn; the cells
    // only white ones reach are filled white after.
    class EdgeCells
    {
    public:
        static constexpr int side = 8;

        EdgeCells (int w, int h)
            : width (w), height (h), columns ((w + side - 1) / side), rows ((h + side - 1) / side),
              marks ((size_t) columns * (size_t) rows, 0)
        {
        }

        // The strokes that can change the mask, in their order.
        SpriteList strokesThatShow (SpriteList& sprites)
        {
            for (const auto& s : sprites)
            {
                const auto grey = packed::red (s->color);
                const auto mark = (uint8_t) ((grey != 0 ? notBlack : 0) | (grey != 255 ? notWhite : 0));
                forReach (*s, [mark] (uint8_t& m) { m |= mark; return true; });
            }

            SpriteList shown;
            shown.reserve (sprites.size());

            for (auto& s : sprites)
            {
                bool mixed = false;
                forReach (*s, [&mixed] (const uint8_t& m) { mixed = m == (notBlack | notWhite); return ! mixed; });

                if (mixed)
                    shown.push_back (std::move (s));
            }

            return shown;
        }

        void fillWhiteCells (SxImageAlphaByte& mask) const
        {
            for (int cy = 0; cy < rows; ++cy)
                for (int cx = 0; cx < columns; ++cx)
                    if (marks[(size_t) cy * (size_t) columns + (size_t) cx] == notBlack)
                        for (int y = cy * side; y < juce::jmin (height, (cy + 1) * side); ++y)
                            std::memset (mask.getRow (y) + cx * side, 255, (size_t) (juce::jmin (width, (cx + 1) * side) - cx * side));
        }

    private:
        enum : uint8_t { notBlack = 1, notWhite = 2 };

        int width, height, columns, rows;
        std::vector<uint8_t> marks;

        // Every cell the stroke's turned quad may cover, with the renderer's
        // margin for rounding; a stroke of no measurable place reaches all.
        template <typename Visit>
        void forReach (const Sprite& s, Visit&& visit)
        {
            const float w = s.size[0], h = s.size[1];
            const float cx = s.position[0] + w * 0.5f, cy = s.position[1] + h * 0.5f;
            const float c = std::abs (std::cos (s.rotation)), n = std::abs (std::sin (s.rotation));
            const float ex = 0.5f * (w * c + h * n) + 2.0f, ey = 0.5f * (w * n + h * c) + 2.0f;
            const bool measurable = std::isfinite (cx - ex) && std::isfinite (cy - ey) && std::isfinite (cx + ex) && std::isfinite (cy + ey);

            auto cell = [] (float p, int count) { return juce::jlimit (0, count - 1, (int) std::floor (p / (float) side)); };
            const int c0 = measurable ? cell (cx - ex, columns) : 0, c1 = measurable ? cell (cx + ex, columns) : columns - 1;
            const int r0 = measurable ? cell (cy - ey, rows) : 0, r1 = measurable ? cell (cy + ey, rows) : rows - 1;

            for (int y = r0; y <= r1; ++y)
                for (int x = c0; x <= c1; ++x)
                    if (! visit (marks[(size_t) y * (size_t) columns + (size_t) x]))
                        return;
        }
    };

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

void CanvasEffectV2::drawEdgeStrokes (const LayerRenderContext& context, float strokeSize, float strokeDirection)
{
    auto& mask = *edgeMask;
    const auto sheet = loadEdgeBrushes();

    if (sheet == nullptr || sheet->getNumFrames() == 0 || sheet->atlas == nullptr)
        return;

    const float v = (strokeSize * 25.0f + 15.0f) * context.renderScale * 1.15f;
    // Strokes under a pixel would only multiply the count without showing.
    const float w = juce::jmax (1.0f, sheet->getSmallestFittedDimension (v, v));

    if (! (v > 0.0f) || ! std::isfinite (w))
        return;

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
            const float width = size.x * (p + 0.75f) * grow;
            const float height = size.y * (q + 0.75f) * grow;

            const int x = (int) ((float) (int) ((float) c * cellWidth) + (a * v - v * 0.5f));
            const int y = (int) (b * v - v * 0.5f + (float) (int) ((float) r * cellHeight));

            auto sprite = std::make_unique<Sprite>();
            sprite->setFrame (*sheet, frame);
            sprite->setSize (width, height);
            sprite->setPosition ((float) x - width * 0.5f, (float) y - height * 0.5f);
            sprite->setTextureStrength (nextSystemRandom() * 0.65f + 0.65f);
            sprite->setOpacity (1.0f);

            const auto m = mask.getRow (juce::jlimit (0, mask.height - 1, y))[juce::jlimit (0, mask.width - 1, x)];
            sprite->setColor (packed::make (255, m, m, m));
            sprite->setRotation (rotation);
            sprites.push_back (std::move (sprite));
        }
    }

    const int count = (int) sprites.size();

    for (int i = 0; i < count; ++i)
        std::swap (sprites[(size_t) i], sprites[(size_t) pickIndex (nextStrokeRandom(), count)]);

    EdgeCells cells (mask.width, mask.height);
    const auto shown = cells.strokesThatShow (sprites);

    SxImageRgbaBytes strokes (mask.width, mask.height);

    if (! strokes.hasPixels())
        return;

    strokes.fill (packed::make (255, 0, 0, 0));

    const auto* paper = loadPaperGrainCached ("Charcoal_Uneven_t");
    SpriteRendererVBOTextured renderer (sheet.get(), paper, context.renderScale * 0.25f);
    renderer.renderSprites (strokes, shown, true, &strokes, true, 0.0f, 1.0f, true);

    // The strokes' grey becomes the mask.
    const SxImageAlphaByte grey (strokes);

    if (grey.hasPixels())
        std::memcpy (mask.pixels, grey.pixels, mask.getNumBytes());

    cells.fillWhiteCells (mask);
}
