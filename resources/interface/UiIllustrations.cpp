/*
 * Paints the interface's pictures from formulas and shapes, with no picture files read. landscape
 * gives the scene's colour at any point; paintPhoto samples it once a pixel, and paintStrokes
 * samples it at scattered points and lays strokes of that colour over the photo. paintScene runs
 * the two in that order, with split setting where the drawing begins, and the icon and tips pages
 * build on its result. The spinner and the drop hint use shapes, glyphs and text instead. Stroke
 * variation comes from a generator started with a given seed, so the order of its draws is part of
 * the picture.
 */
#include "UiImagePainter.h"
#include "UiPalette.h"
#include "resources/GenImage.h"

// The pictures of the interface: a small landscape "photo", the same scene
// redrawn in chalk strokes (what the program does), the application icon,
// the start-up tips pages, the spinner and the drop hint.
namespace uiimages
{
    using namespace palette;

    namespace
    {
        struct Rgb { float r, g, b; };

        // t is not limited here, so callers have to keep it within 0..1.
        Rgb mix (Rgb a, Rgb b, float t) { return { gen::lerp (a.r, b.r, t), gen::lerp (a.g, b.g, t), gen::lerp (a.b, b.b, t) }; }

        // v grows downwards, so a smaller value is a higher ridge. This one stays within
        // 0.405..0.595 and the near one within 0.588..0.692, both above the shore line at 0.75.
        float farRidge (float u)  { return 0.5f + 0.07f * std::sin (u * 6.0f + 0.8f) + 0.025f * std::sin (u * 19.0f + 0.3f); }
        float nearRidge (float u) { return 0.64f + 0.04f * std::sin (u * 4.5f + 2.2f) + 0.012f * std::sin (u * 13.0f); }
        constexpr float shoreLine = 0.75f, nearShore = 0.92f, sunU = 0.3f, sunV = 0.43f;

        // Conifers along the near ridge: a row of narrow triangles of varying height.
        bool inTree (float u, float v)
        {
            const int trees = 34;
            // The width is cut into 34 slots with one possible tree each. u = 0.1 gives 3.4, so
            // slot 3, whose centre is 3.5 / 34, about 0.103.
            const int k = (int) std::floor (u * (float) trees);
            // Slots 0, 1, 13 to 23, 32 and 33 stay empty, which leaves open hillside between the
            // two groves.
            const bool grove = (k >= 2 && k <= 12) || (k >= 24 && k <= 31);
            if (! grove)
                return false;
            const float centre = ((float) k + 0.5f) / (float) trees;
            // Between 0.06 and 0.09, depending on the slot number alone, so all points of one tree
            // agree on its height.
            const float height = 0.06f + 0.03f * std::abs (std::sin ((float) k * 2.7f));
            // The foot is set 0.03 below the ridge at the tree's centre, so no gap opens where the
            // ridge slopes.
            const float base = nearRidge (centre) + 0.03f;
            const float t = (base - v) / height;
            // t runs from 0 at the foot to 1 at the tip, and the allowed half width shrinks with
            // it. At the foot it is 0.55 of a slot, slightly more than half, so neighbouring trees
            // touch there.
            return t >= 0.0f && t <= 1.0f && std::abs (u - centre) < (1.0f - t) * 0.55f / (float) trees;
        }

