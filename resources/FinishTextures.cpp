/*
 * Paints overlays, drawing edges and canvas papers from layered noise. Each of the three painters
 * picks a row of its constant style table by an index that starts at 1, seeds its noise from a
 * fixed name plus that index, fills whole planes of noise and then combines them pixel by pixel.
 * Values may leave 0..1 while the layers add up and are clamped at the end. No state is kept
 * between calls, so pictures can be drawn in any order. Changing a seed name, a multiplier or a
 * table row changes the picture that belongs to an index.
 */
#include "FinishTextures.h"
#include "TileNoise.h"

namespace gen
{
    namespace
    {

        // Adds one offset to the whole plane, then clamps. With a mean of 0.53 and a target of 0.5
        // the shift is -0.03, so 0.40 becomes 0.37 and 0.02 is cut to 0. Where values are cut, the
        // final mean can miss the target slightly.
        void centreOn (Plane& p, float target)
        {
            const float shift = target - mean (p);
            for (auto& x : p.v)
                x = clamp01 (x + shift);
        }

        // One row of settings for drawOverlay. The amplitudes are added around mid grey on a 0..1
        // scale, so a light of 0.20 scales the mottling to a fifth of full range.
        struct OverlayStyle
        {
            // Lattice cells across the picture and number of noise layers: fewer cells give larger
            // patches.
            int cells, octaves;
            float gain, light, colour;     // amplitude of the light mottling and of the colour drift
            float warmth;                  // red-yellow against blue
            float stretch, angle;          // streaked light
            float bloom;                   // watercolour-like rims around light patches
            float speckle;
        };

        // Chosen by position, so moving a row changes which numbered overlay has that look. A zero
        // bloom or speckle switches that effect off, and a stretch of 1 leaves the mottling even
        // in both directions.
        const OverlayStyle overlayStyles[overlayCount] = {
            { 3, 5, 0.55f, 0.20f, 0.06f,  0.00f, 1.0f, 0.0f, 0.0f, 0.00f },
            { 2, 5, 0.60f, 0.16f, 0.05f,  0.02f, 1.0f, 0.0f, 0.9f, 0.00f },
            { 7, 4, 0.55f, 0.14f, 0.05f,  0.00f, 1.0f, 0.0f, 0.0f, 0.04f },
            { 3, 4, 0.50f, 0.18f, 0.04f,  0.01f, 4.0f, 0.5f, 0.0f, 0.00f },
            { 2, 5, 0.55f, 0.17f, 0.05f,  0.06f, 1.0f, 0.0f, 0.3f, 0.00f },
            { 3, 5, 0.55f, 0.17f, 0.05f, -0.06f, 1.0f, 0.0f, 0.3f, 0.00f },
            { 4, 5, 0.60f, 0.15f, 0.06f,  0.03f, 1.0f, 0.0f, 0.0f, 0.10f },
            { 2, 6, 0.65f, 0.26f, 0.07f,  0.00f, 1.0f, 0.0f, 0.5f, 0.00f },
        };
    }

    // Resizes the three channels separately with the same target size, so they stay aligned.
    ColourPlane resizeColour (const ColourPlane& c, int width, int height)
    {
        ColourPlane out;
        out.r = resizeArea (c.r, width, height);
        out.g = resizeArea (c.g, width, height);
        out.b = resizeArea (c.b, width, height);
        return out;
    }

