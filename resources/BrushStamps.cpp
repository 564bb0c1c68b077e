#include "BrushStamps.h"
#include "TileNoise.h"
#include "foundation/SxPropertySet.h"

namespace gen
{
    namespace
    {
        // How one kind of mark is made: the stick's width, how hard it is
        // pressed and how evenly, how its borders and ends break up, and how
        // strongly the paper's tooth shows through the deposit.
        struct StrokeStyle
        {
            float widthLo, widthHi;        // body width, fraction of the frame's usable height
            float lengthLo, lengthHi;      // fraction of the usable length
            float bow;                     // largest bend, fraction of the room left beside the body
            float pressureLo, pressureHi;  // mean pressure
            float pressureVariation;       // along the stroke
            float edgeSoftness;            // fraction of the half width
            float edgeRaggedness;          // border wander, fraction of the half width
            float startJag, endJag;        // how unevenly the fibres of the mark begin and end (fraction of length)
            float startRamp, endRamp;      // length of the touch-down and lift-off
            float taper;                   // narrowing at the ends, 0 none .. 1 to a point
            float grainContrast;           // half width of the threshold band
            float streakiness;             // streaks along the stroke versus speckle
            float streakWidth;             // px across a streak
            float speckSize;               // px of a speck
            float peak;                    // largest alpha
            float tilt;                    // pressure difference from one side of the stick to the other
            float skirt;                   // deposit of the dust beside and beyond the mark, reaching the frame's edge
            int lanesLo, lanesHi;          // parallel lines the stick's worn face lays along the mark
            float laneDepth;               // how much lighter the deposit is between those lines
        };

        const StrokeStyle strokeStyle      { 0.84f, 0.96f, 0.92f, 0.99f, 0.5f, 0.90f, 1.00f, 0.25f, 0.20f, 0.25f, 0.14f, 0.18f, 0.06f, 0.12f, 0.30f, 0.12f, 0.55f, 9.0f, 5.0f, 1.00f, 0.25f, 0.50f, 3, 5, 0.22f };
        const StrokeStyle hatchStyle       { 0.40f, 0.62f, 0.55f, 0.98f, 1.0f, 0.70f, 0.95f, 0.55f, 0.22f, 0.30f, 0.03f, 0.12f, 0.05f, 0.20f, 0.75f, 0.14f, 0.70f, 6.0f, 4.0f, 1.00f, 0.25f, 0.00f, 2, 3, 0.30f };
        const StrokeStyle backgroundStyle  { 0.66f, 0.92f, 0.72f, 0.95f, 1.0f, 0.42f, 0.70f, 0.55f, 0.55f, 0.40f, 0.04f, 0.16f, 0.10f, 0.22f, 0.45f, 0.20f, 0.75f, 14.0f, 7.0f, 0.85f, 0.45f, 0.35f, 4, 6, 0.30f };
        const StrokeStyle detailStyle      { 0.22f, 0.36f, 0.85f, 0.99f, 0.8f, 0.80f, 0.98f, 0.25f, 0.12f, 0.30f, 0.02f, 0.10f, 0.06f, 0.18f, 0.85f, 0.10f, 0.50f, 5.0f, 3.0f, 1.00f, 0.15f, 0.00f, 2, 3, 0.30f };
        // Graphite: hard, thin and dark where it touches, broken only by the paper's finest tooth.
        const StrokeStyle pencilStyle      { 0.00f, 0.00f, 0.00f, 0.00f, 0.0f, 0.80f, 1.00f, 0.30f, 0.35f, 0.00f, 0.00f, 0.00f, 0.18f, 0.22f, 1.00f, 0.12f, 0.40f, 3.0f, 2.5f, 0.95f, 0.00f, 0.00f, 1, 1, 0.00f };
        const StrokeStyle scribbleStyle    { 0.00f, 0.00f, 0.00f, 0.00f, 0.0f, 0.68f, 0.92f, 0.40f, 0.22f, 0.35f, 0.00f, 0.00f, 0.05f, 0.10f, 0.60f, 0.13f, 0.45f, 5.0f, 4.0f, 1.00f, 0.00f, 0.00f, 1, 1, 0.00f };

        constexpr float twoPi = 6.28318531f;

        int frameMargin (int frameHeight) { return std::max (4, (frameHeight / 16) / 4 * 4); }

