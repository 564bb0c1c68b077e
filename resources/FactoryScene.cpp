#include "FactoryScene.h"

namespace
{
    using juce::Colour;

    void fillGradient (juce::Graphics& g, const juce::Path& path, Colour top, Colour bottom,
                       const juce::Rectangle<float>& area)
    {
        g.setGradientFill (juce::ColourGradient (top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false));
        g.fillPath (path);
    }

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

    void drawTree (juce::Graphics& g, float s, float x, float y, float r, Colour crown)
    {
        g.setColour (Colour (0xff5a3b22));
        g.fillRect (juce::Rectangle<float> ((x - 0.012f) * s, y * s, 0.024f * s, 0.16f * s));

        const float offsets[][3] = { { 0.0f, 0.0f, 1.0f }, { -0.45f, 0.25f, 0.75f }, { 0.5f, 0.2f, 0.8f }, { 0.05f, -0.45f, 0.7f } };

        for (const auto& o : offsets)
        {
            const float cx = (x + o[0] * r) * s, cy = (y + o[1] * r) * s, rr = r * o[2] * s;
            g.setGradientFill (juce::ColourGradient (crown.brighter (0.5f), cx - rr * 0.4f, cy - rr * 0.5f,
                                                     crown.darker (0.6f), cx + rr * 0.6f, cy + rr, true));
            g.fillEllipse (cx - rr, cy - rr, rr * 2.0f, rr * 2.0f);
        }
    }

    void drawHouse (juce::Graphics& g, float s)
    {
        const juce::Rectangle<float> wall (0.52f * s, 0.50f * s, 0.20f * s, 0.13f * s);
        g.setGradientFill (juce::ColourGradient (Colour (0xfff4ead2), wall.getX(), wall.getY(),
                                                 Colour (0xffc9b894), wall.getRight(), wall.getBottom(), false));
        g.fillRect (wall);

        juce::Path roof;
        roof.addTriangle (0.50f * s, 0.505f * s, 0.62f * s, 0.40f * s, 0.74f * s, 0.505f * s);
        g.setGradientFill (juce::ColourGradient (Colour (0xffd8452f), 0.55f * s, 0.42f * s, Colour (0xff8e2418), 0.7f * s, 0.5f * s, false));
        g.fillPath (roof);

        g.setColour (Colour (0xff3b4f6b));
        g.fillRect (juce::Rectangle<float> (0.55f * s, 0.535f * s, 0.035f * s, 0.035f * s));
        g.fillRect (juce::Rectangle<float> (0.66f * s, 0.535f * s, 0.035f * s, 0.035f * s));
        g.setColour (Colour (0xff6b3d1f));
        g.fillRect (juce::Rectangle<float> (0.605f * s, 0.565f * s, 0.035f * s, 0.065f * s));
        g.setColour (Colour (0xff7a6a5a));
        g.fillRect (juce::Rectangle<float> (0.68f * s, 0.41f * s, 0.02f * s, 0.05f * s));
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
            const float r = (0.006f + 0.008f * (y - 0.8f) / 0.19f) * s;
            g.setColour (colours[i % 4]);
            g.fillEllipse (x * s - r, y * s - r, r * 2.0f, r * 2.0f);
        }
    }
}

juce::Image drawFactoryScene (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const float s = (float) size;
    const juce::Rectangle<float> all (0.0f, 0.0f, s, s);

    // Evening sky, warm at the horizon.
    g.setGradientFill (juce::ColourGradient (Colour (0xff3d6fb6), 0.0f, 0.0f, Colour (0xfff6c98a), 0.0f, 0.45f * s, false));
    g.fillRect (all);

    g.setGradientFill (juce::ColourGradient (Colour (0xfffff4c8), 0.26f * s, 0.2f * s, Colour (0x00fff4c8), 0.26f * s, 0.33f * s, true));
    g.fillEllipse (0.12f * s, 0.06f * s, 0.28f * s, 0.28f * s);
    g.setColour (Colour (0xfffff8e0));
    g.fillEllipse (0.22f * s, 0.16f * s, 0.08f * s, 0.08f * s);

    g.setColour (Colour (0xccffffff));
    for (const auto& c : { juce::Rectangle<float> (0.55f, 0.10f, 0.22f, 0.06f), juce::Rectangle<float> (0.66f, 0.07f, 0.16f, 0.07f),
                           juce::Rectangle<float> (0.05f, 0.30f, 0.18f, 0.04f) })
        g.fillEllipse (c.getX() * s, c.getY() * s, c.getWidth() * s, c.getHeight() * s);

    const auto far = hill (s, 0.48f, { { 0.0f, 0.40f }, { 0.18f, 0.33f }, { 0.36f, 0.41f }, { 0.55f, 0.30f }, { 0.78f, 0.38f }, { 1.0f, 0.34f } });
    fillGradient (g, far, Colour (0xff7b8fb8), Colour (0xffa9b5cc), { 0.0f, 0.3f * s, s, 0.2f * s });

    const auto mid = hill (s, 0.62f, { { 0.0f, 0.52f }, { 0.3f, 0.47f }, { 0.6f, 0.55f }, { 1.0f, 0.49f } });
    fillGradient (g, mid, Colour (0xff7fae4a), Colour (0xff3f6e2a), { 0.0f, 0.47f * s, s, 0.2f * s });

    drawTree (g, s, 0.15f, 0.50f, 0.07f, Colour (0xff2f6b2a));
    drawTree (g, s, 0.85f, 0.48f, 0.09f, Colour (0xff3d7a32));
    drawHouse (g, s);

    // A lake with the sky in it, and the near meadow.
    juce::Path lake;
    lake.addEllipse (0.05f * s, 0.63f * s, 0.55f * s, 0.14f * s);
    fillGradient (g, lake, Colour (0xfff0c690), Colour (0xff335f9a), { 0.0f, 0.63f * s, s, 0.14f * s });

    const auto near = hill (s, 0.78f, { { 0.0f, 0.80f }, { 0.4f, 0.76f }, { 0.7f, 0.72f }, { 1.0f, 0.75f } });
    fillGradient (g, near, Colour (0xff9cbf4e), Colour (0xff2d4f1c), { 0.0f, 0.72f * s, s, 0.28f * s });

    juce::Path path;
    path.startNewSubPath (0.62f * s, 0.63f * s);
    path.quadraticTo (0.55f * s, 0.8f * s, 0.78f * s, s);
    g.setColour (Colour (0xffd9c08c));
    g.strokePath (path, juce::PathStrokeType (0.035f * s, juce::PathStrokeType::curved));

    drawFlowers (g, s);
    return image;
}
