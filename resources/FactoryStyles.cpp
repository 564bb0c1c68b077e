#include "FactoryStyles.h"

namespace
{
    juce::String number (float v) { return juce::String (v, 4); }

    void setColour (juce::StringPairArray& s, const juce::String& key, juce::uint32 argb)
    {
        s.set (key + ".red", juce::String ((argb >> 16) & 0xff));
        s.set (key + ".green", juce::String ((argb >> 8) & 0xff));
        s.set (key + ".blue", juce::String (argb & 0xff));
        s.set (key + ".alpha", "255");
    }

    // The paper: its grain (1..8), its colour and how strongly it shows,
    // the torn edge (0 none, 1..6), the relief and the painted border.
    struct Paper
    {
        int grain = 1;
        juce::uint32 colour = 0xffffffff;
        float colourStrength = 1.0f;
        int edge = 0;
        float depth = 0.35f;
        float edgeStrength = 0.8f;
        juce::uint32 tint = 0xffffffff;
        float tintStrength = 0.0f;
    };

    FactoryLayer paperLayer (const Paper& p)
    {
        FactoryLayer layer { "CanvasEffectV2", {} };
        auto& s = layer.settings;
        s.set ("canvasImageName", "Lumivale_" + juce::String (p.grain).paddedLeft ('0', 2));
        setColour (s, "canvasColor", p.colour);
        s.set ("canvasColorStrength", number (p.colourStrength));
        s.set ("edgeImageName", p.edge == 0 ? juce::String ("aNone") : "Edges_" + juce::String (p.edge).paddedLeft ('0', 2));
        s.set ("canvasDepth", number (p.depth));
        s.set ("canvasScale", "0.75");
        s.set ("artisticEdge", number (0.15f + 0.2f * p.edgeStrength));
        s.set ("paintedEdgeStrength", number (p.edgeStrength));
        s.set ("strokeSizeStrength", "0.6");
        s.set ("canvasBlendStrength", "0.7");
        s.set ("canvasStyle", "0");
        s.set ("imageStyleMode", "0");
        s.set ("direction", number (juce::MathConstants<float>::pi / 4.0f));
        setColour (s, "tintColor", p.tint);
        s.set ("tintColorStrength", number (p.tintStrength));
        return layer;
    }

    // One drawing layer: stroke size, thickness and variation, how much of
    // the paper shows, the outline, the colour, the kind of strokes and
    // their direction, and the finish texture laid over it.
    struct Strokes
    {
        float size = 0.4f, thickness = 0.7f, variation = 0.35f;
        float bristle = 0.5f, background = 0.8f, outline = 0.4f, spill = 0.35f;
        float saturation = 0.0f, colourEnhance = 0.3f;
        int mediaColour = 0;                // 1: strokes in the media colour
        juce::uint32 media = 0xff222222;
        int drawType = 0;                   // 0 fill, 1 detail, 2 hatching
        int shadeStyle = 0;                 // 0 cross-hatching
        float direction = 5.5f;             // radians
        int finish = 0;                     // overlay 1..8, 0 none
        float finishStrength = 0.0f;
        float opacity = 1.0f;
        int brushStyle = 0;
        float colourShift = 0.0f;
    };

    FactoryLayer strokeLayer (const juce::String& className, const Strokes& k, int seed)
    {
        FactoryLayer layer { className, {} };
        auto& s = layer.settings;
        s.set ("seed", juce::String (seed));
        s.set ("mBrushSize", number (k.size));
        s.set ("brushThickness", number (k.thickness));
        s.set ("mVariation", number (k.variation));
        s.set ("bristleStrength", number (k.bristle));
        s.set ("backgroundStrength", number (k.background));
        s.set ("outlineSize", number (k.outline));
        s.set ("spill", number (k.spill));
        s.set ("saturation", number (k.saturation));
        s.set ("colorEnhanceStrengthGlobal", number (k.colourEnhance));
        s.set ("effectStyleType", juce::String (k.mediaColour));
        setColour (s, "charcoalColor", k.media);
        s.set ("drawType", juce::String (k.drawType));
        s.set ("shadeStyle", juce::String (k.shadeStyle));
        s.set ("shadeDirection", number (k.direction));
        s.set ("overlayTextureFileName", "Artistic_" + juce::String (juce::jmax (1, k.finish)).paddedLeft ('0', 2));
        s.set ("overlayStrength", number (k.finish == 0 ? 0.0f : k.finishStrength));
        s.set ("layerOpacity", number (k.opacity));
        s.set ("brushStyle", juce::String (k.brushStyle));
        s.set ("strokeColorShift", number (k.colourShift));
        s.set ("initialFill", "1");
        return layer;
    }

    FactoryLayer conteLayer (const Strokes& k, int seed, int segment, float blend, int shadeArea)
    {
        auto layer = strokeLayer ("ConteEffect", k, seed);
        layer.settings.set ("currentSegmentColor", juce::String (segment));
        layer.settings.set ("blendArea", number (blend));
        layer.settings.set ("shadeArea", juce::String (shadeArea));

        // Conte lies in broad flat shapes: white kept to a veil, the colours
        // let the drawing below show through.
        layer.settings.set ("layerOpacity", number ((segment == 0 ? 0.5f : 0.7f) * k.opacity));
        return layer;
    }

    FactoryStack stack (const Paper& paper, std::initializer_list<FactoryLayer> layers)
    {
        FactoryStack result;
        result.add (paperLayer (paper));

        for (const auto& l : layers)
            result.add (l);

        return result;
    }

    // Colours the families share.
    constexpr juce::uint32 white = 0xffffffff, cream = 0xfff3ead6, ivory = 0xfffaf4e4, kraft = 0xffc8a77a,
                           slate = 0xff2e3438, board = 0xff25362c, black = 0xff17171a, navy = 0xff1f2a44,
                           greyPaper = 0xffb8b6b0, bluePaper = 0xff9fb3c8, sandPaper = 0xffd9c49c, rosePaper = 0xffe8c9c0,
                           sage = 0xffb9c4a6, umber = 0xff3a2a20;
    constexpr juce::uint32 charcoalBlack = 0xff1c1c1e, sepia = 0xff5b3a23, sanguine = 0xff9a3b26, indigo = 0xff24304f,
                           chalkWhite = 0xfff2f0ea, graphite = 0xff3c3d40, bistre = 0xff4a3826;
    constexpr float dirUp = 1.25f, dirDiag = 0.7854f, dirDiagBack = 2.3562f, dirFlat = 2.8f, dirSteep = 5.1f;