    // Builds a light field, adds two independent colour drifts and centres each channel on mid
    // grey. The index must be at least 1. Beyond the table it wraps to an earlier style but keeps
    // its own seed: 9 uses the first row, yet draws different noise from 1.
    ColourPlane drawOverlay (int index)
    {
        const auto& s = overlayStyles[(index - 1) % overlayCount];
        const int n = overlaySize;
        TileNoise noise (seedFromName ("Artistic_Overlay") + (uint64_t) index * 31u);
        ColourPlane c (n, n);
        // Streaked variants use a lattice stretched along x.
        const int cellsX = std::max (1, (int) ((float) s.cells / s.stretch));
        const Plane lightField = fbmPlane (noise, n, n, cellsX, s.cells, s.octaves, s.gain);
        // Without speckle a zero-filled plane stands in, so the loop can read it for every style
        // without a test.
        const Plane speckField = s.speckle > 0 ? fbmPlane (noise, n, n, 180, 180, 2, 0.5f, 0.3f, 0.8f) : Plane (n, n);
        // The drifts use one cell more than the light field, so colour patches do not line up with
        // the light patches.
        const Plane drift1 = fbmPlane (noise, n, n, s.cells + 1, s.cells + 1, 4, 0.5f, 0.5f, 0.25f);
        const Plane drift2 = fbmPlane (noise, n, n, s.cells + 1, s.cells + 1, 4, 0.5f, 0.75f, 0.6f);

        for (size_t i = 0; i < lightField.v.size(); ++i)
        {
            float light = lightField.v[i];

            if (s.bloom > 0)
            {
                // Pigment gathers at the rim of each pale pool, as in a watercolour wash.
                const float contour = std::abs (std::sin (light * 5.0f));
                // The contour is 0 where light * 5 is a multiple of pi, for instance at light 0 or
                // about 0.63, and rim peaks at 1 there.
                const float rim = (1.0f - contour) * (1.0f - contour);
                // Cubing the squared rim makes a sixth power, which keeps the line thin: at
                // contour 0.5 only 1/64 is left. With bloom 0.9 the mottling is scaled by 0.64 and
                // a full rim darkens it by 0.315.
                light = light * (1.0f - 0.4f * s.bloom) - s.bloom * 0.35f * rim * rim * rim;
            }

            light += s.speckle * speckField.v[i];

            const float l = 0.5f + s.light * light;
            c.r.v[i] = l + s.colour * drift1.v[i] + s.warmth;
            // Green takes the difference of the two drifts, so the first trades red against green
            // and the second green against blue. The hue wanders while the brightness changes
            // less.
            c.g.v[i] = l + s.colour * (drift2.v[i] - drift1.v[i]) * 0.6f + s.warmth * 0.4f;
            c.b.v[i] = l - s.colour * drift2.v[i] - s.warmth;
        }

        // Neutral on average: the overlay blend leaves mid grey unchanged.
        centreOn (c.r, 0.5f);
        centreOn (c.g, 0.5f);
        centreOn (c.b, 0.5f);
        return c;
    }

    namespace
    {
        // Settings for drawEdge. Lengths are fractions of the side, so a style keeps its
        // proportions at any picture size.
        struct EdgeStyle
        {
            float inset;          // fraction of the side
            float roundness;      // 0 rectangle .. 1 ellipse
            float bigWave;        // large deformation, fraction of the side
            float ragged;         // fractal border, fraction of the side
            int raggedCells;
            // The fade runs this far to both sides of the border line, so 0.04 at 1024 pixels is
            // about 41 pixels inwards and 41 outwards.
            float transition;     // width of the painted border, fraction of the side
            float streaks;        // dry-brush streaks along the border
            float tufts;          // torn fibres reaching out
            float hatch;          // hatched border
        };

        const EdgeStyle edgeStyles[edgeCount] = {
            { 0.10f, 0.0f, 0.015f, 0.020f, 10, 0.040f, 1.0f, 0.0f, 0.0f },   // dry brush
            { 0.05f, 0.0f, 0.006f, 0.010f, 48, 0.006f, 0.0f, 1.0f, 0.0f },   // deckled
            { 0.07f, 1.0f, 0.030f, 0.025f, 8,  0.080f, 0.5f, 0.0f, 0.0f },   // ragged oval
            { 0.09f, 0.3f, 0.020f, 0.015f, 16, 0.060f, 0.2f, 0.0f, 0.0f },   // rubbed charcoal
            { 0.08f, 0.0f, 0.045f, 0.020f, 12, 0.012f, 0.0f, 0.6f, 0.0f },   // torn with big bites
            { 0.10f, 0.1f, 0.015f, 0.012f, 12, 0.070f, 0.0f, 0.0f, 1.0f },   // hatched
        };
    }

