#pragma once

#include "gpu/Sprite.h"
#include "foundation/PackedColor.h"
#include <functional>

class SpriteSheet;
class SxImageRgbaBytes;
class SxImageAlphaByte;
class HatchDirections;
class FlatAreaDirections;
class ThinLines;
class SmallFormField;

// The sprite grids of the chalk stroke engine. Every builder seeds the
// process-wide stroke generator, draws its random values in a fixed order
// (the order is part of the picture: a seed reproduces it), and ends with the
// shuffle of the list. Callers hold glLock, which also serialises the generator.
namespace chalkgrid
{
    // An index from a draw that may be exactly 1: min (int (r x n), n - 1).
    int pickIndex (float r, int n) noexcept;

    // The nearest integer, halves away from zero; limited to the int range.
    int roundSeed (float seed) noexcept;

    // The seed a layer places its strokes from: its stroke seed mixed with
    // what makes the layer a medium of its own (its kind and its look: the
    // stick's colour, the way it lays strokes). Two layers that share a
    // seed, as two styles rendered with one seed do, then lay their marks at
    // places of their own instead of at the same ones wherever their grids
    // happen to match. The same seed, kind and look give the same seed.
    // kind: a digest of the layer's class name.
    int placementSeed (int seed, uint64_t kind, uint32_t look) noexcept;

    // Colour lookups of the stroke image's positions in a colour source that
    // may have been brought to a smaller size (k = its width / the stroke
    // image's width).
    struct ColourSource
    {
        const SxImageRgbaBytes* image = nullptr;
        float k = 1.0f;

        // The source pixel for a stroke-image position: negative values give
        // 0, others are truncated and limited to the last column and row.
        void clampedPosition (int x, int y, int& cx, int& cy) const noexcept;
        PackedColor colourAt (int x, int y) const noexcept;
    };

    // Asks for the image rows the next sprites read before they read them:
    // sprites jitter up and down across a band of rows, which the processor's
    // own prefetch does not foresee.
    class RowPrefetcher
    {
    public:
        // Image rows are stroke-image rows times ratio; the first row asked
        // for will be stroke-image row first.
        RowPrefetcher (const SxImageRgbaBytes* image, float ratio, int first) noexcept;

        // Rows up to stroke-image row y, each once.
        void upTo (int y) noexcept;

    private:
        const SxImageRgbaBytes* image;
        float ratio;
        int next, lastRow = -1;
    };

    // Room for a grid's sprites in one block of memory: tens of thousands of
    // small allocations, and their frees in shuffled order, cost more than
    // building the grid. A sprite of the block deleted alone is ended without
    // being freed, as the block goes with its grid.
    class SpriteBlock
    {
    public:
        // Room for count sprites, and the list sized to count empty places.
        void allocate (SpriteList& sprites, size_t count);

        // Makes the sprite at index in the block; the caller hands it to the list.
        Sprite* make (size_t index);
        // ... as a copy of from.
        Sprite* make (size_t index, const Sprite& from);

        // Lets go of the list's sprites (those in the block without ending
        // each one) and then of the block.
        void release (SpriteList& sprites) noexcept;

    private:
        std::unique_ptr<unsigned char[]> memory;
    };

    // sqrt (0.241 R^2 + 0.691 G^2 + 0.068 B^2) / 255, limited to 0..1.
    float brightnessOf (PackedColor colour) noexcept;

    // The stroke-direction map and the ratios from stroke-image positions into it.
    struct DirectionMap
    {
        const SxImageRgbaBytes* image = nullptr;
        float mx = 1.0f, my = 1.0f;

        // The angle at the position limited to 0..W - 1 and 0..H - 1; 0 without a map.
        float angleAt (int x, int y, float width, float height) const noexcept;
    };

    struct GridSize
    {
        int cols = 1, rows = 1;
    };

    // cols = int (W / cellStep x m x density), rows likewise, each at least 1.
    // A layer smaller than a cell still gets one cell each way. Degenerate
    // steps (0, not finite) that would make the grid unbounded give no grid.
    bool computeGridSize (float width, float height, float cellStep, float m, float density, GridSize& size) noexcept;

    // A 64-bit digest of an image's size and pixels (for recognising a photo
    // seen before).
    uint64_t digestOf (const SxImageRgbaBytes& image);

    // Swaps entry i with entry int (rand x n) for i from 0 (step H).
    void shuffleSprites (SpriteList& sprites);

    // Two draws: the frame, then the size variation v. The sprite takes the
    // frame and its fitted size, the width times the length factor, both
    // times 1 + v.
    void drawFrameAndSize (const SpriteSheet& sheet, Sprite& sprite, float spriteSize, float lengthFactor,
                           float variation);

    // drawFrameAndSize with its two draws made beforehand.
    void setFrameAndSize (const SpriteSheet& sheet, Sprite& sprite, float spriteSize, float lengthFactor,
                          float variation, float frameDraw, float sizeDraw);

    using ColourJitter = std::function<void (PackedColor&)>;