    int seedFor (int folder, int preset, int layer) { return 1000 * (folder + 1) + 17 * preset + 101 * layer + 3; }

    //==========================================================================
    // Chalk: on boards and dark or coloured papers, bright and bold.
    FactoryStack chalk (int i)
    {
        struct Row { Paper paper; Strokes k; };
        const Row rows[] =
        {
            { { 3, board, 1.0f, 0, 0.45f },      { 0.40f, 0.75f, 0.35f, 0.6f, 0.25f, 0.45f, 0.35f, 0.2f } },
            { { 3, slate, 1.0f, 2, 0.5f },       { 0.30f, 0.65f, 0.30f, 0.5f, 0.20f, 0.35f, 0.30f, 0.0f, 0.3f, 1, chalkWhite, 1 } },
            { { 5, black, 1.0f, 0, 0.4f },       { 0.55f, 0.85f, 0.45f, 0.8f, 0.30f, 0.55f, 0.50f, 0.45f } },
            { { 1, navy, 1.0f, 3, 0.35f },       { 0.35f, 0.70f, 0.30f, 0.4f, 0.25f, 0.40f, 0.30f, 0.3f, 0.5f, 0, 0, 2, 0, dirDiag } },
            { { 2, kraft, 1.0f, 0, 0.5f },       { 0.45f, 0.80f, 0.40f, 0.7f, 0.55f, 0.45f, 0.40f, 0.15f } },
            { { 3, board, 1.0f, 4, 0.45f },      { 0.25f, 0.60f, 0.25f, 0.5f, 0.20f, 0.30f, 0.25f, 0.0f, 0.3f, 1, 0xfff5e9b8, 2, 1, dirUp } },
            { { 6, 0xff3b2f4a, 1.0f, 0, 0.4f },  { 0.50f, 0.90f, 0.50f, 0.9f, 0.30f, 0.60f, 0.55f, 0.5f, 0.6f } },
            { { 4, greyPaper, 1.0f, 1, 0.35f },  { 0.35f, 0.70f, 0.30f, 0.5f, 0.65f, 0.40f, 0.30f, 0.1f } },
            { { 3, slate, 1.0f, 0, 0.55f },      { 0.65f, 0.95f, 0.55f, 0.9f, 0.20f, 0.70f, 0.60f, 0.25f } },
            { { 7, black, 1.0f, 5, 0.4f },       { 0.30f, 0.65f, 0.35f, 0.6f, 0.20f, 0.35f, 0.30f, 0.35f, 0.4f, 0, 0, 1 } },
            { { 2, 0xff4a2c20, 1.0f, 0, 0.45f }, { 0.40f, 0.75f, 0.40f, 0.7f, 0.30f, 0.45f, 0.40f, 0.3f, 0.3f, 0, 0, 0, 0, 5.5f, 3, 0.35f } },
            { { 1, bluePaper, 1.0f, 2, 0.35f },  { 0.30f, 0.60f, 0.30f, 0.5f, 0.55f, 0.35f, 0.30f, 0.2f, 0.3f, 0, 0, 2, 2, dirDiagBack } },
            { { 5, board, 1.0f, 0, 0.5f },       { 0.20f, 0.55f, 0.25f, 0.4f, 0.25f, 0.30f, 0.20f, 0.0f, 0.3f, 1, 0xffffc8d8, 1 } },
            { { 8, umber, 1.0f, 6, 0.45f },      { 0.45f, 0.85f, 0.40f, 0.7f, 0.25f, 0.50f, 0.45f, 0.2f, 0.4f, 0, 0, 0, 0, 5.5f, 5, 0.3f } },
            { { 3, 0xff1d3b4a, 1.0f, 0, 0.5f },  { 0.35f, 0.75f, 0.35f, 0.6f, 0.25f, 0.45f, 0.35f, 0.4f, 0.3f, 0, 0, 2, 0, dirFlat } },
            { { 6, sandPaper, 1.0f, 3, 0.4f },   { 0.55f, 0.90f, 0.45f, 0.8f, 0.60f, 0.55f, 0.50f, 0.25f } },
            { { 4, black, 1.0f, 0, 0.35f },      { 0.25f, 0.60f, 0.25f, 0.5f, 0.15f, 0.30f, 0.25f, 0.0f, 0.3f, 1, 0xffbfe3ff, 2, 1, dirSteep } },
            { { 2, 0xff5a6b3a, 1.0f, 1, 0.45f }, { 0.45f, 0.80f, 0.40f, 0.7f, 0.30f, 0.50f, 0.40f, 0.35f } },
            { { 7, slate, 1.0f, 4, 0.5f },       { 0.40f, 0.70f, 0.35f, 0.6f, 0.30f, 0.40f, 0.35f, 0.15f, 0.3f, 0, 0, 0, 0, 5.5f, 7, 0.4f } },
            { { 1, board, 1.0f, 5, 0.4f },       { 0.70f, 1.00f, 0.60f, 1.0f, 0.25f, 0.75f, 0.65f, 0.3f } },
        };

        // Filled chalk lets the board breathe through, its sticks a little varied.
        const auto& r = rows[i];
        Strokes k = r.k;

        if (k.drawType == 0 && k.mediaColour == 0)
        {
            k.opacity = 0.8f;
            k.colourShift = 0.25f;
        }

        return stack (r.paper, { strokeLayer ("ChalkEffect", k, seedFor (0, i, 1)) });
    }