        // Straight marks leave only four pixels (one in the quarter-size
        // atlas, enough for linear sampling): a wider empty border opens a
        // clean gap of paper between neighbouring stamps.
        constexpr int straightMargin = 4;

        // The paper tooth the stick rubs over while drawing: streaks along
        // the stroke (x) mixed with specks. About 0..1.
        Plane makeToothField (int w, int h, const StrokeStyle& s, uint64_t seed)
        {
            TileNoise noise (seed);
            const int streakCellsX = std::max (2, (int) ((float) w / (s.streakWidth * 7.0f)));
            const int streakCellsY = std::max (2, (int) ((float) h / s.streakWidth));
            const int speckCells = std::max (2, (int) ((float) w / s.speckSize));
            const int speckCellsY = std::max (2, (int) ((float) h / s.speckSize));
            const Plane streak = fbmPlane (noise, w, h, streakCellsX, streakCellsY, 2, 0.45f);
            const Plane speck = fbmPlane (noise, w, h, speckCells, speckCellsY, 2, 0.5f, 0.37f, 0.11f);
            Plane g (w, h);

            for (size_t i = 0; i < g.v.size(); ++i)
                g.v[i] = clamp01 (0.5f + 0.75f * (s.streakiness * streak.v[i] + (1.0f - s.streakiness) * speck.v[i]));

            return g;
        }

        // Deposit (pressure where the stick touches) becomes coverage where
        // it beats the tooth, as charcoal catches on the paper's peaks.
        void depositToAlpha (const Plane& deposit, const Plane& tooth, const StrokeStyle& s, Plane& out, int margin,
                             const Plane* film = nullptr, const Plane* dust = nullptr)
        {
            const int w = out.width, h = out.height;

            for (int y = 0; y < h; ++y)
            {
                const float wy = smoothstep ((float) margin, (float) margin + 2.0f, (float) y)
                               * smoothstep ((float) (h - margin), (float) (h - margin) - 2.0f, (float) y);

                for (int x = 0; x < w; ++x)
                {
                    const float d = deposit.at (x, y);
                    const float thin = dust != nullptr ? dust->at (x, y) : 0.0f;

                    if (d <= 0.0f && thin <= 0.0f)
                        continue;

                    const float wx = smoothstep ((float) margin, (float) margin + 2.0f, (float) x)
                                   * smoothstep ((float) (w - margin), (float) (w - margin) - 2.0f, (float) x);
                    const float g = tooth.at (x, y);
                    const float cover = smoothstep (g - s.grainContrast, g + s.grainContrast, d);
                    // Light pressure also leaves a thinner film where it does cover.
                    const float layer = (0.55f + 0.45f * clamp01 (d * 1.25f)) * (film != nullptr ? film->at (x, y) : 1.0f);
                    // Dust is a thin film everywhere it lies, thicker in the paper's pits.
                    const float dustAlpha = thin * (1.25f - 0.5f * g);
                    out.at (x, y) = std::max (out.at (x, y), s.peak * std::max (cover * layer, dustAlpha) * wx * wy);
                }
            }
        }

