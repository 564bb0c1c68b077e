/*
 * Paints a square evening landscape that serves as a source picture for other code. Positions and
 * sizes are fractions of the side, multiplied by s, so the composition is the same at any size,
 * although some thin lines have widths in pixels. Painting runs from back to front, sky to
 * flowers, and later shapes hide the edges of earlier ones, so the order of calls matters. The
 * scattered details come from small generators with fixed seeds instead of a shared random source,
 * which keeps the picture repeatable.
 */
#include "FactoryScene.h"
#include <cmath>

namespace
{
    using juce::Colour;

    // The gradient runs straight down from the top of area to its bottom, independent of the
    // path's own bounds; beyond area the end colours continue.
    void fillGradient (juce::Graphics& g, const juce::Path& path, Colour top, Colour bottom,
                       const juce::Rectangle<float>& area)
    {
        g.setGradientFill (juce::ColourGradient (top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false));
        g.fillPath (path);
    }

    // Builds the whole ground below a crest line, down to the bottom of the picture, so whatever
    // is painted in front can overlap it without gaps. Points are fractions with y growing
    // downwards and should run from left to right; baseY is the height at which the outline meets
    // both side edges.
    juce::Path hill (float s, float baseY, std::initializer_list<juce::Point<float>> crest)
    {
        juce::Path p;
        p.startNewSubPath (0.0f, baseY * s);

        for (auto point : crest)
            p.lineTo (point.x * s, point.y * s);

        p.lineTo (s, baseY * s);
        p.lineTo (s, s);
        p.lineTo (0.0f, s);
        p.closeSubPath();
        return p;
    }

    // The point x, y is both the middle of the crown and the top of the trunk, and r is the
    // crown's radius, in fractions of the side. The trunk goes first so that the crown covers its
    // upper end.
    void drawTree (juce::Graphics& g, float s, float x, float y, float r, Colour crown)
    {
        g.setColour (Colour (0xff3a2414));
        g.fillRect (juce::Rectangle<float> ((x - 0.012f) * s, y * s, 0.024f * s, 0.16f * s));

        // Its shadow on the grass, then the crown lit from the upper left.
        g.setColour (Colour (0x55102008));
        g.fillEllipse ((x - 0.02f) * s, (y + 0.14f) * s, r * 1.6f * s, 0.035f * s);

        // Four overlapping balls make up the crown: offset across, offset down and radius, in
        // multiples of r. With r = 0.07 the second sits 0.0315 to the left and 0.0175 down, with a
        // radius of 0.0525.
        const float offsets[][3] = { { 0.0f, 0.0f, 1.0f }, { -0.45f, 0.25f, 0.75f }, { 0.5f, 0.2f, 0.8f }, { 0.05f, -0.45f, 0.7f } };

        for (const auto& o : offsets)
        {
            const float cx = (x + o[0] * r) * s, cy = (y + o[1] * r) * s, rr = r * o[2] * s;
            // A radial gradient centred up and to the left within the ball, which gives it a lit
            // side and a dark lower right.
            g.setGradientFill (juce::ColourGradient (crown.brighter (0.6f), cx - rr * 0.5f, cy - rr * 0.6f,
                                                     crown.darker (1.6f), cx + rr * 0.7f, cy + rr, true));
            g.fillEllipse (cx - rr, cy - rr, rr * 2.0f, rr * 2.0f);
        }

        // Clusters of leaves in shadow, more of them on the far side.
        uint32_t state = (uint32_t) (x * 1000.0f) * 2654435761u + 17u;
        g.setColour (crown.darker (2.0f).withAlpha (0.6f));

        for (int i = 0; i < 26; ++i)
        {
            // A linear congruential step that relies on unsigned overflow wrapping round. Values
            // are taken from bits 8 to 23, since the lowest bits of such a generator repeat in
            // short cycles. The start value comes from x, so the two trees get different leaves.
            state = state * 1664525u + 1013904223u;
            const float a = (float) (state >> 8 & 0xffff) / 65535.0f * juce::MathConstants<float>::twoPi;
            state = state * 1664525u + 1013904223u;
            // The square root spreads leaves evenly over the disc; without it they would crowd the
            // middle. A draw of 0.25 lands at half the radius, and that inner half holds a quarter
            // of the area.
            const float d = std::sqrt ((float) (state >> 8 & 0xffff) / 65535.0f) * r * 1.1f;
            const float lx = (x + std::cos (a) * d + 0.25f * r) * s, ly = (y + std::sin (a) * d * 0.9f + 0.1f * r) * s;
            const float leaf = 0.012f * s;
            g.fillEllipse (lx - leaf, ly - leaf * 0.7f, leaf * 2.0f, leaf * 1.4f);
        }
    }