    //==========================================================================
    // Charcoal: black, sepia, sanguine and blue-black sticks on light papers.
    FactoryStack charcoal (int i)
    {
        struct Row { Paper paper; Strokes k; };
        const Row rows[] =
        {
            { { 1, white, 1.0f, 0, 0.3f },      { 0.40f, 0.75f, 0.35f, 0.5f, 0.85f, 0.45f, 0.40f, 0.0f, 0.3f, 1, charcoalBlack } },
            { { 2, cream, 1.0f, 2, 0.35f },     { 0.35f, 0.70f, 0.30f, 0.5f, 0.90f, 0.40f, 0.30f, 0.0f, 0.3f, 1, sepia, 1 } },
            { { 4, ivory, 1.0f, 0, 0.4f },      { 0.55f, 0.90f, 0.50f, 0.8f, 0.80f, 0.60f, 0.55f, 0.0f, 0.3f, 1, charcoalBlack } },
            { { 5, greyPaper, 1.0f, 3, 0.35f }, { 0.35f, 0.70f, 0.30f, 0.5f, 0.75f, 0.40f, 0.35f, 0.0f, 0.3f, 1, charcoalBlack, 2, 0, dirDiag } },
            { { 6, cream, 1.0f, 0, 0.4f },      { 0.30f, 0.65f, 0.30f, 0.4f, 0.90f, 0.35f, 0.30f, 0.0f, 0.3f, 1, sanguine, 1 } },
            { { 1, white, 1.0f, 1, 0.3f },      { 0.25f, 0.60f, 0.25f, 0.4f, 0.95f, 0.30f, 0.25f, 0.0f, 0.3f, 1, indigo, 2, 1, dirUp } },
            { { 8, sandPaper, 1.0f, 0, 0.45f }, { 0.60f, 0.95f, 0.55f, 0.9f, 0.75f, 0.65f, 0.60f, 0.0f, 0.3f, 1, umber } },
            { { 2, white, 1.0f, 4, 0.35f },     { 0.40f, 0.75f, 0.40f, 0.6f, 0.85f, 0.45f, 0.40f, 0.25f, 0.3f, 0 } },
            { { 7, ivory, 1.0f, 0, 0.4f },      { 0.45f, 0.80f, 0.45f, 0.7f, 0.85f, 0.50f, 0.45f, 0.0f, 0.3f, 1, charcoalBlack, 0, 0, 5.5f, 2, 0.35f } },
            { { 3, cream, 1.0f, 5, 0.35f },     { 0.30f, 0.65f, 0.30f, 0.5f, 0.90f, 0.35f, 0.30f, 0.0f, 0.3f, 1, sepia, 2, 2, dirDiagBack } },
            { { 4, bluePaper, 1.0f, 0, 0.4f },  { 0.40f, 0.75f, 0.35f, 0.6f, 0.80f, 0.45f, 0.40f, 0.0f, 0.3f, 1, indigo } },
            { { 1, white, 1.0f, 2, 0.3f },      { 0.70f, 1.00f, 0.60f, 1.0f, 0.70f, 0.75f, 0.70f, 0.0f, 0.3f, 1, charcoalBlack } },
            { { 5, rosePaper, 1.0f, 0, 0.35f }, { 0.35f, 0.70f, 0.35f, 0.5f, 0.85f, 0.40f, 0.35f, 0.0f, 0.3f, 1, sanguine, 2, 0, dirFlat } },
            { { 6, greyPaper, 1.0f, 6, 0.4f },  { 0.45f, 0.80f, 0.40f, 0.7f, 0.80f, 0.50f, 0.45f, 0.15f, 0.3f, 0, 0, 1 } },
            { { 2, cream, 1.0f, 0, 0.35f },     { 0.20f, 0.55f, 0.25f, 0.4f, 0.95f, 0.30f, 0.20f, 0.0f, 0.3f, 1, bistre, 1 } },
            { { 8, ivory, 1.0f, 3, 0.45f },     { 0.50f, 0.85f, 0.50f, 0.8f, 0.80f, 0.55f, 0.50f, 0.0f, 0.3f, 1, charcoalBlack, 2, 1, dirSteep } },
            { { 3, sage, 1.0f, 0, 0.4f },       { 0.40f, 0.75f, 0.40f, 0.6f, 0.85f, 0.45f, 0.40f, 0.0f, 0.3f, 1, 0xff203a2a, 0, 0, 5.5f, 6, 0.3f } },
        };

        const auto& r = rows[i];
        return stack (r.paper, { strokeLayer ("CharcoalEffect", r.k, seedFor (1, i, 1)) });
    }