        // The scene at (u, v), both 0..1: an evening sky with a low sun, blue
        // mountains, green hills with conifers, a lake and its near shore.
        Rgb landscape (float u, float v)
        {
            const Rgb skyTop { 0.12f, 0.25f, 0.55f }, skyMid { 0.42f, 0.5f, 0.75f }, horizon { 1.0f, 0.66f, 0.38f };
            // Both branches give skyMid at v = 0.28, so the sky has no visible step there.
            Rgb c = v < 0.28f ? mix (skyTop, skyMid, v / 0.28f) : mix (skyMid, horizon, gen::smoothstep (0.28f, 0.56f, v));

            const float du = u - sunU, dv = (v - sunV) * 1.1f, d = std::sqrt (du * du + dv * dv);
            // The glow is strongest at the sun's centre, 0.7, and has fallen to about 0.26 at a
            // distance of 0.125.
            c = mix (c, { 1.0f, 0.9f, 0.65f }, gen::clamp01 (0.7f * std::exp (-d * 8.0f)));
            if (d < 0.045f)
                c = { 1.0f, 0.97f, 0.86f };

            // From here the scene is built from back to front, each nearer layer replacing the
            // colour found so far, so the order of these tests matters. The mountain colour is
            // fully faded 0.2 below its ridge.
            if (v > farRidge (u))
                c = mix ({ 0.5f, 0.46f, 0.68f }, { 0.3f, 0.33f, 0.55f }, gen::clamp01 ((v - farRidge (u)) * 5.0f));

            if (v > nearRidge (u))
                c = mix ({ 0.45f, 0.66f, 0.28f }, { 0.22f, 0.45f, 0.2f }, gen::clamp01 ((v - nearRidge (u)) * 9.0f));

            // After both ridges, so that treetops stand out against the mountains. The lowest foot
            // is at about 0.722, so trees end above the lake.
            if (inTree (u, v))
                c = { 0.1f, 0.26f, 0.17f };

            if (v > shoreLine)
            {
                // The lake: deep blue, the warm horizon mirrored near the shore, the sun's path across it.
                const float depth = gen::clamp01 ((v - shoreLine) / (nearShore - shoreLine));
                // The warm tint is gone at depth 0.35; v = 0.8, for example, has depth 0.05 /
                // 0.17, about 0.29.
                c = mix ({ 0.62f, 0.55f, 0.6f }, { 0.14f, 0.3f, 0.52f }, gen::smoothstep (0.0f, 0.35f, depth));
                // About six and a half waves fit between the two shores. The inner sine shifts
                // them along u, so the lines bend.
                const float ripple = std::sin (v * 240.0f + std::sin (u * 25.0f) * 2.5f);
                c = mix (c, { 0.35f, 0.55f, 0.8f }, 0.12f * (ripple * 0.5f + 0.5f));
                // The path's half width grows from 0.025 at the far shore to 0.095 at the near
                // one. Taking only the wave crests breaks it into glints.
                if (std::abs (u - sunU) < 0.025f + 0.07f * depth && ripple > 0.3f)
                    c = mix (c, { 1.0f, 0.88f, 0.62f }, 0.75f);
            }

            if (v > nearShore)
                c = mix ({ 0.36f, 0.5f, 0.22f }, { 0.2f, 0.3f, 0.13f }, gen::clamp01 ((v - nearShore) * 12.0f));
            return c;
        }

        // The channels are limited here because the strokes' tone factor can push them above 1.
        // alpha is passed on as given.
        juce::Colour toColour (Rgb c, float alpha = 1.0f)
        {
            return juce::Colour::fromFloatRGBA (gen::clamp01 (c.r), gen::clamp01 (c.g), gen::clamp01 (c.b), alpha);
        }

        void paintPhoto (juce::Image& image, juce::Rectangle<int> area)
        {
            // Writes straight into the pixels, so area must lie inside the image.
            juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    // Adding a half samples the pixel's centre: a width of 10 gives u from 0.05 to
                    // 0.95.
                    const float u = ((float) (x - area.getX()) + 0.5f) / (float) area.getWidth();
                    const float v = ((float) (y - area.getY()) + 0.5f) / (float) area.getHeight();
                    data.setPixelColour (x, y, toColour (landscape (u, v)));
                }
        }

        // Hatching direction by region: strokes follow the forms of the scene.
        float hatchAngle (float u, float v)
        {
            // Tested from front to back, as a point in the lake is also below both ridges. Angles
            // are in radians, and since y grows downwards a positive one slopes down to the right.
            if (v > shoreLine)           return 0.05f;
            if (v > nearRidge (u))       return -0.9f;
            if (v > farRidge (u))        return 0.75f;
            return -0.35f;
        }

