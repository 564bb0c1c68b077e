#include "PaperGrains.h"
#include "TileNoise.h"
#include <cmath>

namespace gen
{
    namespace
    {
        constexpr float pi = 3.14159265f;

        template <typename Fn>
        Plane fill (int n, Fn&& fn)
        {
            Plane p (n, n);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    p.at (x, y) = fn (((float) x + 0.5f) / (float) n, ((float) y + 0.5f) / (float) n);
            return p;
        }

        // The value below which the given fraction of a plane lies.
        float quantile (const Plane& p, float fraction)
        {
            std::vector<float> values (p.v);
            const auto k = (size_t) ((float) (values.size() - 1) * fraction);
            std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) k, values.end());
            return values[k];
        }

        // The tops of the paper's tooth as light specks on dark: strokes are
        // multiplied by this paper, so a dry stick covers the valleys and
        // skips the tops, and the paper shows through as irregular speckle
        // rather than as a veil over the whole mark. `bare` is about the
        // fraction of the surface that stays light, `softness` how gradually
        // the specks fade into the deposit.
        Plane toothTops (const Plane& height, const Plane& density, float bare, float softness)
        {
            Plane p (height.width, height.height);

            for (size_t i = 0; i < p.v.size(); ++i)
                p.v[i] = height.v[i] + 0.15f * density.v[i];

            const float top = quantile (p, 1.0f - bare);
            const float low = quantile (p, 0.02f);

            // The rest of the surface keeps a faint relief of its own.
            for (auto& x : p.v)
                x = 0.8f * smoothstep (top - softness, top + 3.0f * softness, x) + 0.2f * smoothstep (low, top + softness, x);

            return p;
        }

        // Charcoal paper with an uneven surface: a coarse, broken tooth of
        // lumps and grains, more open in some places than others, and faint
        // laid lines from the mould.
        Plane unevenCharcoal (int n, uint64_t seed)
        {
            TileNoise noise (seed);
            const Plane mottle = fbmPlane (noise, n, n, 6, 6, 4, 0.55f);
            const Plane tooth = fbmPlane (noise, n, n, 160, 160, 2, 0.5f, 0.13f, 0.71f);
            const Plane lumps = fbmPlane (noise, n, n, 48, 48, 2, 0.5f, 0.5f, 0.2f);
            const Plane wander = fbmPlane (noise, n, n, 4, 4, 2);
            const Plane laidStrength = fbmPlane (noise, n, n, 8, 8, 1, 0.5f, 0.3f, 0.6f);
            Plane height (n, n);

            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                {
                    const float v = ((float) y + 0.5f) / (float) n;
                    const float laid = std::sin (2.0f * pi * (v * 48.0f + 0.35f * wander.at (x, y))) * (0.5f + 0.3f * laidStrength.at (x, y));
                    height.at (x, y) = 0.22f * lumps.at (x, y) + 0.68f * tooth.at (x, y) + 0.10f * laid;
                }

            return toothTops (height, mottle, 0.16f, 0.18f);
        }

        // Bilinear lookup of a tile at a position in its pixels, wrapping around.
        float sampleWrapped (const Plane& p, float x, float y)
        {
            const float fx = std::floor (x), fy = std::floor (y);
            const int x0 = (int) fx, y0 = (int) fy;
            const float tx = x - fx, ty = y - fy;
            const float top = lerp (p.wrapped (x0, y0), p.wrapped (x0 + 1, y0), tx);
            const float bottom = lerp (p.wrapped (x0, y0 + 1), p.wrapped (x0 + 1, y0 + 1), tx);
            return lerp (top, bottom, ty);
        }

        // Drawing paper: a close tooth of small grains of uneven size among
        // lower bumps a few grains across, more open here and there; no two
        // grains alike and no pattern. A seventh of the surface stands proud,
        // so firm wax skips over its tops and the tooth shows in a flat fill.
        Plane sketchPaper (int n, uint64_t seed)
        {
            TileNoise noise (seed);
            const Plane tooth = fbmPlane (noise, n, n, 200, 200, 2, 0.5f, 0.3f, 0.9f);
            const Plane bumps = fbmPlane (noise, n, n, 72, 72, 2, 0.5f, 0.47f, 0.12f);
            const Plane grit = fbmPlane (noise, n, n, 400, 400, 1, 0.5f, 0.61f, 0.23f);
            const Plane mottle = fbmPlane (noise, n, n, 8, 8, 3, 0.5f);
            Plane height (n, n);

            for (size_t i = 0; i < height.v.size(); ++i)
                height.v[i] = 0.35f * tooth.v[i] + 0.45f * bumps.v[i] + 0.2f * grit.v[i] + 0.15f * mottle.v[i];

            // The tops stand clear at the full height: wax and graphite laid
            // again and again over them still leave them bare.
            const float top = quantile (height, 0.86f), low = quantile (height, 0.02f);
            for (auto& x : height.v)
                x = 0.85f * smoothstep (top - 0.03f, top + 0.05f, x) + 0.15f * smoothstep (low, top, x);

            return height;
        }

        // Primed plain-woven canvas: `threads` fine threads each way across the
        // tile, round in section, each of its own thickness, with slubs; the
        // primer fills the pits between them unevenly and carries a faint
        // tooth of its own, over a slow undulation of the cloth. A thread's
        // float over its crossing is a low, long hump rather than a raised
        // square, so the weave reads as a fine texture, not as tiles; no two
        // floats stand equally high. The primer lies thin in places, where
        // the weave stands open, and thick in others, where only the crowns
        // of the threads show: cells all alike and equally deep over the
        // whole cloth read as a printed grid. The threads run straight: the
        // tile is widened at load time by copies shifted to meet each other,
        // and only straight threads line up across their cross-fade; they
        // are bent after that.
        Plane canvasWeave (int n, uint64_t seed, int threads, float irregularity)
        {
            TileNoise noise (seed);
            Random rnd (seed);
            // Each thread of its own thickness, and lying a little off its
            // place in the loom: threads all equally thick and equally spaced
            // laid a square grid over every flat area.
            std::vector<float> warpThickness ((size_t) threads), weftThickness ((size_t) threads);
            std::vector<float> warpPlace ((size_t) threads), weftPlace ((size_t) threads);
            auto thickness = [&] { return 1.0f + irregularity * rnd.gaussian() * 0.26f; };
            auto place = [&] { return irregularity * 0.15f * std::max (-1.5f, std::min (1.5f, rnd.gaussian())); };
            for (auto& t : warpThickness) t = thickness();
            for (auto& t : weftThickness) t = thickness();
            for (auto& p : warpPlace) p = place();
            for (auto& p : weftPlace) p = place();
            const uint64_t slubSeed = rnd.next();

            // Section of a thread across it (d: the distance from its middle
            // in threads): rounded, its flanks sloping gently into the primer
            // rather than standing up as walls.
            auto across = [] (float d, float thickness)
            {
                d = std::abs (d) * 2.0f / std::max (0.6f, std::min (1.3f, thickness * 1.05f));
                return d >= 1.0f ? 0.0f : (1.0f - d * d) * (1.0f - 0.35f * d * d);
            };

            // Along a thread that lies on top: it rises out of one crossing and dives into the next.
            auto along = [] (float f)
            {
                return 0.45f + 0.55f * std::pow (std::max (0.0f, std::sin (pi * std::max (0.0f, std::min (1.0f, f)))), 0.7f);
            };

            // The thread at p (in threads) that stands highest there of the one
            // whose place it is and its two neighbours: its index (unwrapped),
            // its height across, and how far p lies past its middle.
            struct Thread { int index; float height, offset; };
            auto threadAt = [&] (float p, const std::vector<float>& thick, const std::vector<float>& places,
                                 uint64_t slubSalt, float alongThread)
            {
                const int i = (int) std::floor (p);
                Thread best { i, -1.0f, 0.0f };

                for (int k = i - 1; k <= i + 1; ++k)
                {
                    const int wrapped = (k % threads + threads) % threads;
                    const float offset = p - ((float) k + 0.5f + places[(size_t) wrapped]);
                    const float slub = 1.0f + irregularity * 0.4f * (valueNoise1D (slubSeed + slubSalt + (uint64_t) wrapped, alongThread * 0.5f, threads / 2) - 0.5f);
                    const float height = across (offset, thick[(size_t) wrapped] * slub);

                    if (height > best.height)
                        best = { k, height, offset };
                }

                return best;
            };

            const Plane fibres = fbmPlane (noise, n, n, threads * 4, threads * 4, 1, 0.5f, 0.2f, 0.6f);
            const Plane primer = fbmPlane (noise, n, n, 24, 24, 3, 0.55f, 0.7f, 0.1f);
            const Plane tooth = fbmPlane (noise, n, n, 180, 180, 2, 0.5f, 0.33f, 0.77f);
            const Plane mottles = fbmPlane (noise, n, n, 4, 4, 2);
            const Plane gesso = fbmPlane (noise, n, n, 6, 6, 2, 0.5f, 0.37f, 0.53f);
            const uint64_t floatSeed = rnd.next();

            return fill (n, [&] (float u, float v)
            {
                const int px = (int) (u * (float) n), py = (int) (v * (float) n);
                const float x = u * (float) threads, y = v * (float) threads;
                const Thread warp = threadAt (x, warpThickness, warpPlace, 0u, y);
                const Thread weft = threadAt (y, weftThickness, weftPlace, 977u, x);
                const int ix = (warp.index % threads + threads) % threads, iy = (weft.index % threads + threads) % threads;
                const bool warpOnTop = ((ix + iy) & 1) == 0;

                const float rise = 0.65f + 0.55f * valueNoise1D (floatSeed + (uint64_t) (iy * threads + ix), 0.0f, 1);
                const float warpHeight = std::max (0.0f, warp.height) * (warpOnTop ? rise * along (weft.offset + 0.5f) : 0.4f);
                const float weftHeight = std::max (0.0f, weft.height) * (warpOnTop ? 0.4f : rise * along (warp.offset + 0.5f));
                const float top = std::max (warpHeight, weftHeight);

                // The primer settles in the pits to an uneven level.
                const float fillLevel = 0.25f + 0.12f * primer.at (px, py) + 0.6f * smoothstep (-0.2f, 0.7f, gesso.at (px, py));
                const float surface = fillLevel + (top - fillLevel) * smoothstep (fillLevel - 0.1f, fillLevel + 0.2f, top);

                return 0.2f * surface + 0.015f * fibres.at (px, py) + 0.025f * tooth.at (px, py)
                       + 0.3f * mottles.at (px, py);
            });
        }

        Plane canvasLarge (int n, uint64_t seed) { return canvasWeave (n, seed, 128, 1.0f); }
        Plane canvasSmall (int n, uint64_t seed) { return canvasWeave (n, seed, 192, 1.0f); }

        // Adds a soft line of height along a wandering path, wrapping around the tile.
        void splatFibre (Plane& p, Random& rnd, float strength)
        {
            const int n = p.width;
            float x = rnd.range (0, (float) n), y = rnd.range (0, (float) n);
            float angle = rnd.gaussian() * 0.35f + (rnd.uniform() < 0.15f ? pi * 0.5f : 0.0f);
            const float length = rnd.range (50.0f, 320.0f);
            const float radius = rnd.range (0.8f, 2.6f);
            const int reach = (int) std::ceil (radius * 2.0f);

            for (float s = 0; s < length; s += 1.0f)
            {
                angle += rnd.gaussian() * 0.015f;
                x += std::cos (angle);
                y += std::sin (angle);
                const float fade = std::sin (pi * s / length);

                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx)
                    {
                        const float fx = std::floor (x) + (float) dx, fy = std::floor (y) + (float) dy;
                        const float d2 = ((fx + 0.5f - x) * (fx + 0.5f - x) + (fy + 0.5f - y) * (fy + 0.5f - y)) / (radius * radius);

                        if (d2 < 4.0f)
                        {
                            const int px = (((int) fx % n) + n) % n, py = (((int) fy % n) + n) % n;
                            p.at (px, py) += strength * fade * std::exp (-d2);
                        }
                    }
            }
        }

        // Parchment: cloudy density with long fibres lying mostly one way.
        Plane parchment (int n, uint64_t seed)
        {
            TileNoise noise (seed);
            Plane fibres (n, n);
            Random rnd (seed ^ 0x1234u);

            for (int i = 0; i < 900; ++i)
                splatFibre (fibres, rnd, rnd.uniform() < 0.7f ? rnd.range (0.015f, 0.06f) : -rnd.range (0.01f, 0.035f));

            const Plane clouds = fbmPlane (noise, n, n, 3, 3, 6, 0.6f);
            const Plane fine = fbmPlane (noise, n, n, 160, 96, 2, 0.5f, 0.7f, 0.1f);
            const Plane blotches = fbmPlane (noise, n, n, 12, 12, 3, 0.5f, 0.2f, 0.4f);
            Plane p (n, n);

            for (size_t i = 0; i < p.v.size(); ++i)
                p.v[i] = 0.55f * clouds.v[i] + 0.2f * blotches.v[i] + 0.1f * fine.v[i] + fibres.v[i];

            return p;
        }

        // Coarse charcoal paper: a heavy tooth of rounded hills of many sizes,
        // pushed about by a slow warp so that none repeats another, with
        // pits sunk where a finer field is lowest.
        Plane coarseCharcoal (int n, uint64_t seed)
        {
            TileNoise noise (seed);
            const Plane hills = fbmPlane (noise, n, n, 36, 36, 3, 0.55f);
            const Plane pitField = fbmPlane (noise, n, n, 80, 80, 2, 0.5f, 0.37f, 0.11f);
            const Plane warpU = fbmPlane (noise, n, n, 10, 10, 2, 0.5f, 0.17f, 0.61f);
            const Plane warpV = fbmPlane (noise, n, n, 10, 10, 2, 0.5f, 0.73f, 0.29f);
            const Plane fine = fbmPlane (noise, n, n, 150, 150, 2, 0.5f, 0.41f, 0.07f);
            const Plane mottle = fbmPlane (noise, n, n, 5, 5, 3, 0.5f, 0.9f, 0.0f);
            const float reach = (float) n * 0.012f;
            Plane p (n, n);

            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                {
                    const float wx = (float) x + reach * warpU.at (x, y), wy = (float) y + reach * warpV.at (x, y);
                    const float pits = smoothstep (-0.3f, -0.8f, sampleWrapped (pitField, wx, wy));
                    p.at (x, y) = 0.55f * sampleWrapped (hills, wx, wy) + 0.2f * fine.at (x, y)
                                + 0.15f * mottle.at (x, y) - 0.3f * pits;
                }

            return p;
        }

        // Cold-pressed paper as a drawing's tooth: small grains of uneven
        // size close together over a faint roll, their relief open in some
        // places and nearly flat in others. Large rounded bumps of even
        // height lit at a slant read as hammered metal or stucco, not paper.
        Plane watercolour (int n, uint64_t seed)
        {
            TileNoise noise (seed);
            const Plane rolling = fbmPlane (noise, n, n, 5, 5, 4, 0.5f);
            const Plane fine = fbmPlane (noise, n, n, 96, 96, 2, 0.5f, 0.6f, 0.3f);
            const Plane grit = fbmPlane (noise, n, n, 240, 240, 1, 0.5f, 0.27f, 0.83f);
            const Plane openness = fbmPlane (noise, n, n, 7, 7, 3, 0.55f, 0.91f, 0.13f);
            return fill (n, [&] (float u, float v)
            {
                float a1, a2, b1, b2;
                noise.worley (u, v, 41, a1, a2, 1.0f);
                noise.worley (u + 0.23f, v + 0.41f, 83, b1, b2, 1.0f);
                const float grain = 1.0f - smoothstep (0.0f, 0.9f, a1);
                const float small = 1.0f - smoothstep (0.0f, 0.8f, b1);
                const int x = (int) (u * (float) n), y = (int) (v * (float) n);
                const float open = 0.3f + 0.7f * smoothstep (-0.45f, 0.55f, openness.at (x, y));
                return open * (0.3f * grain * grain + 0.3f * small + 0.22f * fine.at (x, y) + 0.12f * grit.at (x, y))
                       + 0.1f * rolling.at (x, y);
            });
        }
    }

    const std::vector<GrainSpec>& getGrainSpecs()
    {
        static const std::vector<GrainSpec> specs {
            { "Charcoal_Uneven_t",  unevenCharcoal },
            { "SketchPaper_t",      sketchPaper },
            { "Canvas_2_Large_t",   canvasLarge },
            { "Parchment_t",        parchment },
            { "Charcoal_Course_t",  coarseCharcoal, 0.35f },
            { "Watercolor_Large_t", watercolour },
            { "Canvas_Small_t",     canvasSmall },
        };
        return specs;
    }

    Plane drawGrain (const GrainSpec& spec)
    {
        Plane p = spec.draw (grainSize, seedFromName (spec.name));
        stretchToRange (p);

        if (spec.toneExponent != 1.0f)
            for (auto& x : p.v)
                x = std::pow (x, spec.toneExponent);

        return p;
    }
}