    //==========================================================================
    // Coloured pencil: fine, bright lines on white and tinted papers.
    FactoryStack colouredPencil (int i)
    {
        struct Row { Paper paper; Strokes k; };
        const Row rows[] =
        {
            { { 1, white, 1.0f, 0, 0.25f },     { 0.25f, 0.75f, 0.35f, 0.85f, 0.85f, 0.40f, 0.35f, 0.2f } },
            { { 2, cream, 1.0f, 2, 0.3f },      { 0.20f, 0.70f, 0.30f, 0.80f, 0.90f, 0.35f, 0.30f, 0.3f, 0.3f, 0, 0, 1 } },
            { { 4, white, 1.0f, 0, 0.3f },      { 0.30f, 0.80f, 0.40f, 0.90f, 0.80f, 0.45f, 0.35f, 0.4f, 0.5f, 0, 0, 2, 0, dirDiag } },
            { { 1, ivory, 1.0f, 1, 0.25f },     { 0.15f, 0.65f, 0.25f, 0.75f, 0.90f, 0.30f, 0.25f, 0.1f, 0.3f, 0, 0, 1, 0, 5.5f, 0, 0.0f, 1.0f, 1 } },
            { { 6, white, 1.0f, 0, 0.3f },      { 0.35f, 0.85f, 0.40f, 0.90f, 0.75f, 0.50f, 0.40f, 0.5f } },
            { { 5, bluePaper, 1.0f, 3, 0.3f },  { 0.25f, 0.75f, 0.35f, 0.85f, 0.80f, 0.40f, 0.35f, 0.3f, 0.3f, 0, 0, 2, 2, dirUp } },
            { { 2, white, 1.0f, 0, 0.25f },     { 0.20f, 0.70f, 0.30f, 0.80f, 0.90f, 0.35f, 0.30f, 0.0f, 0.3f, 0, 0, 0, 0, 5.5f, 4, 0.3f } },
            { { 7, cream, 1.0f, 4, 0.3f },      { 0.30f, 0.75f, 0.35f, 0.85f, 0.85f, 0.45f, 0.35f, 0.25f, 0.3f, 0, 0, 2, 1, dirDiagBack } },
            { { 3, white, 1.0f, 0, 0.3f },      { 0.15f, 0.65f, 0.25f, 0.75f, 0.95f, 0.30f, 0.25f, 0.35f, 0.3f, 0, 0, 1, 0, 5.5f, 0, 0.0f, 1.0f, 1 } },
            { { 4, sandPaper, 1.0f, 0, 0.35f }, { 0.30f, 0.80f, 0.40f, 0.90f, 0.70f, 0.45f, 0.40f, 0.3f } },
            { { 1, white, 1.0f, 5, 0.25f },     { 0.25f, 0.70f, 0.30f, 0.80f, 0.85f, 0.40f, 0.30f, 0.0f, 0.3f, 1, 0xff3a5a8c, 2, 0, dirFlat } },
            { { 8, ivory, 1.0f, 0, 0.35f },     { 0.35f, 0.85f, 0.45f, 0.90f, 0.80f, 0.50f, 0.45f, 0.45f, 0.3f, 0, 0, 0, 0, 5.5f, 0, 0.0f, 1.0f, 0, 0.3f } },
            { { 2, greyPaper, 1.0f, 1, 0.3f },  { 0.20f, 0.70f, 0.30f, 0.80f, 0.75f, 0.35f, 0.30f, 0.3f, 0.3f, 0, 0, 1 } },
            { { 5, white, 1.0f, 0, 0.3f },      { 0.25f, 0.75f, 0.35f, 0.85f, 0.85f, 0.40f, 0.35f, 0.6f, 0.6f, 0, 0, 2, 1, dirSteep } },
            { { 6, rosePaper, 1.0f, 6, 0.3f },  { 0.30f, 0.80f, 0.40f, 0.85f, 0.80f, 0.45f, 0.40f, 0.2f } },
            { { 1, white, 1.0f, 0, 0.2f },      { 0.12f, 0.65f, 0.20f, 0.70f, 0.95f, 0.25f, 0.20f, 0.2f, 0.3f, 0, 0, 1, 0, 5.5f, 0, 0.0f, 1.0f, 1 } },
            { { 3, cream, 1.0f, 2, 0.3f },      { 0.30f, 0.80f, 0.35f, 0.90f, 0.80f, 0.45f, 0.35f, 0.1f, 0.3f, 0, 0, 0, 0, 5.5f, 6, 0.35f } },
            { { 7, white, 1.0f, 0, 0.3f },      { 0.35f, 0.85f, 0.45f, 0.95f, 0.75f, 0.55f, 0.45f, 0.35f, 0.3f, 0, 0, 2, 0, dirDiag } },
            { { 4, sage, 1.0f, 3, 0.3f },       { 0.25f, 0.75f, 0.35f, 0.85f, 0.80f, 0.40f, 0.35f, 0.25f, 0.3f, 0, 0, 2, 2, dirDiagBack } },
            { { 2, white, 1.0f, 0, 0.25f },     { 0.20f, 0.70f, 0.30f, 0.80f, 0.90f, 0.35f, 0.30f, 0.0f, 0.3f, 1, sanguine, 1 } },
            { { 8, kraft, 1.0f, 4, 0.35f },     { 0.30f, 0.80f, 0.40f, 0.90f, 0.70f, 0.45f, 0.40f, 0.35f } },
            { { 5, ivory, 1.0f, 0, 0.3f },      { 0.40f, 0.90f, 0.50f, 0.95f, 0.80f, 0.55f, 0.50f, 0.5f, 0.3f, 0, 0, 0, 0, 5.5f, 8, 0.3f } },
        };

        const auto& r = rows[i];
        return stack (r.paper, { strokeLayer ("ColoredPencilEffect", r.k, seedFor (2, i, 1)) });
    }