        void drawStraightStroke (Plane& frame, const StrokeStyle& s, uint64_t seed)
        {
            Random rnd (seed);
            TileNoise noise (seed ^ 0x5bd1e995u);
            const int w = frame.width, h = frame.height;
            const int margin = straightMargin;
            const float usableHalf = (float) h * 0.5f - (float) margin - 1.0f;
            const float halfWidth = usableHalf * rnd.range (s.widthLo, s.widthHi);
            const float room = std::max (0.0f, usableHalf - halfWidth * (1.0f + s.edgeRaggedness) - 1.0f);
            const float bow = room * s.bow * rnd.range (-1.0f, 1.0f);
            const float wobble = room - std::abs (bow);
            const float usableLength = (float) (w - 2 * margin) - 4.0f;
            const float length = usableLength * rnd.range (s.lengthLo, s.lengthHi);
            const float xs = (float) margin + 2.0f + rnd.uniform() * (usableLength - length);
            const float xe = xs + length;
            const float pressure = rnd.range (s.pressureLo, s.pressureHi);
            const float tiltSign = rnd.uniform() < 0.5f ? -1.0f : 1.0f;
            const uint64_t pressureSeed = rnd.next(), wobbleSeed = rnd.next(), widthSeed = rnd.next();
            const uint64_t startSeed = rnd.next(), endSeed = rnd.next(), dipSeed = rnd.next();
            const uint64_t laneSeed = rnd.next(), laneDriftSeed = rnd.next();
            const float fibres = rnd.range (7.0f, 16.0f);
            const float startJag = s.startJag * rnd.range (0.5f, 1.3f), endJag = s.endJag * rnd.range (0.6f, 1.4f);
            const float lanes = (float) rnd.integer (s.lanesLo, s.lanesHi);
            const float lanePhase = rnd.uniform();

            const Plane tooth = makeToothField (w, h, s, rnd.next());
            Plane deposit (w, h), film (w, h, 1.0f), dust (w, h);
            const Plane edgeField = fbmPlane (noise, w, h, std::max (2, w / 10), std::max (2, h / 8), 3, 0.55f);
            const Plane dustField = fbmPlane (noise, w, h, std::max (2, w / 24), std::max (2, h / 24), 2, 0.5f, 0.31f, 0.57f);

            for (int x = 0; x < w; ++x)
            {
                const float t = ((float) x + 0.5f - xs) / length;
                const float tc = clamp01 (t);
                const float centre = (float) h * 0.5f
                                   + bow * (4.0f * tc * (1.0f - tc) - 0.5f) * 2.0f
                                   + wobble * 0.6f * (valueNoise1D (wobbleSeed, tc * 3.0f, 1 << 20) - 0.5f) * 2.0f;
                const float taperIn = smoothstep (0.0f, 0.18f, tc), taperOut = smoothstep (1.0f, 0.78f, tc);
                const float widthHere = halfWidth * (1.0f - s.taper * (1.0f - taperIn * taperOut))
                                      * (0.9f + 0.2f * valueNoise1D (widthSeed, tc * 5.0f, 1 << 20));
                // Uneven hand pressure, with an occasional lighter passage and a heavier touch-down.
                float press = pressure * (1.0f + s.pressureVariation * (valueNoise1D (pressureSeed, tc * 4.0f, 1 << 20) - 0.5f) * 2.0f);
                press *= 1.0f - 0.35f * s.pressureVariation * smoothstep (0.72f, 0.95f, valueNoise1D (dipSeed, tc * 7.0f, 1 << 20));
                press *= 1.0f + 0.25f * std::exp (-tc / 0.07f);

                // Dust rubbed off beside the mark and carried past its ends,
                // thinning out well before the frame's edge: neighbouring
                // marks meet in grain instead of leaving a clean gap of paper,
                // and no mark shows its frame's square outline.
                const float dustAlong = smoothstep (xs - 0.7f * (xs - (float) margin), xs, (float) x)
                                      * smoothstep (xe + 0.7f * ((float) (w - margin) - xe), xe, (float) x);
                // Beside the mark the dust spreads about a third of its half
                // width, and over most of the room the narrowing ends leave:
                // into the gap towards a neighbour, but not out to the frame's
                // corners, where it would show the frame's square outline.
                const float dustReach = std::min (2.0f + 0.35f * halfWidth + 0.6f * (halfWidth - widthHere),
                                                  0.75f * (usableHalf + 1.0f - widthHere));
                // The worn face of the stick lays a few parallel lines that drift a little along the mark.
                const float laneShift = lanePhase + 0.35f * (valueNoise1D (laneDriftSeed, tc * 2.0f, 1 << 20) - 0.5f);

                for (int y = 0; y < h; ++y)
                {
                    const float offset = (float) y + 0.5f - centre;
                    const float v = offset / std::max (0.5f, widthHere);
                    float d = 0.0f;

                    if (std::abs (v) <= 1.0f + 2.0f * s.edgeRaggedness + s.edgeSoftness && t > -0.05f && t < 1.05f)
                    {
                        const float edgeNoise = s.edgeRaggedness * edgeField.at (x, y);
                        const float body = 1.0f - smoothstep (1.0f - s.edgeSoftness, 1.0f, std::abs (v) - edgeNoise);

                        // Each fibre of the mark starts and stops on its own: broken, ragged ends.
                        const float lane = (v + 1.5f) * 0.5f * fibres;
                        const float tStart = startJag * valueNoise1D (startSeed, lane, 1 << 20);
                        const float tEnd = 1.0f - endJag * valueNoise1D (endSeed, lane, 1 << 20);
                        const float ends = smoothstep (tStart, tStart + s.startRamp, t) * smoothstep (tEnd, tEnd - s.endRamp, t);

                        const float u = (v + 1.0f) * 0.5f * lanes + laneShift;
                        const float ridge = 0.5f - 0.5f * std::cos (twoPi * u);
                        const float lanePressure = 1.0f + 0.5f * s.laneDepth * (valueNoise1D (laneSeed + (uint64_t) (int64_t) std::floor (u) * 7919u, tc * 3.0f, 1 << 20) - 0.5f) * 2.0f;
                        const float lines = clamp01 ((1.0f - s.laneDepth * (1.0f - ridge)) * lanePressure);

                        d = press * body * ends * (1.0f + s.tilt * tiltSign * v * 0.5f);
                        film.at (x, y) = lines;
                    }

                    if (s.skirt > 0.0f)
                    {
                        const float beside = std::max (0.0f, std::abs (offset) - widthHere);
                        dust.at (x, y) = s.skirt * pressure * dustAlong * (1.0f - smoothstep (0.0f, dustReach, beside))
                                       * (0.85f + 0.3f * dustField.at (x, y));
                    }

                    deposit.at (x, y) = std::max (0.0f, d);
                }
            }

            depositToAlpha (deposit, tooth, s, frame, margin, &film, &dust);
        }