    struct Settings
    {
        float width = 0.0f, height = 0.0f;   // W and H of the stroke image
        float spriteSize = 0.0f;             // Sz
        float pressure = 0.0f;               // P
        float density = 1.0f;
        float variation = 0.0f;              // mVariation
        float lengthFactor = 1.0f;
        int seed = 0;                        // n (seed)
        ColourSource colours;
        DirectionMap directions;
        ColourJitter jitter;                 // empty when strokeColorShift is 0
        const ThinLines* lines = nullptr;    // fill strokes: thin lines to carry through
        int lineContrast = 40;               // the levels a thin line stands out by
        // Thin lines drawn as a pencil draws a wire across a sky: each of a
        // row of parallel wires gets its own line, in longer, firmer strokes
        // that join along it; hatching leaves the wire to that line and
        // takes its tone, and whether the photo is flat, from beside it.
        bool pencilLines = false;
        // Fill and line strokes: the share of them turned a quarter further
        // where the colours across a stroke's length stay within a few levels.
        float flatCrossing = 0.0f;
        // How far (radians either way) each of those strokes turns on its
        // own, those along the map and, twice as far, those across it: two
        // sets of broad strokes exactly square to each other wove a plaid.
        float flatCrossingSpread = 0.0f;
        // Fill strokes: where set, they turn by its directions (even strokes
        // where the photo is flat) instead of the map's.
        const FlatAreaDirections* flatAreas = nullptr;
        // A stroke that would run across the edge of a form smaller than
        // itself (an eyelid, a nostril) is fitted to it: hatching lies along
        // the edge, as the map turns it, and a fill or hatch stroke that
        // still crosses it is laid in pieces the form's size
        // (splitAcrossSmallForms).
        bool fitsFeatures = false;
        // Where set, a fill or hatch stroke longer than the photo's forms
        // where it lies is laid as shorter, finer strokes that follow them
        // (layInSmallStrokes).
        const SmallFormField* smallForms = nullptr;
    };

    // What a builder hands back besides the sprites: the paper-grain offset.
    struct Grid
    {
        Grid() = default;
        Grid (Grid&&) = default;
        Grid& operator= (Grid&& other) noexcept;
        ~Grid() { clear(); }

        // Lets go of every sprite and the block they may live in.
        void clear();

        // Where the fill and detail grids' sprites live; declared before the
        // list so it outlives it.
        SpriteBlock block;

        SpriteList sprites;
        float offset[2] = { 0.0f, 0.0f };
    };

    // Fill strokes: one sprite per cell over (rows + 1) x (cols + 1) cells,
    // turned along the direction map, coloured from the colour source; with
    // thin lines, a thin stroke along each line near a cell, drawn last.
    Grid buildFillGrid (const SpriteSheet& sheet, const Settings& settings);

    // Detail strokes: as fill with the edge mask as opacity; the paper offset
    // is drawn before seeding, from the generator's previous sequence.
    // mediaColour, when set, colours every sprite (effectStyleType 1);
    // darkOpacity makes darker parts of the photo give stronger strokes,
    // lightOpacity lighter parts (a light stick draws the lit side of an edge).
    struct DetailSettings
    {
        const SxImageAlphaByte* edges = nullptr;    // the colour source's size
        bool useMediaColour = false;
        PackedColor mediaColour = 255;
        bool darkOpacity = false;
        bool lightOpacity = false;
        // Strokes fainter than this are thinned out and the rest drawn at it,
        // so that as much lead lies on the paper from far fewer strokes
        // (0: every stroke at its own opacity).
        float opacityFloor = 0.0f;
    };
    Grid buildDetailGrid (const SpriteSheet& sheet, const Settings& settings, const DetailSettings& detail);

    // Hatching over a grid spaced by 3 cells (2.5 for shade style 2), each
    // stroke anywhere in its cell. Shade style 0 crosses it in layers of
    // their own, each on its own shifted lattice and at its own turn from the
    // first (never a stamped cross), the second in the half tones and darks
    // (in the photo's colours also where the photo is flat, to cover the
    // paper), a tonal stick's third in the deepest darks. The strokes run along the hatch
    // directions where a field is given (the shade direction where it is
    // not). Tonal hatching, of a dark medium on light paper, leaves light
    // parts of the photo bare: fewer strokes the lighter the colour under
    // them. A light stick on dark paper is the other way round: it marks the
    // lights and leaves the darks to the paper. With thin lines, a thin
    // stroke along each line near a cell, drawn last.
    struct HatchSettings
    {
        int shadeStyle = 0;
        float shadeDirection = 0.0f;
        const HatchDirections* directions = nullptr;
        bool tonal = false;
        // A light stick, or colours that build up the lights over a toned
        // paper (chalk): the further layers go where the colour is light.
        bool lightStick = false;
        // A tonal stick's crossed hatching where the photo has no form about
        // a stroke (flat, or shading gently with no edge): at least this share
        // of the first layer's tone is laid by the crossing layer instead, in
        // the same patches, and a flat area's light tone is laid all but its
        // lightest (0: the layers by the tone alone, a flat light tone mostly
        // left to the paper).
        float flatCrossing = 0.0f;
        // Each stroke drawn this much longer and narrower than its stamp, the
        // cells widened to lay the same ink (1 and 1: as the stamps stand).
        float strokeLength = 1.0f, strokeWidth = 1.0f;
    };
    Grid buildHatchGrid (const SpriteSheet& sheet, const Settings& settings, const HatchSettings& hatch);
}