    //==========================================================================
    // Conte: the four crayon colours on toned papers, blended soft or left crisp.
    FactoryStack conte (int i)
    {
        struct Row { Paper paper; Strokes k; int segment; float blend; int shadeArea; };
        const Row rows[] =
        {
            { { 2, sandPaper, 1.0f, 0, 0.4f },  { 0.40f, 0.75f, 0.35f, 0.6f, 0.80f, 0.45f, 0.40f }, 0, 0.45f, 2 },
            { { 4, greyPaper, 1.0f, 2, 0.35f }, { 0.35f, 0.70f, 0.30f, 0.5f, 0.80f, 0.40f, 0.35f }, 1, 0.55f, 2 },
            { { 1, cream, 1.0f, 0, 0.4f },      { 0.50f, 0.85f, 0.45f, 0.8f, 0.80f, 0.55f, 0.50f }, 2, 0.40f, 1 },
            { { 5, bluePaper, 1.0f, 3, 0.35f }, { 0.35f, 0.70f, 0.35f, 0.5f, 0.75f, 0.40f, 0.35f }, 3, 0.60f, 2 },
            { { 6, kraft, 1.0f, 0, 0.45f },     { 0.45f, 0.80f, 0.40f, 0.7f, 0.75f, 0.50f, 0.45f, 0.0f, 0.3f, 0, 0, 2, 0, dirDiag }, 0, 0.50f, 3 },
            { { 3, ivory, 1.0f, 1, 0.35f },     { 0.30f, 0.65f, 0.30f, 0.5f, 0.85f, 0.35f, 0.30f, 0.0f, 0.3f, 0, 0, 1 }, 1, 0.45f, 2 },
            { { 7, greyPaper, 1.0f, 0, 0.4f },  { 0.60f, 0.95f, 0.55f, 0.9f, 0.75f, 0.65f, 0.60f }, 2, 0.65f, 2 },
            { { 2, rosePaper, 1.0f, 4, 0.35f }, { 0.35f, 0.70f, 0.35f, 0.6f, 0.80f, 0.40f, 0.35f, 0.0f, 0.3f, 0, 0, 2, 1, dirUp }, 3, 0.40f, 1 },
            { { 8, sandPaper, 1.0f, 0, 0.45f }, { 0.45f, 0.85f, 0.45f, 0.8f, 0.80f, 0.50f, 0.45f, 0.0f, 0.3f, 0, 0, 0, 0, 5.5f, 2, 0.3f }, 0, 0.55f, 2 },
            { { 1, slate, 1.0f, 0, 0.4f },      { 0.40f, 0.75f, 0.40f, 0.7f, 0.40f, 0.45f, 0.40f }, 1, 0.50f, 3 },
            { { 4, cream, 1.0f, 5, 0.35f },     { 0.25f, 0.60f, 0.25f, 0.5f, 0.85f, 0.30f, 0.25f, 0.0f, 0.3f, 0, 0, 1 }, 2, 0.45f, 2 },
            { { 6, bluePaper, 1.0f, 0, 0.4f },  { 0.50f, 0.85f, 0.50f, 0.8f, 0.75f, 0.55f, 0.50f, 0.0f, 0.3f, 0, 0, 2, 2, dirDiagBack }, 3, 0.55f, 2 },
            { { 3, greyPaper, 1.0f, 2, 0.35f }, { 0.35f, 0.70f, 0.30f, 0.6f, 0.80f, 0.40f, 0.35f }, 0, 0.70f, 1 },
            { { 5, kraft, 1.0f, 0, 0.45f },     { 0.55f, 0.90f, 0.50f, 0.9f, 0.70f, 0.60f, 0.55f }, 1, 0.40f, 2 },
            { { 2, ivory, 1.0f, 6, 0.4f },      { 0.30f, 0.65f, 0.30f, 0.5f, 0.85f, 0.35f, 0.30f, 0.0f, 0.3f, 0, 0, 2, 0, dirFlat }, 2, 0.50f, 3 },
            { { 7, sage, 1.0f, 0, 0.4f },       { 0.40f, 0.75f, 0.40f, 0.7f, 0.80f, 0.45f, 0.40f, 0.0f, 0.3f, 0, 0, 0, 0, 5.5f, 5, 0.3f }, 3, 0.45f, 2 },
            { { 1, sandPaper, 1.0f, 3, 0.35f }, { 0.65f, 1.00f, 0.60f, 1.0f, 0.75f, 0.70f, 0.65f }, 0, 0.60f, 2 },
            { { 8, rosePaper, 1.0f, 0, 0.45f }, { 0.35f, 0.70f, 0.35f, 0.6f, 0.80f, 0.40f, 0.35f, 0.0f, 0.3f, 0, 0, 1 }, 1, 0.55f, 1 },
            { { 4, umber, 1.0f, 4, 0.4f },      { 0.40f, 0.75f, 0.40f, 0.7f, 0.45f, 0.45f, 0.40f }, 2, 0.50f, 2 },
            { { 6, greyPaper, 1.0f, 0, 0.4f },  { 0.45f, 0.80f, 0.45f, 0.8f, 0.80f, 0.50f, 0.45f, 0.0f, 0.3f, 0, 0, 2, 1, dirSteep }, 3, 0.65f, 3 },
        };

        // The darks in a stick of the paper's family, the conte laid over them.
        const juce::uint32 sticks[] = { sanguine, charcoalBlack, sepia, indigo, bistre };
        const auto& r = rows[i];
        Strokes darks = r.k;
        darks.mediaColour = 1;
        darks.media = sticks[i % 5];
        darks.size *= 0.8f;
        darks.opacity = 0.9f;
        darks.drawType = i % 3 == 1 ? 1 : 0;

        return stack (r.paper, { strokeLayer ("CharcoalEffect", darks, seedFor (3, i, 1)),
                                 conteLayer (r.k, seedFor (3, i, 2), r.segment, r.blend, r.shadeArea) });
    }

    //==========================================================================
    // Crayon: waxy, saturated, big strokes; bright papers.
    FactoryStack crayon (int i)
    {
        struct Row { Paper paper; Strokes k; };
        const Row rows[] =
        {
            { { 1, white, 1.0f, 0, 0.3f },       { 0.45f, 0.80f, 0.40f, 0.7f, 0.80f, 0.50f, 0.40f, 0.5f, 0.5f } },
            { { 2, cream, 1.0f, 2, 0.35f },      { 0.35f, 0.75f, 0.35f, 0.6f, 0.85f, 0.40f, 0.35f, 0.6f, 0.6f, 0, 0, 2, 0, dirDiag } },
            { { 4, white, 1.0f, 0, 0.35f },      { 0.60f, 0.95f, 0.55f, 0.9f, 0.75f, 0.65f, 0.55f, 0.7f, 0.6f } },
            { { 3, kraft, 1.0f, 3, 0.4f },       { 0.40f, 0.80f, 0.40f, 0.7f, 0.70f, 0.45f, 0.40f, 0.5f } },
            { { 5, 0xfffff3b0, 1.0f, 0, 0.35f }, { 0.45f, 0.85f, 0.45f, 0.8f, 0.80f, 0.50f, 0.45f, 0.8f, 0.7f } },
            { { 6, white, 1.0f, 1, 0.3f },       { 0.30f, 0.70f, 0.30f, 0.6f, 0.85f, 0.40f, 0.30f, 0.5f, 0.5f, 0, 0, 1 } },
            { { 1, black, 1.0f, 0, 0.4f },       { 0.45f, 0.85f, 0.45f, 0.8f, 0.30f, 0.50f, 0.45f, 0.8f, 0.7f } },
            { { 7, bluePaper, 1.0f, 4, 0.35f },  { 0.40f, 0.80f, 0.40f, 0.7f, 0.75f, 0.45f, 0.40f, 0.6f, 0.5f, 0, 0, 2, 1, dirUp } },
            { { 2, white, 1.0f, 0, 0.3f },       { 0.70f, 1.00f, 0.60f, 1.0f, 0.75f, 0.75f, 0.65f, 0.6f, 0.6f } },
            { { 8, rosePaper, 1.0f, 5, 0.4f },   { 0.40f, 0.80f, 0.40f, 0.7f, 0.80f, 0.45f, 0.40f, 0.4f, 0.4f, 0, 0, 0, 0, 5.5f, 3, 0.3f } },
            { { 4, cream, 1.0f, 0, 0.35f },      { 0.35f, 0.75f, 0.35f, 0.6f, 0.85f, 0.40f, 0.35f, 0.9f, 0.8f, 0, 0, 2, 2, dirDiagBack } },
            { { 3, sage, 1.0f, 6, 0.4f },        { 0.50f, 0.85f, 0.50f, 0.8f, 0.75f, 0.55f, 0.50f, 0.5f } },
            { { 5, white, 1.0f, 0, 0.3f },       { 0.40f, 0.80f, 0.40f, 0.7f, 0.80f, 0.45f, 0.40f, 0.3f, 0.3f, 0, 0, 0, 0, 5.5f, 0, 0.0f, 1.0f, 0, 0.5f } },
            { { 1, navy, 1.0f, 0, 0.45f },       { 0.40f, 0.80f, 0.40f, 0.8f, 0.35f, 0.45f, 0.40f, 0.7f, 0.6f, 0, 0, 2, 0, dirFlat } },
            { { 6, sandPaper, 1.0f, 2, 0.4f },   { 0.55f, 0.90f, 0.50f, 0.9f, 0.75f, 0.60f, 0.55f, 0.6f } },
            { { 2, white, 1.0f, 0, 0.3f },       { 0.30f, 0.70f, 0.30f, 0.6f, 0.85f, 0.35f, 0.30f, 0.0f, 0.3f, 1, 0xff2a5db0, 2, 1, dirSteep } },
            { { 7, ivory, 1.0f, 3, 0.35f },      { 0.45f, 0.85f, 0.45f, 0.8f, 0.80f, 0.50f, 0.45f, 0.6f, 0.5f, 0, 0, 0, 0, 5.5f, 6, 0.35f } },
            { { 8, greyPaper, 1.0f, 0, 0.4f },   { 0.40f, 0.80f, 0.40f, 0.7f, 0.70f, 0.45f, 0.40f, 0.7f, 0.6f, 0, 0, 1 } },
            { { 4, white, 1.0f, 4, 0.35f },      { 0.50f, 0.90f, 0.50f, 0.9f, 0.80f, 0.55f, 0.50f, 1.0f, 0.9f } },
            { { 3, 0xff6b2f3a, 1.0f, 0, 0.45f }, { 0.40f, 0.80f, 0.40f, 0.8f, 0.35f, 0.45f, 0.40f, 0.6f, 0.5f, 0, 0, 2, 0, dirDiag } },
        };

        Strokes k = rows[i].k;

        if (k.drawType == 0 && k.mediaColour == 0)
            k.colourShift = 0.2f;

        return stack (rows[i].paper, { strokeLayer ("CrayonEffect", k, seedFor (4, i, 1)) });
    }