        // A bundle of thin pencil lines laid side by side in one movement of
        // the hand: each line starts and stops on its own, tapers at both
        // ends, wavers a little and presses unevenly, so a fill of them reads
        // as hatching with paper between the lines.
        void drawPencilBundle (Plane& frame, uint64_t seed)
        {
            Random rnd (seed);
            const auto& s = pencilStyle;
            const int w = frame.width, h = frame.height;
            const int margin = straightMargin;
            const float usableTop = (float) margin + 2.0f, usableHeight = (float) h - 2.0f * usableTop;
            const float usableLength = (float) (w - 2 * margin) - 4.0f;
            const int lines = rnd.integer (2, 3);
            const float spacing = usableHeight / (float) lines;
            const float bow = usableHeight * 0.12f * rnd.range (-1.0f, 1.0f);
            const float slant = usableHeight * 0.08f * rnd.range (-1.0f, 1.0f);
            const float bundlePressure = rnd.range (s.pressureLo, s.pressureHi);
            Plane deposit (w, h);

            for (int i = 0; i < lines; ++i)
            {
                const float halfWidth = spacing * rnd.range (0.34f, 0.44f);
                const float room = std::max (0.0f, spacing * 0.5f - halfWidth - 0.5f);
                const float centreY = usableTop + spacing * ((float) i + 0.5f) + room * 0.6f * rnd.range (-1.0f, 1.0f);
                const float length = usableLength * rnd.range (0.62f, 0.98f);
                const float xs = (float) margin + 2.0f + rnd.uniform() * (usableLength - length);
                const float pressure = bundlePressure * rnd.range (0.75f, 1.1f);
                const uint64_t wobbleSeed = rnd.next(), pressureSeed = rnd.next(), widthSeed = rnd.next();

                for (int x = 0; x < w; ++x)
                {
                    const float t = ((float) x + 0.5f - xs) / length;
                    if (t < 0.0f || t > 1.0f)
                        continue;

                    // Both ends taper to a point as the lead lands and lifts.
                    const float ends = smoothstep (0.0f, s.startRamp, t) * smoothstep (1.0f, 1.0f - s.endRamp, t);
                    const float hw = std::max (0.5f, halfWidth * (0.35f + 0.65f * ends) * (0.85f + 0.3f * valueNoise1D (widthSeed, t * 6.0f, 1 << 20)));
                    const float centre = centreY + bow * (4.0f * t * (1.0f - t) - 0.5f) + slant * (t - 0.5f)
                                       + room * 0.5f * (valueNoise1D (wobbleSeed, t * 2.5f, 1 << 20) - 0.5f);
                    const float press = pressure * (0.35f + 0.65f * ends)
                                      * (1.0f + s.pressureVariation * (valueNoise1D (pressureSeed, t * 5.0f, 1 << 20) - 0.5f) * 2.0f);

                    for (int y = std::max (0, (int) (centre - hw - 2.0f)); y <= std::min (h - 1, (int) (centre + hw + 2.0f)); ++y)
                    {
                        const float v = std::abs ((float) y + 0.5f - centre) / hw;
                        const float body = 1.0f - smoothstep (0.6f, 1.1f, v);
                        deposit.at (x, y) = std::max (deposit.at (x, y), press * body);
                    }
                }
            }

            // Graphite catches the tooth as fine specks, a little stretched along the line.
            StrokeStyle toothStyle = s;
            toothStyle.streakiness = 0.3f;
            depositToAlpha (deposit, makeToothField (w, h, toothStyle, rnd.next()), s, frame, margin);
        }