        // Redraws the scene inside `area` as chalk strokes on dark paper, only
        // right of the boundary, which wanders down the picture at `split`.
        void paintStrokes (juce::Graphics& g, juce::Rectangle<float> area, float split, float spacing, uint64_t seed)
        {
            // split is the middle position and the boundary wanders around it. With split 0 it
            // still reaches about 0.076 near v = 0.17, so a narrow edge of photo remains on the
            // left.
            auto boundaryAt = [&] (float v) { return split + 0.05f * std::sin (v * 9.0f) - 0.08f * (v - 0.5f); };

            juce::Path region;
            region.startNewSubPath (area.getX() + area.getWidth() * boundaryAt (0.0f), area.getY());
            // Forty straight pieces stand in for the curve; the region is then closed around the
            // right side of the area.
            for (int i = 1; i <= 40; ++i)
            {
                const float v = (float) i / 40.0f;
                region.lineTo (area.getX() + area.getWidth() * boundaryAt (v), area.getY() + area.getHeight() * v);
            }
            region.lineTo (area.getRight(), area.getBottom());
            region.lineTo (area.getRight(), area.getY());
            region.closeSubPath();

            g.saveState();
            // Strokes near the border start or end outside the area, and this clip cuts them off.
            g.reduceClipRegion (area.toNearestInt());
            g.setColour (juce::Colour (0xff262422));
            g.fillPath (region);

            // All variation below comes from this one sequence. Adding, removing or moving a draw
            // changes the strokes that follow it.
            gen::Random rnd (seed);
            // The two extra columns and rows make up for rounding down and for the random shift.
            // An area 100 wide at spacing 9 gets 13 columns, the last around x = 108.
            const int cols = (int) (area.getWidth() / spacing) + 2, rows = (int) (area.getHeight() / spacing) + 2;
            for (int pass = 0; pass < 2; ++pass)
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < cols; ++c)
                    {
                        // The second pass lays fewer strokes across the first, as hatching is built up.
                        if (pass == 1 && rnd.uniform() > 0.35f)
                            continue;

                        const float x = area.getX() + ((float) c + rnd.range (-0.5f, 0.5f)) * spacing;
                        const float y = area.getY() + ((float) r + rnd.range (-0.5f, 0.5f)) * spacing;
                        const float u = (x - area.getX()) / area.getWidth(), v = (y - area.getY()) / area.getHeight();
                        // Strokes near the boundary thin out, so the photo shows through the edge.
                        const float inside = u - boundaryAt (v);
                        // Strokes more than 0.03 left of the boundary are dropped, those 0.05 or
                        // more to its right are kept, and the chance rises in between. At 0.01
                        // about half of them remain.
                        if (inside < -0.03f || rnd.uniform() > gen::smoothstep (-0.03f, 0.05f, inside))
                            continue;

                        // The random shift can carry u and v outside 0..1, so they are limited
                        // before the scene is sampled.
                        auto colour = landscape (gen::clamp01 (u), gen::clamp01 (v));
                        const float tone = rnd.range (0.85f, 1.15f);
                        // One factor for all three channels changes the brightness and keeps the
                        // hue.
                        colour = { colour.r * tone, colour.g * tone, colour.b * tone };
                        // The second pass is turned by 0.6 radians, so its strokes cross those of
                        // the first.
                        const float angle = hatchAngle (u, v) + rnd.range (-0.15f, 0.15f) + (pass == 1 ? 0.6f : 0.0f);
                        // Strokes are about two to three times as long as the spacing, so
                        // neighbours overlap and little of the dark paper stays bare.
                        const float length = spacing * rnd.range (1.8f, 2.8f), width = spacing * 0.6f;
                        const float dx = std::cos (angle) * length * 0.5f, dy = std::sin (angle) * length * 0.5f;
                        // The unit vector across the stroke, along which its lines are set apart.
                        const float nx = -std::sin (angle), ny = std::cos (angle);

                        // Each stroke is a few grainy parallel lines of uneven weight, as the side of a chalk leaves.
                        for (int k = 0; k < 4; ++k)
                        {
                            // Spreads four lines evenly about the centre. At spacing 10 the width
                            // is 6, and the offsets are -2.25, -0.75, 0.75 and 2.25.
                            const float o = ((float) k - 1.5f) * width * 0.25f;
                            // Shortens the starting end alone, by up to a quarter of the half
                            // length, so the lines begin unevenly.
                            const float shorten = rnd.range (0.0f, 0.25f);
                            g.setColour (toColour (colour, rnd.range (0.6f, 1.0f)));
                            g.drawLine (x - dx * (1.0f - shorten) + nx * o, y - dy * (1.0f - shorten) + ny * o,
                                        x + dx + nx * o, y + dy + ny * o, width * rnd.range (0.14f, 0.24f));
                        }
                    }
            g.restoreState();
        }

        // A split of 1 or more gives the plain photo and leaves the seed unused.
        juce::Image paintScene (int w, int h, float split, float spacing, uint64_t seed)
        {
            juce::Image image (juce::Image::ARGB, w, h, true);
            // The photo has to be finished first: the strokes are drawn over it and leave it
            // visible left of the boundary.
            paintPhoto (image, image.getBounds());
            juce::Graphics g (image);
            if (split < 1.0f)
                paintStrokes (g, image.getBounds().toFloat(), split, spacing, seed);
            return image;
        }
    }

    // Nearly all measures are fractions of size, so the design keeps its proportions. At 512 the
    // margin is about 41 pixels, the tile 430 and the corner radius 92. Layers go from the bottom
    // up: tile shadow, scene, sheen, stick, wrapper, rim.
    juce::Image paintApplicationIcon (int size)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        const float s = (float) size;
        const auto tile = juce::Rectangle<float> (s, s).reduced (s * 0.08f);
        const float corner = s * 0.18f;

        juce::Path tilePath;
        tilePath.addRoundedRectangle (tile, corner);
        juce::DropShadow (juce::Colours::black.withAlpha (0.55f), (int) (s * 0.03f), { 0, (int) (s * 0.012f) }).drawForPath (g, tilePath);

        // The picture fills the tile: the photo on the left becoming chalk strokes on the right.
        const auto scene = paintScene ((int) tile.getWidth(), (int) tile.getHeight(), 0.46f, s * 0.018f, gen::seedFromName ("icon"));
        // The clip gives the square scene its rounded corners. It is lifted again before the
        // stick, which is drawn without that limit.
        g.saveState();
        g.reduceClipRegion (tilePath);
        g.drawImageAt (scene, (int) tile.getX(), (int) tile.getY());
        // A gentle sheen across the top, as glass over a print.
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.08f), tile.getY(), juce::Colours::transparentWhite, tile.getCentreY()));
        g.fillRect (tile);
        g.restoreState();

        // A pastel stick, its worn tip on the edge where the photo becomes a drawing.
        const float half = s * 0.2f, h = s * 0.045f;
        juce::Path stick;
        // The upper edge starts 1.6 h further in than the lower one, which gives this end its
        // slant. The other end is rounded by two curves.
        stick.startNewSubPath (-half + h * 1.6f, -h);
        stick.lineTo (half, -h);
        stick.quadraticTo (half + h * 0.6f, -h, half + h * 0.6f, 0.0f);
        stick.quadraticTo (half + h * 0.6f, h, half, h);
        stick.lineTo (-half, h);
        stick.closeSubPath();
        // Rotation comes first, about the stick's own middle, then the move into the tile. The
        // negative angle turns it anticlockwise on screen, so the slanted end points down to the
        // left.
        const auto place = juce::AffineTransform::rotation (-0.85f).translated (tile.getX() + tile.getWidth() * 0.66f, tile.getY() + tile.getHeight() * 0.7f);
        juce::Path placed (stick);
        placed.applyTransform (place);
        juce::DropShadow (juce::Colours::black.withAlpha (0.65f), (int) (s * 0.02f), { (int) (s * 0.008f), (int) (s * 0.014f) }).drawForPath (g, placed);
        // The gradient gets the same transform as the shape, so the shading runs across the stick
        // whatever its angle.
        g.setFillType (juce::FillType (juce::ColourGradient (juce::Colour (0xfff6a05a), 0.0f, -h, juce::Colour (0xffc4572c), 0.0f, h, false)).transformed (place));
        g.fillPath (placed);

        // The paper wrapper over the back half, with the brand's blue band.
        juce::Path wrapper;
        // Reaches to 1.15 half, past the rounded end at 1.135 half, and is 1.1 h to each side. The
        // clip to the stick below trims the surplus to the exact outline.
        wrapper.addRectangle (-half * 0.05f, -h * 1.1f, half * 1.2f, h * 2.2f);
        g.saveState();
        g.reduceClipRegion (placed);
        g.setFillType (juce::FillType (juce::ColourGradient (juce::Colour (0xfff7f2e8), 0.0f, -h, juce::Colour (0xffcfc6b6), 0.0f, h, false)).transformed (place));
        g.fillPath (wrapper, place);
        juce::Path band;
        band.addRectangle (half * 0.25f, -h * 1.1f, half * 0.3f, h * 2.2f);
        g.setColour (accentDeep);
        g.fillPath (band, place);
        g.restoreState();
        // Drawn after the clip is lifted, which would otherwise cut away the outer half of the
        // line.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.strokePath (placed, juce::PathStrokeType (s * 0.002f));

        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.drawRoundedRectangle (tile.reduced (1.5f), corner, s * 0.004f);
        return image;
    }

    namespace
    {
        // The loop that draws the text reads exactly three lines, so a page has to fill them all.
        struct TipsPage { const char* title; const char* lines[3]; };

        const TipsPage tipsPages[] = {
            { "Open a photo", { "Click the folder button, or drag a photo onto the window.",
                                "JPEG, PNG, TIFF, PSD and camera raw files all work.",
                                "Saving never replaces your photo unless you say so." } },
            { "Pick a style", { "Browse the styles in the strip along the bottom.",
                                "Click a thumbnail to redraw the photo in that style.",
                                "Roll the dice for a fresh variation of the style." } },
            { "Tune the layers", { "Add a layer with +: another medium, or your signature.",
                                   "Select a layer to change its settings in Adjust.",
                                   "Hide a layer with the eye, paint detail back with the brush." } },
            { "Save your picture", { "Save writes the picture as JPEG, PNG, TIFF or JPEG 2000, under a name you choose.",
                                     "Save Preset keeps your settings to use on other photos.",
                                     "Print it straight from the File menu." } },
        };

        // A small window of the program, as the tip describes it.
        void paintMockWindow (juce::Graphics& g, juce::Rectangle<float> r, int page)
        {
            juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 24, { 0, 8 }).drawForRectangle (g, r.toNearestInt());
            g.setColour (panel);
            g.fillRoundedRectangle (r, 14.0f);

            // r is the function's own copy, and each cut shrinks it. From here on it means the
            // part below the title bar, so the order of the cuts makes the layout.
            auto titleBar = r.removeFromTop (44.0f);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff3a3e45), titleBar.getY(), juce::Colour (0xff2c2f35), titleBar.getBottom()));
            juce::Path top;
            // Only the two upper corners are rounded; the lower edge meets the window body
            // squarely.
            top.addRoundedRectangle (titleBar.getX(), titleBar.getY(), titleBar.getWidth(), titleBar.getHeight(), 14.0f, 14.0f, true, true, false, false);
            g.fillPath (top);
            const char* tools[] = { "folder", "save", "crop", "undo", "redo", "zoomIn", "zoomOut", "compare" };
            for (int i = 0; i < 8; ++i)
                drawGlyph (g, tools[i], { titleBar.getX() + 18.0f + 42.0f * (float) i, titleBar.getY() + 9.0f, 26.0f, 26.0f },
                           (page == 1 && i == 0) || (page == 4 && i == 1) ? accent : ink);

            auto body = r.reduced (16.0f);
            juce::Rectangle<float> side;
            // Given a window 660 wide, body is 628 here. The side panel takes 36 percent, about
            // 226, of which 14 become the gap to the picture.
            if (page == 3)
                side = body.removeFromRight (body.getWidth() * 0.36f).withTrimmedLeft (14.0f);
            // Has to be cut before the scene is painted, as the scene fills what is left of body.
            // The thumbnails are 86 - 12 = 74 high.
            auto strip = page == 2 ? body.removeFromBottom (86.0f).withTrimmedTop (12.0f) : juce::Rectangle<float>();

            // The steps go from the untouched photo on page 1, through partly drawn pictures on 2
            // and 3, to an almost fully drawn one on 4.
            const float split = page == 1 ? 1.0f : page == 2 ? 0.5f : page == 3 ? 0.35f : 0.0f;
            // Adding the page number to the seed gives the pages different strokes.
            const auto scene = paintScene ((int) body.getWidth(), (int) body.getHeight(), split, 9.0f, gen::seedFromName ("tips") + (uint64_t) page);
            g.drawImageAt (scene, (int) body.getX(), (int) body.getY());
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawRect (body.expanded (1.0f), 1.0f);

            if (page == 1)
            {
                g.setColour (juce::Colour (0x88000000));
                g.fillRoundedRectangle (body.withSizeKeepingCentre (190.0f, 120.0f), 16.0f);
                drawGlyph (g, "image+add", body.withSizeKeepingCentre (80.0f, 80.0f), juce::Colours::white);
            }

            if (page == 2)
                for (int i = 0; i < 5; ++i)
                {
                    // Square thumbnails, 74 wide and 88 apart, so the five take up 426 pixels.
                    auto thumb = juce::Rectangle<float> (strip.getX() + (float) i * (strip.getHeight() + 14.0f), strip.getY(), strip.getHeight(), strip.getHeight());
                    // The spacing grows from 4 to 8, so each thumbnail shows coarser strokes than
                    // the one before.
                    const auto small = paintScene ((int) thumb.getWidth(), (int) thumb.getHeight(), 0.0f, 4.0f + (float) i, gen::seedFromName ("thumb") + (uint64_t) i);
                    g.drawImageAt (small, (int) thumb.getX(), (int) thumb.getY());
                    g.setColour (i == 1 ? accent : juce::Colours::black.withAlpha (0.6f));
                    // The frame is pushed out by its own thickness, so it surrounds the picture
                    // without covering its edge.
                    g.drawRect (thumb.expanded (i == 1 ? 3.0f : 1.0f), i == 1 ? 3.0f : 1.0f);
                }

            if (page == 3)
            {
                const char* names[] = { "Chalk", "Pencil", "Paper" };
                for (int i = 0; i < 3; ++i)
                {
                    // Each pass takes a row of 54 and then a gap of 4 off the top of side, so the
                    // next row starts below both.
                    auto row = side.removeFromTop (54.0f);
                    side.removeFromTop (4.0f);
                    g.setColour (i == 0 ? juce::Colour (0xff2f4f6e) : juce::Colour (0xff2b2e33));
                    g.fillRect (row);
                    if (i == 0)
                    {
                        g.setColour (accent);
                        g.fillRect (row.withWidth (4.0f));
                    }
                    // The second row shows a hidden layer: closed eye, dimmed colour.
                    drawGlyph (g, i == 1 ? "eyeClosed" : "eye", { row.getX() + 12.0f, row.getCentreY() - 13.0f, 26.0f, 26.0f }, i == 1 ? inkDim : ink);
                    drawText (g, names[i], row.withTrimmedLeft (52.0f), 22.0f, inkBright, juce::Justification::centredLeft);
                }
            }

            if (page == 4)
            {
                // The save panel as it comes down over the picture: the
                // photo's own name proposed, the folder, the format.
                auto sheet = body.withSizeKeepingCentre (420.0f, 250.0f).withY (body.getY());
                g.setColour (juce::Colour (0xf01c1e22));
                g.fillRoundedRectangle (sheet, 10.0f);
                g.setColour (juce::Colours::black.withAlpha (0.6f));
                g.drawRoundedRectangle (sheet, 10.0f, 1.5f);
                // Leaves 376 x 222. The title takes 36 and the three rows 132, so 54 remain for
                // the button's 38.
                auto rows = sheet.reduced (22.0f, 14.0f);
                drawText (g, "Save Image", rows.removeFromTop (36.0f), 24.0f, inkBright, juce::Justification::centred);

                const char* labels[] = { "Save As:", "Where:", "Format" };
                const char* values[] = { "fig.jpg", "~/Pictures", "JPEG" };

                for (int i = 0; i < 3; ++i)
                {
                    auto row = rows.removeFromTop (44.0f);
                    // Takes the label's 110 pixels off the row first; the field is made from what
                    // remains.
                    drawText (g, labels[i], row.removeFromLeft (110.0f), 20.0f, ink, juce::Justification::centredLeft);
                    auto field = row.reduced (0.0f, 6.0f);
                    g.setColour (juce::Colour (0xff2b2e33));
                    g.fillRoundedRectangle (field, 5.0f);
                    drawText (g, values[i], field.withTrimmedLeft (10.0f), 20.0f, inkBright, juce::Justification::centredLeft);
                }

                auto button = rows.removeFromBottom (38.0f).removeFromRight (110.0f);
                g.setColour (accent);
                g.fillRoundedRectangle (button, 7.0f);
                drawText (g, "Save", button, 20.0f, juce::Colours::white, juce::Justification::centred);
            }
        }
    }

    juce::Image paintTipsPage (int page, int width, int height)
    {
        // Keeps the table index valid: page 0 shows the first page and page 9 the fourth.
        page = juce::jlimit (1, 4, page);
        const auto& tips = tipsPages[page - 1];
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        const auto r = image.getBounds().toFloat();

        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff24272c), 0.0f, juce::Colour (0xff17191c), r.getBottom()));
        g.fillAll();

        // Header: the step, the title and a thin accent rule.
        drawText (g, "Step " + juce::String (page) + " of 4", { 80.0f, 56.0f, 600.0f, 36.0f }, 28.0f, accent, juce::Justification::centredLeft, true);
        drawText (g, tips.title, { 80.0f, 96.0f, 1200.0f, 80.0f }, 66.0f, inkBright, juce::Justification::centredLeft, true);
        g.setColour (accent);
        g.fillRect (80.0f, 186.0f, 120.0f, 4.0f);

        paintMockWindow (g, { 80.0f, 232.0f, 660.0f, 560.0f }, page);

        // The three lines start at y = 262, 422 and 582, with each bullet's centre 21 pixels
        // lower.
        float y = 262.0f;
        for (int i = 0; i < 3; ++i)
        {
            g.setColour (accent);
            g.fillEllipse (800.0f, y + 14.0f, 14.0f, 14.0f);
            drawText (g, tips.lines[i], { 836.0f, y, 450.0f, 120.0f }, 34.0f, ink, juce::Justification::topLeft);
            y += 160.0f;
        }
        return image;
    }

    // The moving form fades its twelve bars round the circle. The still form gives them equal
    // opacity and colours bars 0, 3, 6 and 9 with the accent.
    juce::Image paintSpinner (int size, bool still)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        const float s = (float) size, c = s / 2.0f;

        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillEllipse (juce::Rectangle<float> (s, s).reduced (s * 0.04f));

        for (int i = 0; i < 12; ++i)
        {
            juce::Path bar;
            // Built upright above the origin, from 0.23 to 0.4 of the size, so a rotation about
            // the origin swings it round the circle.
            bar.addRoundedRectangle (-s * 0.035f, -s * 0.4f, s * 0.07f, s * 0.17f, s * 0.035f);
            // Runs from 0.15 at bar 0 to 1 at bar 11, clockwise, so the brightest bar is next to
            // the faintest.
            const float alpha = still ? 0.75f : 0.15f + 0.85f * (float) i / 11.0f;
            g.setColour ((still && i % 3 == 0 ? accent : inkBright).withAlpha (alpha));
            // Turns by 30 degrees a bar and moves to the centre afterwards; in the other order the
            // bars would swing round the image's corner.
            g.fillPath (bar, juce::AffineTransform::rotation (juce::MathConstants<float>::twoPi * (float) i / 12.0f).translated (c, c));
        }
        return image;
    }

    juce::Image paintDropHint (int width, int height, bool withCaption)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        // The dashed line is centred on this rectangle's edge, so the inset leaves room for its
        // outer half.
        const auto r = image.getBounds().toFloat().reduced (4.0f);
        const float corner = std::min (r.getWidth(), r.getHeight()) * 0.08f;

        g.setColour (juce::Colours::white.withAlpha (0.04f));
        g.fillRoundedRectangle (r, corner);
        juce::Path outline, dashed;
        outline.addRoundedRectangle (r, corner);
        const float dashes[] = { 10.0f, 7.0f };
        // Dashes of 10 with gaps of 7 stay the same at any size, while the line grows with the
        // width and is never thinner than 2.
        juce::PathStrokeType (std::max (2.0f, r.getWidth() * 0.012f)).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (juce::Colour (0xff7d838c));
        g.fillPath (dashed);

        // With a caption the glyph is smaller and sits a tenth of the height above the centre, to
        // make room for the text.
        const float glyph = std::min (r.getWidth(), r.getHeight()) * (withCaption ? 0.36f : 0.5f);
        auto box = juce::Rectangle<float> (glyph, glyph).withCentre (r.getCentre().translated (0.0f, withCaption ? -r.getHeight() * 0.1f : 0.0f));
        drawGlyph (g, "image+add", box, ink);

        // The caption hangs from the glyph's box. With r 200 high and at least as wide, the glyph
        // is 72, its box ends at 116 from the top of r, and the text takes 124 to 152.
        if (withCaption)
            drawText (g, "Drag a photo here", r.withTop (box.getBottom() + r.getHeight() * 0.04f).withHeight (r.getHeight() * 0.14f),
                      r.getHeight() * 0.085f, ink);
        return image;
    }
}