    //==========================================================================
    // Pastel: soft, full colour on toned pastel papers.
    FactoryStack pastel (int i)
    {
        struct Row { Paper paper; Strokes k; };
        const Row rows[] =
        {
            { { 2, sandPaper, 1.0f, 0, 0.45f }, { 0.40f, 0.75f, 0.35f, 0.5f, 0.8f, 0.4f, 0.35f, 0.3f } },
            { { 5, bluePaper, 1.0f, 2, 0.4f },  { 0.30f, 0.65f, 0.30f, 0.5f, 0.8f, 0.4f, 0.35f, 0.4f, 0.5f } },
            { { 1, cream, 1.0f, 0, 0.4f },      { 0.55f, 0.90f, 0.50f, 0.5f, 0.8f, 0.4f, 0.35f, 0.2f } },
            { { 7, slate, 1.0f, 3, 0.45f },     { 0.40f, 0.80f, 0.40f, 0.5f, 0.8f, 0.4f, 0.35f, 0.5f, 0.6f } },
            { { 4, rosePaper, 1.0f, 0, 0.4f },  { 0.25f, 0.60f, 0.25f, 0.5f, 0.8f, 0.4f, 0.35f, 0.3f, 0.3f, 0, 0, 0, 0, 5.5f, 4, 0.3f } },
            { { 6, greyPaper, 1.0f, 5, 0.45f }, { 0.65f, 1.00f, 0.55f, 0.5f, 0.8f, 0.4f, 0.35f, 0.4f } },
            { { 8, sage, 1.0f, 0, 0.4f },       { 0.45f, 0.80f, 0.45f, 0.5f, 0.8f, 0.4f, 0.35f, 0.6f, 0.7f } },
        };

        // Broken colour, more of it the further down the list, over the toned paper.
        Strokes k = rows[i].k;
        k.colourShift = 0.2f + 0.1f * (float) i;
        k.opacity = 0.88f;
        return stack (rows[i].paper, { strokeLayer ("PastelEffect", k, seedFor (6, i, 1)) });
    }

    //==========================================================================
    // Pencil: graphite on white and cream papers, line work to deep shading.
    FactoryStack pencil (int i)
    {
        struct Row { Paper paper; Strokes k; };
        const Row rows[] =
        {
            { { 1, white, 1.0f, 0, 0.25f },     { 0.30f, 0.65f, 0.30f, 0.5f, 0.90f, 0.40f, 0.30f, 0.0f, 0.3f, 1, graphite } },
            { { 2, white, 1.0f, 2, 0.3f },      { 0.35f, 0.80f, 0.25f, 0.4f, 0.95f, 0.45f, 0.25f, 0.0f, 0.3f, 1, graphite, 1 } },
            { { 4, cream, 1.0f, 0, 0.3f },      { 0.35f, 0.70f, 0.35f, 0.6f, 0.90f, 0.40f, 0.35f, 0.0f, 0.3f, 1, graphite, 2, 0, dirDiag } },
            { { 1, ivory, 1.0f, 1, 0.25f },     { 0.25f, 0.60f, 0.25f, 0.5f, 0.90f, 0.35f, 0.25f, 0.0f, 0.3f, 1, graphite, 2, 1, dirDiagBack } },
            { { 6, white, 1.0f, 0, 0.3f },      { 0.45f, 0.80f, 0.45f, 0.7f, 0.85f, 0.50f, 0.45f, 0.0f, 0.3f, 1, 0xff202024 } },
            { { 3, greyPaper, 1.0f, 3, 0.3f },  { 0.30f, 0.65f, 0.30f, 0.5f, 0.85f, 0.40f, 0.30f, 0.0f, 0.3f, 1, 0xff1a1a1c, 2, 2, dirUp } },
            { { 2, cream, 1.0f, 0, 0.25f },     { 0.30f, 0.85f, 0.20f, 0.4f, 0.95f, 0.55f, 0.20f, 0.0f, 0.3f, 1, 0xff101012, 1 } },
            { { 7, cream, 1.0f, 4, 0.3f },      { 0.35f, 0.70f, 0.35f, 0.6f, 0.90f, 0.45f, 0.35f, 0.0f, 0.3f, 1, bistre } },
            { { 5, white, 1.0f, 0, 0.3f },      { 0.30f, 0.65f, 0.30f, 0.5f, 0.90f, 0.40f, 0.30f, 0.2f, 0.3f, 0 } },
            { { 8, ivory, 1.0f, 5, 0.35f },     { 0.40f, 0.75f, 0.40f, 0.6f, 0.85f, 0.45f, 0.40f, 0.0f, 0.3f, 1, graphite, 2, 0, dirFlat } },
            { { 1, white, 1.0f, 0, 0.25f },     { 0.25f, 0.60f, 0.25f, 0.5f, 0.90f, 0.35f, 0.25f, 0.0f, 0.3f, 1, indigo, 2, 1, dirSteep } },
            { { 4, sandPaper, 1.0f, 0, 0.35f }, { 0.35f, 0.70f, 0.35f, 0.6f, 0.85f, 0.40f, 0.35f, 0.0f, 0.3f, 1, sepia } },
            { { 2, white, 1.0f, 6, 0.3f },      { 0.55f, 0.90f, 0.50f, 0.8f, 0.80f, 0.60f, 0.50f, 0.0f, 0.3f, 1, graphite } },
            { { 3, cream, 1.0f, 0, 0.3f },      { 0.20f, 0.55f, 0.25f, 0.4f, 0.95f, 0.30f, 0.20f, 0.0f, 0.3f, 1, graphite, 0, 0, 5.5f, 2, 0.35f } },
            { { 6, bluePaper, 1.0f, 2, 0.3f },  { 0.40f, 0.85f, 0.30f, 0.5f, 0.85f, 0.55f, 0.30f, 0.0f, 0.3f, 1, 0xff10141f, 1 } },
            { { 5, white, 1.0f, 0, 0.3f },      { 0.35f, 0.70f, 0.35f, 0.6f, 0.90f, 0.40f, 0.35f, 0.35f, 0.3f, 0, 0, 2, 0, dirDiag } },
            { { 7, ivory, 1.0f, 3, 0.3f },      { 0.25f, 0.60f, 0.25f, 0.5f, 0.90f, 0.35f, 0.25f, 0.0f, 0.3f, 1, graphite, 2, 2, dirDiagBack, 7, 0.3f } },
        };

        const auto& r = rows[i];
        return stack (r.paper, { strokeLayer ("GraphitePencilEffect", r.k, seedFor (7, i, 1)) });
    }