        struct PathPoint { float x, y, halfWidth, pressure; };

        void drawPath (Plane& frame, const std::vector<PathPoint>& path, const StrokeStyle& s, uint64_t seed)
        {
            const int w = frame.width, h = frame.height;
            const int margin = frameMargin (std::min (w, h));
            TileNoise noise (seed);
            Plane deposit (w, h);
            const Plane edgeField = fbmPlane (noise, w, h, std::max (2, w / 8), std::max (2, h / 8), 2, 0.5f);

            for (size_t i = 0; i + 1 < path.size(); ++i)
            {
                const auto& a = path[i];
                const auto& b = path[i + 1];
                const float segment = std::hypot (b.x - a.x, b.y - a.y);
                const int steps = std::max (1, (int) (segment / 0.75f));

                for (int k = 0; k < steps; ++k)
                {
                    const float f = (float) k / (float) steps;
                    const float cx = lerp (a.x, b.x, f), cy = lerp (a.y, b.y, f);
                    const float hw = std::max (0.5f, lerp (a.halfWidth, b.halfWidth, f));
                    const float press = lerp (a.pressure, b.pressure, f);
                    const float reach = hw * (1.0f + s.edgeRaggedness + s.edgeSoftness) + 1.0f;

                    for (int y = std::max (0, (int) (cy - reach)); y <= std::min (h - 1, (int) (cy + reach)); ++y)
                        for (int x = std::max (0, (int) (cx - reach)); x <= std::min (w - 1, (int) (cx + reach)); ++x)
                        {
                            const float dist = std::hypot ((float) x + 0.5f - cx, (float) y + 0.5f - cy) / hw;

                            if (dist > 1.0f + s.edgeRaggedness + s.edgeSoftness)
                                continue;

                            const float edgeNoise = s.edgeRaggedness * edgeField.at (x, y);
                            const float body = 1.0f - smoothstep (1.0f - s.edgeSoftness, 1.0f, dist - edgeNoise);
                            deposit.at (x, y) = std::max (deposit.at (x, y), press * body);
                        }
                }
            }

            // The tooth of a looping line has no single direction: speckle only.
            StrokeStyle toothStyle = s;
            toothStyle.streakiness = 0.25f;
            depositToAlpha (deposit, makeToothField (w, h, toothStyle, seed ^ 0x7f4a7c15u), s, frame, margin);
        }

        // Pressure along a drawn line: uneven, lighter where the hand lifts at the ends.
        float pathPressure (uint64_t seed, float t, float base, float variation)
        {
            const float ends = smoothstep (0.0f, 0.06f, t) * smoothstep (1.0f, 0.9f, t);
            return base * (1.0f + variation * (valueNoise1D (seed, t * 9.0f, 1 << 20) - 0.5f) * 2.0f) * (0.35f + 0.65f * ends);
        }