    void drawHouse (juce::Graphics& g, float s)
    {
        const juce::Rectangle<float> wall (0.52f * s, 0.50f * s, 0.20f * s, 0.13f * s);
        g.setGradientFill (juce::ColourGradient (Colour (0xfff4ead2), wall.getX(), wall.getY(),
                                                 Colour (0xffc9b894), wall.getRight(), wall.getBottom(), false));
        g.fillRect (wall);

        juce::Path roof;
        // The roof juts out 0.02 past the wall on both sides, and its lower edge at 0.505 overlaps
        // the wall's top at 0.50, so no sky shows between them.
        roof.addTriangle (0.50f * s, 0.505f * s, 0.62f * s, 0.40f * s, 0.74f * s, 0.505f * s);
        g.setGradientFill (juce::ColourGradient (Colour (0xffd8452f), 0.55f * s, 0.42f * s, Colour (0xff8e2418), 0.7f * s, 0.5f * s, false));
        g.fillPath (roof);

        // The side away from the sun, and the eaves' shadow on the wall.
        g.setColour (Colour (0x668a7656));
        // Both shadows are translucent and darken the wall's gradient instead of replacing it.
        // They come before the windows, which keep their own colours.
        g.fillRect (juce::Rectangle<float> (0.66f * s, 0.50f * s, 0.06f * s, 0.13f * s));
        g.setColour (Colour (0x77503a20));
        g.fillRect (juce::Rectangle<float> (0.52f * s, 0.50f * s, 0.20f * s, 0.012f * s));

        g.setColour (Colour (0xff2a3240));
        g.fillRect (juce::Rectangle<float> (0.545f * s, 0.53f * s, 0.045f * s, 0.045f * s));
        g.fillRect (juce::Rectangle<float> (0.655f * s, 0.53f * s, 0.045f * s, 0.045f * s));
        // The panes are inset by 0.005 on each side, which leaves the darker squares beneath
        // showing as frames.
        g.setColour (Colour (0xff3b4f6b));
        g.fillRect (juce::Rectangle<float> (0.55f * s, 0.535f * s, 0.035f * s, 0.035f * s));
        g.fillRect (juce::Rectangle<float> (0.66f * s, 0.535f * s, 0.035f * s, 0.035f * s));
        g.setColour (Colour (0xff3e2210));
        // Ends at 0.63, level with the foot of the wall.
        g.fillRect (juce::Rectangle<float> (0.605f * s, 0.565f * s, 0.035f * s, 0.065f * s));
        g.setColour (Colour (0xff7a6a5a));
        g.fillRect (juce::Rectangle<float> (0.68f * s, 0.41f * s, 0.02f * s, 0.05f * s));
    }

    void drawGrass (juce::Graphics& g, float s)
    {
        // A fixed scatter of short dark blades, so line styles find texture
        // where the meadow would be flat.
        uint32_t state = 424242;

        for (int i = 0; i < 420; ++i)
        {
            state = state * 1664525u + 1013904223u;
            const float x = (float) (state >> 8 & 0xffff) / 65535.0f;
            state = state * 1664525u + 1013904223u;
            // One draw sets position, length, opacity and thickness together, so blades grow
            // towards the viewer: depth 0 stands at 0.74 with length 0.012, depth 1 at the bottom
            // edge with length 0.042.
            const float depth = (float) (state >> 8 & 0xffff) / 65535.0f;
            const float y = 0.74f + 0.26f * depth;
            const float length = (0.012f + 0.03f * depth) * s;
            // Uses other bits of the same draw and leans the tip by at most 0.3 of the blade's
            // length to either side.
            const float lean = ((float) (state >> 4 & 0xff) / 255.0f - 0.5f) * length * 0.6f;
            g.setColour (Colour (0xff1c3610).withAlpha (0.45f + 0.45f * depth));
            g.drawLine (x * s, y * s, x * s + lean, y * s - length, 0.6f + 1.2f * depth);
        }
    }

    void drawFlowers (juce::Graphics& g, float s)
    {
        // A fixed scatter: the same picture every build.
        const Colour colours[] = { Colour (0xffe8412c), Colour (0xfff2c230), Colour (0xffe9e4f5), Colour (0xffb64fc4) };
        uint32_t state = 12345;

        for (int i = 0; i < 90; ++i)
        {
            state = state * 1664525u + 1013904223u;
            const float x = (float) (state >> 8 & 0xffff) / 65535.0f;
            state = state * 1664525u + 1013904223u;
            const float y = 0.80f + 0.19f * (float) (state >> 8 & 0xffff) / 65535.0f;
            // Flowers grow with nearness, from a radius of 0.006 at y = 0.80 to 0.014 at y = 0.99.
            const float r = (0.006f + 0.008f * (y - 0.8f) / 0.19f) * s;
            // The colours take turns, so they stay in balance whatever the scatter.
            g.setColour (colours[i % 4]);
            g.fillEllipse (x * s - r, y * s - r, r * 2.0f, r * 2.0f);
        }
    }
}