    // Computes a signed distance d for each pixel, positive inside the border, disturbs it with
    // noise and turns it into a mask: 1 where the drawing shows, 0 outside. Hatching and paper
    // tooth are applied to the mask afterwards. The index must be at least 1 and wraps past the
    // table.
    Plane drawEdge (int index, int size)
    {
        const auto& s = edgeStyles[(index - 1) % edgeCount];
        const int n = size;
        TileNoise noise (seedFromName ("Edges") + (uint64_t) index * 97u);
        Plane p (n, n);
        const Plane wave = fbmPlane (noise, n, n, 3, 3, 2);
        const Plane ragged = fbmPlane (noise, n, n, s.raggedCells, s.raggedCells, 4, 0.6f, 0.3f, 0.7f);
        // Six cells one way and 160 the other make long thin streaks. Both directions are
        // prepared, because each pixel picks the one that follows its nearest side.
        const Plane streakAlongX = fbmPlane (noise, n, n, 6, 160, 2, 0.5f, 0.0f, 0.5f);
        const Plane streakAlongY = fbmPlane (noise, n, n, 160, 6, 2, 0.5f, 0.5f, 0.0f);
        const Plane fibreAlongX = s.tufts > 0 ? fbmPlane (noise, n, n, 220, 30, 2) : Plane (n, n);
        const Plane fibreAlongY = s.tufts > 0 ? fbmPlane (noise, n, n, 30, 220, 2) : Plane (n, n);
        const Plane hatchWander = fbmPlane (noise, n, n, 8, 8, 2);
        const Plane tooth = fbmPlane (noise, n, n, 200, 200, 2, 0.5f, 0.9f, 0.1f);

        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                // Half a pixel is added to sample pixel centres, which keeps the undisturbed shape
                // symmetric about 0.5.
                const float u = ((float) x + 0.5f) / (float) n, v = ((float) y + 0.5f) / (float) n;
                // Distance inside the inset border (a rectangle blended towards an ellipse), in fractions of the side.
                const float dx = std::abs (u - 0.5f), dy = std::abs (v - 0.5f);
                // With an inset of 0.10 this is 0.4, so the rectangle's distance is 0.4 at the
                // centre, 0 on the border and about -0.1 at the picture's rim.
                const float half = 0.5f - s.inset;
                const float rect = half - std::max (dx, dy);
                // The factor 1.15 draws the curve in: for an inset of 0.07 the zero line lies at
                // radius 0.43 / 1.15, about 0.37 of the side.
                const float ellipse = half - std::sqrt (dx * dx + dy * dy) * (1.0f + 0.15f);
                const float dist = lerp (rect, ellipse, s.roundness);

                const bool alongX = dy > dx;   // near the top or bottom the border runs along x
                // Noise is added to the distance, not to the coordinates: a positive value moves
                // the border outwards, a negative one bites into the drawing.
                float d = dist + s.bigWave * wave.at (x, y) + s.ragged * ragged.at (x, y);

                // The streaks scale with the transition, so they stay in proportion to the fade: a
                // strength of 1 with a transition of 0.04 gives an amplitude of 0.036.
                if (s.streaks > 0)
                    d += s.streaks * s.transition * 0.9f * (alongX ? streakAlongX.at (x, y) : streakAlongY.at (x, y));

                // Negative noise is dropped, so the fibres can extend the sheet but not cut into
                // it.
                if (s.tufts > 0)
                    d += s.tufts * 0.006f * std::max (0.0f, alongX ? fibreAlongX.at (x, y) : fibreAlongY.at (x, y));

                // Gives 0 at -transition, 0.5 on the border line and 1 at +transition.
                float m = smoothstep (-s.transition, s.transition, d);

                if (s.hatch > 0)
                {
                    // Hatch strokes carry the drawing out into the border, each
                    // drawn on its own: uneven spacing, width and reach, broken
                    // where the hand lifted.
                    const float lanePos = (u + v) * 70.0f + 0.8f * hatchWander.at (x, y);
                    // Lanes are diagonal bands of constant u + v, about 140 across the picture.
                    // The fraction above this floor is the position inside the lane.
                    const float laneFloor = std::floor (lanePos);
                    // The wander can push lanePos below zero near the top left corner. Going
                    // through a signed integer keeps the conversion defined, as a negative float
                    // has no valid direct conversion to unsigned.
                    const auto lane = (uint32_t) (int32_t) laneFloor;
                    // Takes 16 hash bits as a value from 0 to just under 1. It depends on the lane
                    // and the salt alone, so all pixels of a stroke agree on its shape.
                    auto laneValue = [&] (uint32_t salt) { return (float) (noise.hash ((int32_t) lane, 17, salt) & 0xffff) / 65536.0f; };
                    const float centre = 0.3f + 0.4f * laneValue (1);
                    const float halfWidth = 0.12f + 0.22f * laneValue (2);
                    // Multiplied by the transition below, from 0.5 to almost 1.6 times: at 0.07 a
                    // stroke can start up to about 0.11 of the side outside the border line.
                    const float reach = 0.5f + 1.1f * laneValue (3);
                    const float across = std::abs (lanePos - laneFloor - centre);
                    // u - v runs along the stroke. Noise under 0.3 leaves a gap and over 0.45 a
                    // full line, and the seed differs per lane so that gaps in neighbouring
                    // strokes do not line up.
                    const float dash = smoothstep (0.3f, 0.45f, valueNoise1D (seedFromName ("Edges") + lane * 131u, (u - v) * 18.0f, 1 << 20));
                    // Peaks at the border line, fading outwards over the reach and inwards over
                    // the transition, where the mask itself takes over.
                    const float band = smoothstep (-reach * s.transition, 0.0f, d) * (1.0f - smoothstep (0.0f, s.transition, d));
                    // Taking the larger value lets strokes add to the mask without darkening what
                    // is already drawn.
                    m = std::max (m, band * dash * (1.0f - smoothstep (halfWidth * 0.6f, halfWidth, across)));
                }

                // The border is drawn with a dry medium, so the paper's tooth breaks it.
                const float edgeBand = 4.0f * m * (1.0f - m);
                // The band factor is 1 at m = 0.5 and 0 at m = 0 or 1, so the tooth leaves the
                // clear middle and the bare outside untouched. A tooth of 1 at m = 0.5 gives 0.2.
                p.at (x, y) = clamp01 (m - 0.3f * edgeBand * tooth.at (x, y));
            }