        // A scribble moving along x, the stick driven up and down as it
        // travels, each stroke of its own height, spacing and lean, easing
        // off here and there: teeth all alike and evenly spaced read as
        // one spring stamped over and over, at every angle, over a sky.
        // Each scribble is also a hand's movement of its own: how many
        // strokes and how long, rounded or sharp at the turns, slanting or
        // upright, swelling or dying away along its length, its line
        // bowed: with one character for all, every stamp was the same
        // "wwww" at another size and angle.
        void drawScribble (Plane& frame, uint64_t seed)
        {
            Random rnd (seed);
            const auto& s = scribbleStyle;
            const int w = frame.width, h = frame.height;
            const int margin = frameMargin (h);
            const float halfWidth = (float) h * rnd.range (0.02f, 0.038f);
            const float fullRadius = ((float) h * 0.5f - (float) margin - halfWidth * 1.6f - 2.0f);
            const float radius = fullRadius * rnd.range (0.8f, 1.0f);
            const int strokes = rnd.integer (4, 19);
            const float xs0 = (float) margin + radius * 0.7f + halfWidth * 2.0f + 2.0f;
            const float xe0 = (float) (w - margin) - radius * 0.7f - halfWidth * 2.0f - 2.0f;
            // Fewer strokes make a shorter scribble, more a longer one.
            const float length = (xe0 - xs0) * juce::jlimit (0.6f, 1.0f, rnd.range (0.55f, 0.8f) + (float) strokes * 0.02f);
            const float xs = xs0 + rnd.uniform() * (xe0 - xs0 - length), xe = xs + length;
            const float base = rnd.range (s.pressureLo, s.pressureHi);
            const uint64_t driftSeed = rnd.next(), pressureSeed = rnd.next(), widthSeed = rnd.next();
            const float phase = rnd.uniform() < 0.5f ? 0.0f : 3.14159265f;
            // Sharp turns (a zigzag) or round ones (waves), the slant of the
            // whole, how it swells or dies away, and the bow of its line.
            const float sharpness = rnd.uniform();
            const float slant = rnd.range (-0.15f, 0.35f);
            const float swellFrom = rnd.range (0.45f, 1.0f), swellTo = rnd.range (0.45f, 1.0f);
            const float bow = (fullRadius - radius) * rnd.range (-0.9f, 0.9f) + radius * rnd.range (-0.15f, 0.15f);
            // Strokes sheared into a slope, and up strokes quicker or slower than down ones.
            const float shear = rnd.range (-0.55f, 0.55f);
            const float hurry = rnd.range (-0.6f, 0.6f);

            // Each up or down stroke: how high it reaches, how far the hand
            // moves on meanwhile, and which way the turn leans (a little back
            // at most: loops that ran backwards read as coils laid over a face).
            // The first and last are the shortest, as the stick lands and lifts.
            std::vector<float> reach ((size_t) strokes + 1), advance ((size_t) strokes + 1), lean ((size_t) strokes + 1);

            for (int i = 0; i <= strokes; ++i)
            {
                const float ends = (i == 0 || i == strokes) ? 0.55f : 1.0f;
                const float along = (float) i / (float) strokes;
                reach[(size_t) i] = rnd.range (0.4f, 1.0f) * ends * lerp (swellFrom, swellTo, along);
                advance[(size_t) i] = rnd.range (0.45f, 1.7f);
                lean[(size_t) i] = juce::jlimit (-0.15f, 0.45f, slant + rnd.range (-0.15f, 0.15f));
            }

            auto at = [] (const std::vector<float>& v, float theta)
            {
                const float u = theta / 3.14159265f;
                const int i = std::min ((int) u, (int) v.size() - 2);
                return lerp (v[(size_t) i], v[(size_t) i + 1], smoothstep (0.0f, 1.0f, u - (float) i));
            };

            // Between a cosine and a zigzag of straight strokes.
            auto wave = [sharpness] (float theta)
            {
                const float u = theta / 6.28318531f;
                const float zig = 4.0f * std::abs (u - std::floor (u + 0.5f)) - 1.0f;
                return lerp (std::cos (theta), -zig, sharpness);
            };

            auto waveSine = [sharpness] (float theta)
            {
                const float u = theta / 6.28318531f + 0.25f;
                const float zig = 4.0f * std::abs (u - std::floor (u + 0.5f)) - 1.0f;
                return lerp (std::sin (theta), -zig, sharpness);
            };

            // The hand's own pace, fitted between the ends.
            const float total = 3.14159265f * (float) strokes;
            const float step = 0.02f;
            float distance = 0.0f;

            for (float theta = 0; theta <= total; theta += step)
                distance += at (advance, theta) * step;

            const float pace = (xe - xs) / std::max (1.0e-3f, distance);
            std::vector<PathPoint> path;
            float travelled = 0.0f;

            for (float theta = 0; theta <= total; theta += step)
            {
                const float t = theta / total;
                // The line of the scribble wanders a little and bows, its teeth kept inside the frame.
                const float r = radius * 0.88f * at (reach, theta);
                const float drift = radius * 0.2f * (valueNoise1D (driftSeed, t * 2.0f, 1 << 20) - 0.5f)
                                  + bow * (4.0f * t * (1.0f - t) - 0.5f);
                const float turn = theta + phase + hurry * std::sin (theta + phase);
                const float up = r * wave (turn) * 0.92f;
                const float x = xs + travelled * pace - r * at (lean, theta) * waveSine (turn) - shear * up;
                const float y = (float) h * 0.5f + drift - up;
                path.push_back ({ x, y, halfWidth * (0.8f + 0.4f * valueNoise1D (widthSeed, t * 12.0f, 1 << 20)),
                                  pathPressure (pressureSeed, t, base, s.pressureVariation) });
                travelled += at (advance, theta) * step;
            }

            drawPath (frame, path, s, rnd.next());
        }