// Returns a square image of size by size pixels. The software image type has JUCE's own renderer
// draw it rather than the platform's graphics system.
juce::Image drawFactoryScene (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const float s = (float) size;
    const juce::Rectangle<float> all (0.0f, 0.0f, s, s);

    // Evening sky, warm at the horizon.
    g.setGradientFill (juce::ColourGradient (Colour (0xff3d6fb6), 0.0f, 0.0f, Colour (0xfff6c98a), 0.0f, 0.45f * s, false));
    // The gradient ends at 0.45, and below that the horizon colour carries on until the hills
    // cover it.
    g.fillRect (all);

    // The glow fades out at a radius of 0.13, just inside the ellipse's 0.14, so no rim shows. The
    // outer colour is the inner one at zero alpha, which keeps the fade from shifting in hue.
    g.setGradientFill (juce::ColourGradient (Colour (0xfffff4c8), 0.26f * s, 0.2f * s, Colour (0x00fff4c8), 0.26f * s, 0.33f * s, true));
    g.fillEllipse (0.12f * s, 0.06f * s, 0.28f * s, 0.28f * s);
    g.setColour (Colour (0xfffff8e0));
    // Shares its centre, 0.26 across and 0.20 down, with the glow.
    g.fillEllipse (0.22f * s, 0.16f * s, 0.08f * s, 0.08f * s);

    g.setColour (Colour (0xccffffff));
    for (const auto& c : { juce::Rectangle<float> (0.55f, 0.10f, 0.22f, 0.06f), juce::Rectangle<float> (0.66f, 0.07f, 0.16f, 0.07f),
                           juce::Rectangle<float> (0.05f, 0.30f, 0.18f, 0.04f) })
        g.fillEllipse (c.getX() * s, c.getY() * s, c.getWidth() * s, c.getHeight() * s);

    const auto far = hill (s, 0.48f, { { 0.0f, 0.40f }, { 0.18f, 0.33f }, { 0.36f, 0.41f }, { 0.55f, 0.30f }, { 0.78f, 0.38f }, { 1.0f, 0.34f } });
    fillGradient (g, far, Colour (0xff7b8fb8), Colour (0xffa9b5cc), { 0.0f, 0.3f * s, s, 0.2f * s });

    // The far hills' flanks away from the sun, fading into the haze.
    for (const auto& peak : { juce::Point<float> (0.18f, 0.33f), juce::Point<float> (0.55f, 0.30f) })
    {
        juce::Path flank;
        flank.addTriangle (peak.x * s, peak.y * s, (peak.x + 0.2f) * s, (peak.y + 0.09f) * s, (peak.x + 0.06f) * s, 0.48f * s);
        g.setGradientFill (juce::ColourGradient (Colour (0x885a6a92), peak.x * s, peak.y * s,
                                                 Colour (0x005a6a92), (peak.x + 0.1f) * s, 0.48f * s, false));
        g.fillPath (flank);
    }

    // Its crest lies above the far hills' base line of 0.48 in places and its body covers their
    // lower part, flanks included.
    const auto mid = hill (s, 0.62f, { { 0.0f, 0.52f }, { 0.3f, 0.47f }, { 0.6f, 0.55f }, { 1.0f, 0.49f } });
    fillGradient (g, mid, Colour (0xff7fae4a), Colour (0xff2f5a1e), { 0.0f, 0.47f * s, s, 0.2f * s });

    drawTree (g, s, 0.15f, 0.50f, 0.07f, Colour (0xff2f6b2a));
    drawTree (g, s, 0.85f, 0.48f, 0.09f, Colour (0xff3d7a32));
    drawHouse (g, s);

    // A lake with the sky in it, and the near meadow.
    juce::Path lake;
    lake.addEllipse (0.05f * s, 0.63f * s, 0.55f * s, 0.14f * s);
    fillGradient (g, lake, Colour (0xfff0c690), Colour (0xff335f9a), { 0.0f, 0.63f * s, s, 0.14f * s });

    g.setColour (Colour (0x99203c66));
    for (int i = 0; i < 6; ++i)
    {
        // Six lines, shorter towards the viewer, with the right half cut to 0.4, 0.5 or 0.6 in
        // turn so that their ends don't line up. The first runs from 0.16 to 0.384 across.
        const float y = (0.665f + 0.017f * (float) i) * s, half = (0.16f - 0.012f * (float) i) * s;
        g.drawLine (0.32f * s - half, y, 0.32f * s + half * (0.4f + 0.1f * (float) (i % 3)), y, 0.8f);
    }

    // Painted after the lake so that the meadow overlaps its near shore.
    const auto near = hill (s, 0.78f, { { 0.0f, 0.80f }, { 0.4f, 0.76f }, { 0.7f, 0.72f }, { 1.0f, 0.75f } });
    fillGradient (g, near, Colour (0xff9cbf4e), Colour (0xff22401a), { 0.0f, 0.72f * s, s, 0.28f * s });
    drawGrass (g, s);

    juce::Path path;
    // Starts at the foot of the house wall, bends to the left and leaves through the bottom edge.
    // Coming after the grass it covers the blades in its way, while the flowers, drawn last, may
    // lie on it.
    path.startNewSubPath (0.62f * s, 0.63f * s);
    path.quadraticTo (0.55f * s, 0.8f * s, 0.78f * s, s);
    g.setColour (Colour (0xffd9c08c));
    g.strokePath (path, juce::PathStrokeType (0.035f * s, juce::PathStrokeType::curved));

    drawFlowers (g, s);
    return image;
}