    //==========================================================================
    // Veranto: mixed media, a ground of one medium with lines of another.
    FactoryStack veranto (int i)
    {
        const int f = 5;
        auto s = [&] (int layer) { return seedFor (f, i, layer); };

        const Strokes softFill { 0.55f, 0.9f, 0.5f, 0.5f, 0.8f, 0.4f, 0.4f, 0.3f };
        const Strokes brightFill { 0.45f, 0.85f, 0.45f, 0.8f, 0.8f, 0.5f, 0.45f, 0.6f, 0.6f };
        const Strokes charcoalLines { 0.25f, 0.6f, 0.25f, 0.5f, 0.9f, 0.35f, 0.25f, 0.0f, 0.3f, 1, charcoalBlack, 1, 0, 5.5f, 0, 0.0f, 0.85f };
        const Strokes pencilHatch { 0.25f, 0.6f, 0.25f, 0.5f, 0.9f, 0.35f, 0.25f, 0.0f, 0.3f, 1, graphite, 2, 0, dirDiag, 0, 0.0f, 0.7f };
        const Strokes colourLines { 0.2f, 0.7f, 0.3f, 0.8f, 0.9f, 0.35f, 0.3f, 0.4f, 0.4f, 0, 0, 1, 0, 5.5f, 0, 0.0f, 0.9f };
        const Strokes chalkHighlights { 0.3f, 0.65f, 0.3f, 0.5f, 0.2f, 0.35f, 0.3f, 0.0f, 0.3f, 1, chalkWhite, 1, 0, 5.5f, 0, 0.0f, 0.6f };
        const Strokes smudge { 0.6f, 0.9f, 0.5f, 0.6f, 0.8f, 0.5f, 0.5f, 0.2f };

        switch (i)
        {
            case 0:  return stack ({ 2, sandPaper, 1.0f, 0, 0.45f }, { strokeLayer ("PastelEffect", softFill, s (1)), strokeLayer ("CharcoalEffect", charcoalLines, s (2)) });
            case 1:  return stack ({ 1, white, 1.0f, 2, 0.3f },      { strokeLayer ("CrayonEffect", brightFill, s (1)), strokeLayer ("GraphitePencilEffect", pencilHatch, s (2)) });
            case 2:  return stack ({ 3, board, 1.0f, 0, 0.45f },     { strokeLayer ("ChalkEffect", { 0.5f, 0.85f, 0.45f, 0.7f, 0.3f, 0.5f, 0.45f, 0.3f }, s (1)), strokeLayer ("ChalkEffect", chalkHighlights, s (2)) });
            case 3:  return stack ({ 4, cream, 1.0f, 3, 0.35f },     { strokeLayer ("ChalkSmudgeEffect", smudge, s (1)), strokeLayer ("ColoredPencilEffect", colourLines, s (2)) });
            case 4:  return stack ({ 5, greyPaper, 1.0f, 0, 0.4f },  { strokeLayer ("PastelEffect", { 0.5f, 0.85f, 0.45f, 0.5f, 0.8f, 0.4f, 0.35f, 0.0f, 0.3f, 0, 0, 0, 0, 5.5f, 0, 0.0f, 0.8f, 0, 0.4f }, s (1)), strokeLayer ("CharcoalEffect", charcoalLines, s (2)) });
            case 5:  return stack ({ 6, ivory, 1.0f, 1, 0.35f },     { strokeLayer ("PastelEffect", { 0.35f, 0.7f, 0.3f, 0.5f, 0.8f, 0.4f, 0.35f, 0.5f, 0.5f }, s (1)), strokeLayer ("ColoredPencilEffect", colourLines, s (2)) });
            case 6:  return stack ({ 2, kraft, 1.0f, 0, 0.45f },     { strokeLayer ("CharcoalEffect", { 0.55f, 0.9f, 0.5f, 0.8f, 0.8f, 0.55f, 0.5f, 0.0f, 0.3f, 1, sepia }, s (1)), strokeLayer ("ChalkEffect", chalkHighlights, s (2)) });
            case 7:  return stack ({ 7, white, 1.0f, 4, 0.35f },     { strokeLayer ("CrayonEffect", { 0.6f, 0.95f, 0.55f, 0.9f, 0.8f, 0.6f, 0.55f, 0.8f, 0.7f }, s (1)), strokeLayer ("CharcoalEffect", charcoalLines, s (2)) });
            case 8:  return stack ({ 1, bluePaper, 1.0f, 0, 0.4f },  { conteLayer ({ 0.4f, 0.75f, 0.4f, 0.6f, 0.8f, 0.45f, 0.4f }, s (1), 3, 0.5f, 2), strokeLayer ("GraphitePencilEffect", pencilHatch, s (2)) });
            case 9:  return stack ({ 8, cream, 1.0f, 5, 0.4f },      { strokeLayer ("ChalkSmudgeEffect", { 0.6f, 0.9f, 0.5f, 0.6f, 0.8f, 0.5f, 0.5f, 0.0f, 0.3f, 1, sepia }, s (1)), strokeLayer ("CharcoalEffect", charcoalLines, s (2)) });
            case 10: return stack ({ 3, white, 1.0f, 0, 0.3f },      { strokeLayer ("ColoredPencilEffect", { 0.35f, 0.85f, 0.4f, 0.9f, 0.8f, 0.5f, 0.4f, 0.5f, 0.5f, 0, 0, 2, 0, dirDiag }, s (1)), strokeLayer ("GraphitePencilEffect", { 0.2f, 0.55f, 0.25f, 0.4f, 0.95f, 0.3f, 0.25f, 0.0f, 0.3f, 1, graphite, 1, 0, 5.5f, 0, 0.0f, 0.8f }, s (2)) });
            case 11: return stack ({ 5, slate, 1.0f, 2, 0.45f },     { strokeLayer ("PastelEffect", { 0.45f, 0.8f, 0.45f, 0.5f, 0.8f, 0.4f, 0.35f, 0.6f, 0.6f }, s (1)), strokeLayer ("ChalkEffect", chalkHighlights, s (2)) });
            case 12: return stack ({ 6, rosePaper, 1.0f, 2, 0.4f },  { strokeLayer ("CrayonEffect", { 0.5f, 0.85f, 0.45f, 0.8f, 0.8f, 0.5f, 0.45f, 0.3f, 0.4f, 0, 0, 0, 0, 5.5f, 0, 0.0f, 0.85f }, s (1)), strokeLayer ("CharcoalEffect", { 0.25f, 0.6f, 0.25f, 0.5f, 0.9f, 0.35f, 0.25f, 0.0f, 0.3f, 1, sanguine, 1, 0, 5.5f, 0, 0.0f, 0.85f }, s (2)) });
            case 13: return stack ({ 2, white, 1.0f, 6, 0.35f },     { strokeLayer ("CrayonEffect", { 0.4f, 0.8f, 0.4f, 0.7f, 0.85f, 0.45f, 0.4f, 0.5f, 0.5f, 0, 0, 2, 1, dirUp }, s (1)), strokeLayer ("ColoredPencilEffect", colourLines, s (2)) });
            case 14: return stack ({ 4, sage, 1.0f, 0, 0.4f },       { strokeLayer ("ChalkSmudgeEffect", smudge, s (1)), conteLayer ({ 0.3f, 0.65f, 0.3f, 0.5f, 0.85f, 0.35f, 0.3f, 0.0f, 0.3f, 0, 0, 1, 0, 5.5f, 0, 0.0f, 0.85f }, s (2), 2, 0.45f, 1) });
            case 15: return stack ({ 7, sandPaper, 1.0f, 3, 0.45f }, { strokeLayer ("PastelEffect", softFill, s (1)), strokeLayer ("GraphitePencilEffect", pencilHatch, s (2)) });
            case 16: return stack ({ 1, navy, 1.0f, 0, 0.45f },      { strokeLayer ("CrayonEffect", { 0.45f, 0.85f, 0.45f, 0.8f, 0.35f, 0.5f, 0.45f, 0.7f, 0.6f }, s (1)), strokeLayer ("ChalkEffect", chalkHighlights, s (2)) });
            case 17: return stack ({ 8, ivory, 1.0f, 1, 0.4f },      { strokeLayer ("CharcoalEffect", { 0.5f, 0.85f, 0.5f, 0.8f, 0.85f, 0.5f, 0.45f, 0.0f, 0.3f, 1, charcoalBlack, 0, 0, 5.5f, 0, 0.0f, 0.7f }, s (1)), strokeLayer ("ColoredPencilEffect", { 0.25f, 0.75f, 0.35f, 0.85f, 0.9f, 0.4f, 0.35f, 0.6f, 0.6f, 0, 0, 2, 1, dirSteep, 0, 0.0f, 0.6f }, s (2)) });
            case 18: return stack ({ 3, greyPaper, 1.0f, 4, 0.4f },  { conteLayer ({ 0.5f, 0.85f, 0.45f, 0.8f, 0.8f, 0.55f, 0.5f }, s (1), 0, 0.5f, 3), strokeLayer ("CharcoalEffect", charcoalLines, s (2)) });
            case 19: return stack ({ 6, cream, 1.0f, 0, 0.35f },     { strokeLayer ("PastelEffect", softFill, s (1)), strokeLayer ("CrayonEffect", { 0.3f, 0.7f, 0.3f, 0.6f, 0.85f, 0.4f, 0.3f, 0.6f, 0.5f, 0, 0, 1, 0, 5.5f, 0, 0.0f, 0.7f }, s (2)) });
            default: return stack ({ 5, kraft, 1.0f, 5, 0.45f },     { strokeLayer ("ChalkSmudgeEffect", smudge, s (1)), strokeLayer ("ChalkEffect", { 0.35f, 0.75f, 0.35f, 0.6f, 0.8f, 0.45f, 0.35f, 0.4f }, s (2)), strokeLayer ("GraphitePencilEffect", pencilHatch, s (3)) });
        }
    }
}

FactoryStack getFactoryStack (int folderIndex, int presetIndex)
{
    switch (folderIndex)
    {
        case 0:  return chalk (presetIndex);
        case 1:  return charcoal (presetIndex);
        case 2:  return colouredPencil (presetIndex);
        case 3:  return conte (presetIndex);
        case 4:  return crayon (presetIndex);
        case 5:  return veranto (presetIndex);
        case 6:  return pastel (presetIndex);
        default: return pencil (presetIndex);
    }
}