        // Scumbling: a patch worked over in small turns of the stick whose
        // centre wanders across it, so that the turns cross and lay a
        // broken, curly tone. The centre dwells most in the middle and the
        // stick lifts towards a ragged border: swept to and fro at an even
        // pace it dwelt at the turning points, and its patch, smaller than
        // its frame, stood out as a rosette with a rim of loops, the same
        // flower over every shadow. Soft-edged and reaching the frame, the
        // patches of neighbouring marks run into one another.
        void drawLoops (Plane& frame, uint64_t seed)
        {
            Random rnd (seed);
            auto s = scribbleStyle;
            s.pressureLo = 0.5f;
            s.pressureHi = 0.65f;
            // Worked evenly: hard-pressed stretches of a turn stood out as
            // the same dark knot or ring wherever the patch was laid.
            s.pressureVariation = 0.2f;
            const int w = frame.width, h = frame.height;
            const int margin = frameMargin (std::min (w, h));
            const float halfWidth = (float) h * rnd.range (0.016f, 0.024f);
            const float room = (float) std::min (w, h) * 0.5f - (float) margin - halfWidth * 1.6f - 2.0f;
            // The patch: an oval of its own size, squash and angle.
            const float a = room * rnd.range (0.92f, 1.0f), b = a * rnd.range (0.7f, 0.95f);
            const float angle = rnd.range (0.0f, twoPi);
            const float loop = room * rnd.range (0.07f, 0.12f);
            const float turns = rnd.range (34.0f, 46.0f);
            const float squash = rnd.range (0.55f, 0.9f);
            const float base = rnd.range (s.pressureLo, s.pressureHi);
            const uint64_t radiusSeed = rnd.next(), pressureSeed = rnd.next(), driftSeed = rnd.next(), rimSeed = rnd.next();
            const float total = turns * twoPi;
            const float start = rnd.range (0.0f, twoPi);
            // The centre sweeps the oval to and fro at an even pace (a
            // zigzag in time, not a swing that dwells at its ends) at two
            // unrelated paces, so that its turns cover the patch evenly.
            const float paceU = rnd.range (2.2f, 3.0f), paceV = rnd.range (3.3f, 4.1f);
            const float phaseU = rnd.uniform(), phaseV = rnd.uniform();
            const float rimTurn = rnd.uniform();
            std::vector<PathPoint> path;

            auto zigzag = [] (float u) { return 4.0f * std::abs (u - std::floor (u + 0.5f)) - 1.0f; };

            for (float theta = 0; theta <= total; theta += 0.03f)
            {
                const float t = theta / total;
                const float r = loop * (0.55f + 0.45f * valueNoise1D (radiusSeed, theta * 1.3f, 1 << 20));
                const float wu = 0.95f * zigzag (paceU * t + phaseU) + 0.3f * (valueNoise1D (driftSeed, t * 11.0f, 1 << 20) - 0.5f);
                const float wv = 0.95f * zigzag (paceV * t + phaseV) + 0.3f * (valueNoise1D (driftSeed ^ 1u, t * 11.0f, 1 << 20) - 0.5f);
                const float ex = (a - loop) * wu + r * std::cos (theta + start);
                const float ey = (b - loop) * wv + r * squash * std::sin (theta + start);
                // Lighter towards a border of its own ragged shape.
                const float around = std::atan2 (ey / b, ex / a) / twoPi + 0.5f;
                const float rim = 1.0f + 0.35f * (valueNoise1D (rimSeed, around * 5.0f + rimTurn, 5) - 0.5f);
                const float lift = 1.0f - smoothstep (0.7f * rim, 1.1f * rim, std::hypot (ex / a, ey / b));
                const float x = (float) w * 0.5f + ex * std::cos (angle) - ey * std::sin (angle);
                const float y = (float) h * 0.5f + ex * std::sin (angle) + ey * std::cos (angle);
                path.push_back ({ x, y, halfWidth, pathPressure (pressureSeed, t, base, s.pressureVariation) * (0.2f + 0.8f * lift) });
            }

            drawPath (frame, path, s, rnd.next());
        }
    }

