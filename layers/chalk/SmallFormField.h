#pragma once

#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/PlaneReader.h"
#include <cmath>
#include <vector>

// How long a stroke may be where it is laid, and which way it then runs. A
// stroke lies well where, laid the right way, it crosses little change in
// the photo: over a flat area, or along one edge. Where the photo's forms
// are smaller than the stroke (the eyes, nose and mouth of a small face,
// the letters on a shirt) every way across it crosses them, and a hand
// draws them in shorter, finer strokes that follow them.
//
// The field measures, over a stroke's reach, the least change a stroke
// crosses in its best direction: the smaller eigenvalue of the structure
// tensor of the brightness (each gradient weighted by its own length, so
// that a value reads as levels crossed per pixel, however soft the edges),
// times the stroke's length. It does so for the full stroke and for
// shorter ones down to a third, keeps the longest that crosses less than a
// few levels and, for it, the direction that crosses least.
class SmallFormField
{
public:
    // colours: the colour source the strokes sample; strokeLength: the
    // grid's stroke length in stroke-image pixels.
    SmallFormField (const chalkgrid::ColourSource& colours, float strokeLength);

    // Whether the photo has no form smaller than a stroke anywhere.
    bool isEmpty() const noexcept { return ! anySmall; }

    // The share of the stroke's length that fits the forms at a
    // stroke-image position: 1 where a full stroke does, down to shortest.
    float fitAt (int x, int y) const noexcept;

    // Reads smallness (fitAt) at every pixel of a stroke image of
    // width x height, the field's cell of each row and column found once:
    // for a pass over every pixel. A stroke image larger than the colour
    // source (a full-size picture) reads it blended between the cells,
    // where read as fitAt reads it each cell showed as a square.
    class Reader
    {
    public:
        float smallnessAt (int x, int y) const noexcept { return smallness (fits.at (x, y)); }

    private:
        friend class SmallFormField;
        PlaneReader fits;
    };

    Reader readerFor (int width, int height) const;

    // The direction (radians, as the stroke-direction map's: strokes turn
    // by it plus a quarter turn) that crosses the forms least there.
    float angleAt (int x, int y) const noexcept;

    // How many times a stroke's area is laid again, in more strokes, where
    // the forms are smallest: the most over a few small forms (a face), less
    // where they fill the picture (fur, foliage, a crowd), so that the
    // strokes added stay a bounded share of the picture's however busy it is.
    float extraStrokes() const noexcept { return extra; }

    // The shortest share a stroke is brought to.
    static constexpr float shortest = 0.34f;

    // How small the forms are for a fit: 0 where a full stroke fits, 1 at
    // the shortest.
    static float smallness (float fit) noexcept { return (1.0f - fit) / (1.0f - shortest); }

    // The share of a stroke's width a stroke shortened to a fit is laid
    // with: finer, but less so than shorter (a hair-thin mark shows no
    // colour), and broader the smaller the forms, as paper showing between
    // narrow marks over a small face reads as edges of its own and buries
    // the features' edges.
    static float widthShare (float fit) noexcept { return std::sqrt (fit) * (1.0f + 2.0f * smallness (fit)); }

private:
    chalkgrid::ColourSource colours;
    int planeWidth = 0, planeHeight = 0;
    // Colour-source pixels a plane pixel covers, each way.
    int cell = 1;
    bool anySmall = false;
    float extra = 0.0f;
    std::vector<float> fit, angle;

    size_t indexOf (int x, int y) const noexcept;
};
