#pragma once

#include "layers/chalk/ChalkEffectGrid.h"

class SxImageAlphaByte;
class SmallFormField;

// The conte layer's shade-area mask and its two stroke grids. Every stroke
// has one colour; the mask decides where and how strongly it shows. The
// builders seed the process-wide stroke generator, draw from it in a fixed
// order and end with the shuffle of the list. Callers hold glLock.
namespace contegrid
{
    // The tone band of the photo as an 8-bit mask of the colour source's
    // size: 255 where (R + G + B) / 3 lies in the band (Shadows 0..74, Mid
    // 100..154, Highlights 175..254), blurred by the radius, then lifted
    // (m + (255 - m) x m / 255) so that the band reads strongly. The band's
    // inner edges fade in over toneSoftness grey levels either side (0: a
    // sharp edge), so that a smooth gradient (a sky) passes into the band
    // gradually instead of being cut along one grey level; pure white stays
    // outside the highlights.
    SxImageAlphaByte* buildShadeAreaMask (const SxImageRgbaBytes& colours, int shadeArea, float blurRadius,
                                          float toneSoftness = 0.0f);

    // How far into its band's far end the photo's tone lies, as an 8-bit
    // image of the colour source's size: 255 from a quarter of the way into
    // the shadows band to black (a dark sky), fading to 0 at its top edge;
    // likewise towards white for the highlights; 0 throughout the
    // mid-tones. Blurred by the radius, as the band's mask is.
    SxImageAlphaByte* buildBandDepth (const SxImageRgbaBytes& colours, int shadeArea, float blurRadius);

    // The tone softness of the band's edges for a Blend setting, in grey levels.
    float bandToneSoftness (float blendArea) noexcept;

    struct Settings
    {
        float width = 0.0f, height = 0.0f;  // the stroke image's size
        float strokeSize = 0.0f;            // B
        float pressure = 0.0f;              // P
        float density = 1.0f;               // g
        float variation = 0.0f;             // mVariation
        float lengthFactor = 1.0f;
        int seed = 0;                       // n (seed)
        PackedColor colour = 255;

        // The mask and the colour source share one size; stroke-image
        // positions map into them by the ratio q.
        const SxImageAlphaByte* mask = nullptr;
        const SxImageRgbaBytes* colours = nullptr;
        float ratio = 1.0f;
        // Scumble: the band's depth (buildBandDepth), the mask's size; null
        // reads as none.
        const SxImageAlphaByte* depth = nullptr;
        // Fill: the band as fineMask (the mask's size, blurred over a pixel
        // or two) holds its strokes' build-up, and where the forms are
        // smaller than a stroke (smallForms, null: nowhere) their shape.
        const SxImageAlphaByte* fineMask = nullptr;
        const SmallFormField* smallForms = nullptr;
    };

    // Opacity at a stroke-image position: the mask byte under it / 255,
    // and where it is not 0, moved towards 1 as far as the forms there are
    // small (the strokes then keep to the fine band: keepToFineBand).
    float maskOpacity (const Settings& settings, int x, int y) noexcept;

    // Where the forms are smaller than a stroke, the strokes keep to the
    // band's own shape: their alpha is multiplied by the fine mask, read
    // between its pixels, as far as the forms there are small. A stroke laid
    // across a small face's features otherwise drew its eyes, mouth and the
    // cheek between them as one dark patch. Everywhere the strokes' alpha is
    // held to 1.5 times the photo's depth in the band (the fine mask before
    // its lift) or to 1 less the broad mask, whichever is more: strokes laid
    // over one another built up to the stick's full dark wherever the broad
    // band reached, and a larger face's glasses, mouth, cheek folds and the
    // shaded skin between them ran into one dark smear; the band's soft edge
    // outside it, where the broad mask fades, keeps its strokes.
    void keepToFineBand (SxImageRgbaBytes& strokes, const Settings& settings);

    // Fill: one stroke per cell over (rows + 1) x (cols + 1) cells, turned
    // along the direction map, brightness option from the colour source.
    chalkgrid::Grid buildFillGrid (const SpriteSheet& sheet, const Settings& settings,
                                   const chalkgrid::DirectionMap& directions);

    // Crosshatch (two strokes a cell, each anywhere in it, crossing at 70
    // degrees), Hatch (one anywhere in its cell), Scribble (the angle spread
    // over half a turn) and Scumble (over a quarter turn).
    chalkgrid::Grid buildHatchGrid (const SpriteSheet& sheet, const Settings& settings,
                                    int shadeStyle, float shadeDirection);
}