    const std::vector<AtlasSpec>& getAtlasSpecs()
    {
        static const std::vector<AtlasSpec> specs {
            { "charcoal_brushes",             "Charcoal_brushes_atlas",             StampKind::stroke,     512,  96, 2, 16 },
            { "charcoal_diaganol_brushes",    "Charcoal_diaganol_brushes_atlas",    StampKind::hatch,      512,  64, 2, 16 },
            { "charcoal_background_brushes",  "Charcoal_background_brushes_atlas",  StampKind::background, 512, 256, 2, 12 },
            { "charcoal_detail_brushes",      "Charcoal_detail_brushes_atlas",      StampKind::detail,     512,  64, 2, 16 },
            { "charcoal_scumble_1_brushes",   "Charcoal_scumble_1_brushes_atlas",   StampKind::scribble,   512, 256, 2, 16 },
            // Drawn small, a shade's scumble is shrunk less from frames this size
            // and its thin turns stay lines instead of breaking into dots.
            { "charcoal_scumble_2_brushes",   "Charcoal_scumble_2_brushes_atlas",   StampKind::loops,      128, 128, 4, 16 },
            // Small frames: sprites sample their atlas without mipmaps, and a
            // line only a few texels narrower than a frame shrunk twenty-fold
            // would break up into dots.
            { "pencil_brushes",               "Pencil_brushes_atlas",               StampKind::pencil,     128,  32, 2, 16 },
        };
        return specs;
    }

    Plane drawStamp (StampKind kind, int width, int height, uint64_t seed)
    {
        Plane frame (width, height);

        switch (kind)
        {
            case StampKind::stroke:     drawStraightStroke (frame, strokeStyle, seed); break;
            case StampKind::hatch:      drawStraightStroke (frame, hatchStyle, seed); break;
            case StampKind::background: drawStraightStroke (frame, backgroundStyle, seed); break;
            case StampKind::detail:     drawStraightStroke (frame, detailStyle, seed); break;
            case StampKind::scribble:   drawScribble (frame, seed); break;
            case StampKind::loops:      drawLoops (frame, seed); break;
            case StampKind::pencil:     drawPencilBundle (frame, seed); break;
        }

        return frame;
    }

    Atlas buildAtlas (const AtlasSpec& spec)
    {
        const int rows = (spec.frames + spec.columns - 1) / spec.columns;
        Atlas atlas;
        atlas.alpha = Plane (spec.columns * spec.frameWidth, rows * spec.frameHeight);

        SxPropertySet description;
        description.setInt ("count", spec.frames);
        const uint64_t seed = seedFromName (spec.imageName);

        for (int i = 0; i < spec.frames; ++i)
        {
            const int x = (i % spec.columns) * spec.frameWidth, y = (i / spec.columns) * spec.frameHeight;
            const Plane frame = drawStamp (spec.kind, spec.frameWidth, spec.frameHeight, seed + (uint64_t) i * 7919u);

            for (int yy = 0; yy < spec.frameHeight; ++yy)
                std::copy_n (&frame.v[(size_t) yy * (size_t) spec.frameWidth], spec.frameWidth, &atlas.alpha.at (x, y + yy));

            const juce::String key (i + 1);
            description.setString (key + "_name", juce::String (spec.imageName) + "_" + juce::String (i + 1).paddedLeft ('0', 2));
            description.setInt (key + "_x", x);
            description.setInt (key + "_y", y);
            description.setInt (key + "_width", spec.frameWidth);
            description.setInt (key + "_height", spec.frameHeight);
        }

        atlas.smallAlpha = downsample (atlas.alpha, 4);
        atlas.description = description.toXmlString();
        return atlas;
    }
}