        return p;
    }

    Plane drawNoEdgeThumbnail (int size)
    {
        // Stored inverted like every edge thumbnail: black means "no border";
        // a thin slash tells the picker's user that nothing is chosen.
        Plane p (size, size, 0.0f);
        const float w = (float) size * 0.03f;

        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // Perpendicular distance in pixels to the diagonal from bottom left to top right.
                const float d = std::abs ((float) x - (float) (size - 1 - y)) / std::sqrt (2.0f);
                // Keeps a margin of a fifth of the side: at 128 pixels the slash is limited to
                // columns and rows 26 to 101.
                const float inside = (float) std::min ({ x, y, size - 1 - x, size - 1 - y }) > (float) size * 0.2f ? 1.0f : 0.0f;
                // The slash is full up to w / 2 and gone at w, which is 1.92 and 3.84 pixels at
                // size 128.
                p.at (x, y) = 0.55f * inside * (1.0f - smoothstep (w * 0.5f, w, d));
            }

        return p;
    }

    namespace
    {
        // Settings for drawCanvasPaper: a base colour, then the strengths of the layers laid over
        // it.
        struct PaperStyle
        {
            float r, g, b;
            float mottle, fibres, flecks, foxing;
        };

        const PaperStyle paperStyles[canvasPaperCount] = {
            { 0.96f, 0.93f, 0.84f, 0.025f, 0.020f, 0.0f, 0.0f },   // warm cream
            { 0.97f, 0.97f, 0.95f, 0.015f, 0.015f, 0.0f, 0.0f },   // white drawing paper
            { 0.86f, 0.86f, 0.85f, 0.025f, 0.020f, 0.2f, 0.0f },   // light grey
            { 0.85f, 0.77f, 0.64f, 0.030f, 0.025f, 0.3f, 0.0f },   // tan
            { 0.79f, 0.83f, 0.87f, 0.025f, 0.020f, 0.0f, 0.0f },   // blue-grey
            { 0.81f, 0.84f, 0.75f, 0.025f, 0.020f, 0.2f, 0.0f },   // sage
            { 0.93f, 0.88f, 0.76f, 0.035f, 0.020f, 0.0f, 1.0f },   // old ivory with foxing
            { 0.89f, 0.86f, 0.79f, 0.020f, 0.020f, 1.0f, 0.0f },   // oatmeal, recycled flecks
        };
    }

    // Starts from the base colour, adds mottling, fibres and stains per pixel, then stamps the
    // flecks on top. The index must be at least 1 and wraps past the table.
    ColourPlane drawCanvasPaper (int index)
    {
        const auto& s = paperStyles[(index - 1) % canvasPaperCount];
        const int n = canvasPaperSize;
        TileNoise noise (seedFromName ("GessoroStudio_CanvasPapers") + (uint64_t) index * 131u);
        // Flecks have their own generator, so their places do not depend on the noise planes.
        Random rnd (seedFromName ("paper flecks") + (uint64_t) index);
        ColourPlane c (n, n);
        const Plane mottles = fbmPlane (noise, n, n, 3, 3, 5, 0.55f);
        const Plane fibres = fbmPlane (noise, n, n, 220, 90, 2, 0.5f, 0.4f, 0.2f);
        const Plane stains = s.foxing > 0 ? fbmPlane (noise, n, n, 9, 9, 4, 0.5f, 0.8f, 0.6f) : Plane (n, n);

        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                const float mottle = s.mottle * mottles.at (x, y);
                const float fibre = s.fibres * fibres.at (x, y);
                // Stain noise under 0.35 leaves the paper untouched, and the full stain of 0.08 is
                // reached at 0.75.
                const float stain = s.foxing * 0.08f * smoothstep (0.35f, 0.75f, stains.at (x, y));

                const float l = mottle + fibre;
                // The unequal factors turn a stain brown: at full strength red loses 0.032, green
                // 0.072 and blue 0.128.
                c.r.at (x, y) = s.r + l - stain * 0.4f;
                c.g.at (x, y) = s.g + l - stain * 0.9f;
                c.b.at (x, y) = s.b + l * 1.1f - stain * 1.6f;
            }

        // Flecks of other fibres in recycled and grey papers.
        const int flecks = (int) (s.flecks * 2500.0f);
        for (int i = 0; i < flecks; ++i)
        {
            // Each fleck draws five numbers in a fixed order. Adding or swapping a draw changes
            // the flecks that follow.
            const float cx = rnd.range (0, (float) n), cy = rnd.range (0, (float) n);
            const float radius = rnd.range (0.6f, 2.2f);
            const float dark = rnd.range (0.05f, 0.3f);
            const float tint = rnd.range (-0.05f, 0.05f);

            // Visits at most 7 by 7 pixels around the centre. The limits keep the indices inside
            // the plane, so a fleck at the rim is cut off, not wrapped round.
            for (int y = std::max (0, (int) (cy - 3)); y <= std::min (n - 1, (int) (cy + 3)); ++y)
                for (int x = std::max (0, (int) (cx - 3)); x <= std::min (n - 1, (int) (cx + 3)); ++x)
                {
                    const float d2 = ((float) x - cx) * ((float) x - cx) + ((float) y - cy) * ((float) y - cy);
                    const float a = std::exp (-d2 / (radius * radius)) * dark;
                    // A positive tint takes less from red and more from blue, making the fleck
                    // warmer; a negative one makes it cooler.
                    c.r.at (x, y) -= a * (1.0f - tint);
                    c.g.at (x, y) -= a;
                    c.b.at (x, y) -= a * (1.0f + tint);
                }
        }

        // Clamping waits until here because overlapping flecks keep subtracting from the same
        // pixels.
        for (auto* plane : { &c.r, &c.g, &c.b })
            for (auto& value : plane->v)
                value = clamp01 (value);

        return c;
    }
}
