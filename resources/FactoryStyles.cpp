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

    // The paper's tooth (the Paper layer's styles).
    enum Grain { canvasWeave = 0, sketchFibres = 1, charcoalPaper = 2, coldPress = 3, fineCanvas = 4 };

    // The paper: its tooth, its colour (or one of the pack's toned paper
    // sheets, 1..8), the torn edge (0 none, 1..6) and how deep the tooth lies.
    struct Paper
    {
        int grain = coldPress;
        juce::uint32 colour = 0xffffffff;
        int sheet = 0;
        int edge = 0;
        float depth = 0.3f;
    };

    // The pack's toned sheets: fibres and mottling a flat colour lacks.
    enum Sheet { creamSheet = 1, whiteSheet, greySheet, tanSheet, blueGreySheet, sageSheet, ivorySheet, oatmealSheet };

    Paper onColour (int grain, juce::uint32 colour, int edge, float depth) { return { grain, colour, 0, edge, depth }; }
    Paper onSheet (int grain, int sheet, int edge, float depth)           { return { grain, 0xffffffff, sheet, edge, depth }; }

    FactoryLayer paperLayer (const Paper& p)
    {
        FactoryLayer layer { "CanvasEffectV2", {} };
        auto& s = layer.settings;
        s.set ("imageStyleMode", p.sheet > 0 ? "1" : "0");
        s.set ("canvasImageName", "Lumivale_" + juce::String (juce::jmax (1, p.sheet)).paddedLeft ('0', 2));
        setColour (s, "canvasColor", p.colour);
        s.set ("canvasColorStrength", "1");
        s.set ("edgeImageName", p.edge == 0 ? juce::String ("aNone") : "Edges_" + juce::String (p.edge).paddedLeft ('0', 2));
        s.set ("canvasDepth", number (p.depth));
        s.set ("canvasScale", "0.75");
        s.set ("artisticEdge", "0.31");
        s.set ("paintedEdgeStrength", "0.8");
        s.set ("strokeSizeStrength", "0.6");
        s.set ("canvasBlendStrength", "0.7");
        s.set ("canvasStyle", juce::String (p.grain));
        s.set ("direction", number (juce::MathConstants<float>::pi / 4.0f));
        setColour (s, "tintColor", 0xffffffff);
        s.set ("tintColorStrength", "0");
        return layer;
    }

    // How a layer lays its strokes: filling the picture, drawing lines along
    // its edges, or hatching.
    enum Kind { fill = 0, lines = 1, hatch = 2 };
    // Hatching: crossed strokes, one direction, or one direction spaced wider.
    enum Shade { crossed = 0, single = 1, spaced = 2 };

    constexpr float dirUp = 1.25f, dirDiag = 0.7854f, dirDiagBack = 2.3562f, dirFlat = 2.8f, dirSteep = 5.1f;

    // One drawing layer. Low pressure lets the paper's tooth break the
    // strokes up; lower density leaves paper between them; the background
    // lays soft tone under the strokes where the photo is dark. A stick
    // colour draws in that colour (the photo's tones only), none in the
    // photo's colours.
    struct Strokes
    {
        int kind = fill;
        float size = 0.4f, density = 0.5f, pressure = 0.3f;
        float enhance = 0.3f;              // colour enhance; with a stick colour, how hard the tones are pushed
        float background = 0.0f, outline = 0.4f, spill = 0.5f;
        juce::uint32 stick = 0;
        int shade = crossed;
        float direction = dirDiag;
        int pencil = 0;                    // coloured and graphite pencil: 0 accurate, 1 rough
        float colourShift = 0.0f;
        float opacity = 1.0f;
        int finish = 0;                    // overlay 1..8, 0 none
        float finishStrength = 0.3f;
        float variation = 0.35f;
    };

    FactoryLayer strokeLayer (const juce::String& className, const Strokes& k, int seed)
    {
        FactoryLayer layer { className, {} };
        auto& s = layer.settings;
        s.set ("seed", juce::String (seed));
        s.set ("drawType", juce::String (k.kind));
        s.set ("mBrushSize", number (k.size));
        s.set ("brushThickness", number (k.density));
        s.set ("bristleStrength", number (k.pressure));
        s.set ("saturation", number (k.enhance));
        s.set ("colorEnhanceStrengthGlobal", "0.3");
        s.set ("backgroundStrength", number (k.background));
        s.set ("outlineSize", number (k.outline));
        s.set ("spill", number (k.spill));
        s.set ("effectStyleType", k.stick != 0 ? "1" : "0");
        setColour (s, "charcoalColor", k.stick != 0 ? k.stick : 0xff222222);
        s.set ("shadeStyle", juce::String (k.shade));
        s.set ("shadeDirection", number (k.direction));
        s.set ("brushStyle", juce::String (k.pencil));
        s.set ("strokeColorShift", number (k.colourShift));
        s.set ("layerOpacity", number (k.opacity));
        s.set ("overlayTextureFileName", "Artistic_" + juce::String (juce::jmax (1, k.finish)).paddedLeft ('0', 2));
        s.set ("overlayStrength", number (k.finish == 0 ? 0.0f : k.finishStrength));
        s.set ("mVariation", number (k.variation));
        s.set ("initialFill", "1");
        return layer;
    }

    // Conte: one stick of the palette (0 white, 1 dark brown, 2 sanguine,
    // 3 grey-blue, 4 ochre) in one band of tones (0 shadows, 1 mid-tones,
    // 2 lights); the shade style 0 fill, 1 crossed, 2 hatched, 3 scribbled,
    // 4 scumbled.
    struct Conte
    {
        int stick = 0, band = 2;
        int shade = 0;
        float direction = dirDiag;
        float size = 0.4f, density = 0.5f, pressure = 0.5f, blend = 0.5f;
        float opacity = 0.7f;
        int smallTexture = 0;
    };

    FactoryLayer conteLayer (const Conte& c, int seed)
    {
        Strokes k;
        k.kind = c.smallTexture;
        k.size = c.size;
        k.density = c.density;
        k.pressure = c.pressure;
        k.shade = c.shade;
        k.direction = c.direction;
        k.opacity = c.opacity;

        auto layer = strokeLayer ("ConteEffect", k, seed);
        layer.settings.set ("currentSegmentColor", juce::String (c.stick));
        layer.settings.set ("shadeArea", juce::String (c.band));
        layer.settings.set ("blendArea", number (c.blend));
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
                           chalkWhite = 0xfff2f0ea, graphite = 0xff3c3d40, bistre = 0xff4a3826, softGraphite = 0xff2a2b2e,
                           darkGraphite = 0xff1a1a1c;

    // A stroke seed of each style's own layer, inside the seed slider's range
    // (0 to 100): a seed beyond it is cut to 100 when the preset loads, and
    // every style then laid its strokes from one seed.
    int seedFor (int folder, int preset, int layer) { return (31 * folder + 17 * preset + 43 * layer + 3) % 101; }

    //==========================================================================
    // Chalk: opaque, powdery sticks on boards and dark or coloured papers. The
    // board shows between broad, broken strokes; the lights are laid in chalk.
    FactoryStack chalk (int i)
    {
        // White chalk laid broadly into the lights under a line style, so
        // that a dark board is not left standing for them.
        const Strokes whiteLights { fill, 0.80f, 0.20f, 0.2f, 0.7f, 0.0f, 0.35f, 0.6f, chalkWhite, crossed, dirDiag, 0, 0.0f, 0.6f };

        // A row may lay a layer under its strokes: white lights, colour
        // rubbed in, or a second stick.
        struct Row { Paper paper; Strokes k; const char* underClass = nullptr; Strokes under {}; };
        const Row rows[] =
        {
            // Street-chalk colour on a green board, as bright as street chalk.
            { onColour (coldPress, board, 0, 0.3f),        { fill, 0.55f, 0.40f, 0.15f, 0.85f, 0.1f, 0.45f, 0.5f, 0, crossed, dirDiag, 0, 0.4f } },
            // White chalk on slate: the lights laid in, the slate left for the darks.
            { onColour (charcoalPaper, slate, 2, 0.3f),    { fill, 0.40f, 0.50f, 0.2f, 0.7f, 0.0f, 0.35f, 0.6f, chalkWhite } },
            // Bold, blocky chalk on black: the broadest blocks, pressed hard
            // in broken, heightened colour across the forms, the black left
            // between them and breathing through them, the rough tooth
            // breaking them (on smooth paper, laid along the diagonal in the
            // photo's own colours and covering the black, it was the street
            // chalk on a board again).
            { onColour (charcoalPaper, black, 0, 0.3f),    { fill, 0.95f, 0.20f, 0.6f, 0.9f, 0.0f, 0.75f, 0.6f, 0, crossed, dirFlat, 0, 0.5f, 0.7f } },
            // Crossed colour hatching on denim blue.
            { onColour (coldPress, 0xff4a6a8c, 0, 0.3f),   { hatch, 0.35f, 0.70f, 0.5f, 0.8f, 0.0f, 0.40f, 0.5f, 0, crossed, dirDiag } },
            // Soft, pastel-like chalk on kraft, its colours as bright and
            // broken as pastel's (muted, it was the soft pastel on sand).
            { onColour (charcoalPaper, kraft, 0, 0.3f),    { fill, 0.50f, 0.35f, 0.2f, 0.85f, 0.15f, 0.45f, 0.5f, 0, crossed, dirDiag, 0, 0.5f } },
            // Cream chalk on a board, the lights built up in broken strokes
            // (crossed hatching of the lights alone lost dark subjects in
            // the board and turned a sunset into two tones); broad and open
            // enough to lay no more strokes than the crossed hatching did.
            { onColour (coldPress, board, 0, 0.3f),        { fill, 0.45f, 0.40f, 0.3f, 0.6f, 0.0f, 0.30f, 0.5f, 0xfff5e9b8, crossed, dirUp } },
            // One rose chalk on aubergine, its lights laid in pink (in full
            // colour on white paper the lights drawn over the darks left the
            // eyes blank).
            { onColour (coldPress, 0xff3b2f4a, 0, 0.3f),   { fill, 0.65f, 0.40f, 0.15f, 0.7f, 0.0f, 0.60f, 0.6f, 0xfff0a0be } },
            // Black and white chalk on grey paper: a grey stick whose strokes
            // go black in the shadows and white in the lights, the paper left
            // for the middle tones (in full colour it was the soft pastel on
            // sand; as two layers, a black and a white stick, it drew for
            // half as long again as one).
            { onColour (charcoalPaper, greyPaper, 0, 0.3f), { fill, 0.45f, 0.35f, 0.25f, 0.9f, 0.0f, 0.40f, 0.5f, 0xff808080 } },
            // Yellow chalk on a slate blackboard, in broad side strokes.
            { onColour (coldPress, slate, 0, 0.35f),       { fill, 0.80f, 0.35f, 0.1f, 0.6f, 0.0f, 0.70f, 0.6f, 0xffecce5c } },
            // Fine colour chalk hatched one way along the forms on black, laid
            // close and firm so the lights read in the chalk (as lines alone
            // it left the picture black; a torn border hid more).
            { onColour (coldPress, black, 0, 0.3f),        { hatch, 0.25f, 1.00f, 0.6f, 0.8f, 0.0f, 0.25f, 0.3f, 0, single, dirDiag } },
            // Rose-brown chalk on a mid brown: its strokes go deep in the
            // shadows and pale in the lights, as sanguine heightened with white
            // (laid as those two sticks, it drew for half as long again).
            { onColour (charcoalPaper, 0xff8a6c52, 0, 0.3f), { fill, 0.50f, 0.40f, 0.2f, 0.9f, 0.0f, 0.45f, 0.5f, 0xff785a50 } },
            // Colour lines round the big forms only, over a soft colour tone on
            // blue-grey charcoal paper (round the small ones too, or with less
            // tone under them, they were the conte styles' lines).
            { onColour (charcoalPaper, bluePaper, 0, 0.25f), { lines, 0.40f, 0.70f, 0.5f, 0.5f, 0.7f, 0.80f, 0.3f } },
            // Bold colour chalk lines over white lights on a board (lines
            // alone left the lights and a flat sky as bare board; fewer, broader
            // lines and no tone under them, which the lights hide, pay for the
            // lights' layer).
            { onColour (coldPress, board, 0, 0.3f),        { lines, 0.60f, 0.40f, 0.8f, 0.7f, 0.0f, 0.75f, 0.3f }, "ChalkEffect", whiteLights },
            // Rubbed chalk on umber: the colour blended into the tooth with a
            // finger, much of it rubbed in, and white chalk lines drawn crisply
            // over it (colour lines vanished into the rubbing; black ones made
            // it the charcoal lines over pastel).
            { onColour (charcoalPaper, umber, 0, 0.3f),    { lines, 0.35f, 0.70f, 0.7f, 0.3f, 0.0f, 0.40f, 0.3f, chalkWhite },
              "ChalkSmudgeEffect", { fill, 0.55f, 0.15f, 0.3f, 0.5f, 0.85f, 0.5f, 0.5f, 0, crossed, dirDiag, 0, 0.0f, 0.6f } },
            // Crossed colour hatching on dark teal, laid close: laid open in
            // thin lines, the teal between them turned a face into a swirl.
            { onColour (coldPress, 0xff1d3b4a, 0, 0.3f),   { hatch, 0.50f, 1.00f, 0.7f, 0.6f, 0.0f, 0.45f, 0.5f, 0, crossed, dirFlat } },
            // Chalk on sand paper.
            { onColour (coldPress, sandPaper, 0, 0.25f),   { fill, 0.60f, 0.40f, 0.2f, 0.55f, 0.1f, 0.55f, 0.5f } },
            // Pale blue chalk on black, the tooth breaking it up (hatched, the
            // light stick laid one-angle dashes over a whole bright sky).
            { onColour (charcoalPaper, black, 0, 0.3f),    { fill, 0.50f, 0.55f, 0.25f, 0.6f, 0.0f, 0.30f, 0.5f, 0xffbfe3ff, crossed, dirSteep } },
            // Chalk on olive.
            { onColour (coldPress, 0xff5a6b3a, 1, 0.3f),   { fill, 0.50f, 0.40f, 0.2f, 0.5f, 0.15f, 0.50f, 0.5f } },
            // Chalk on slate, a finish over it.
            { onColour (charcoalPaper, slate, 2, 0.3f),    { fill, 0.45f, 0.45f, 0.3f, 0.45f, 0.1f, 0.40f, 0.5f, 0, crossed, dirDiag, 0, 0.0f, 1.0f, 7, 0.4f } },
            // Street chalk on a pavement: huge, vivid strokes on grey, its
            // rough tooth breaking them up and showing between them.
            { onColour (charcoalPaper, 0xff9c9a94, 0, 0.5f), { fill, 0.90f, 0.30f, 0.2f, 0.9f, 0.0f, 0.75f, 0.6f, 0, crossed, dirDiag, 0, 0.0f, 0.7f } },
        };

        // Filled chalk lets the board breathe through, its sticks a little
        // varied; its strokes run over the small forms' edges instead of
        // conforming to every one, as a photo's would.
        const auto& r = rows[i];
        Strokes k = r.k;

        if (k.kind == fill && k.stick == 0)
        {
            k.opacity = juce::jmin (k.opacity, 0.85f);
            k.colourShift = juce::jmax (k.colourShift, 0.25f);
            k.spill = 0.2f;
        }

        if (r.underClass != nullptr)
            return stack (r.paper, { strokeLayer (r.underClass, r.under, seedFor (0, i, 1)), strokeLayer ("ChalkEffect", k, seedFor (0, i, 2)) });

        return stack (r.paper, { strokeLayer ("ChalkEffect", k, seedFor (0, i, 1)) });
    }

    //==========================================================================
    // Charcoal: one stick (black, sepia, sanguine, umber, blue-black) on light
    // papers. Broad grainy strokes with the tooth in them, lights left as paper.
    FactoryStack charcoal (int i)
    {
        struct Row { Paper paper; Strokes k; };
        const Row rows[] =
        {
            // A smoky tonal study.
            { onColour (charcoalPaper, white, 0, 0.3f),    { fill, 0.60f, 0.45f, 0.12f, 0.5f, 0.2f, 0.45f, 0.5f, charcoalBlack } },
            // Sepia lines.
            { onSheet (coldPress, creamSheet, 2, 0.25f),   { lines, 0.35f, 0.70f, 0.5f, 0.3f, 0.9f, 0.40f, 0.3f, sepia } },
            // Heavy, dramatic darks.
            { onColour (charcoalPaper, ivory, 0, 0.4f),    { fill, 0.75f, 0.50f, 0.25f, 0.8f, 0.6f, 0.60f, 0.6f, charcoalBlack } },
            // Crossed hatching on grey paper, its tones pushed hard: on the
            // grey sheet a light photo's sky and lights read as the paper.
            { onSheet (charcoalPaper, greySheet, 2, 0.3f), { hatch, 0.45f, 0.70f, 0.5f, 0.8f, 0.5f, 0.40f, 0.5f, charcoalBlack, crossed, dirDiag } },
            // A sanguine tonal study in soft side strokes, the lights left as
            // the cream (as lines it was the sanguine conte without its lights).
            { onSheet (coldPress, creamSheet, 0, 0.25f),   { fill, 0.50f, 0.40f, 0.15f, 0.3f, 0.1f, 0.45f, 0.5f, sanguine } },
            // A blue-black gesture sketch: quick, broad, firm lines and no
            // tone under them, on smooth paper (with a heavy tone it was the
            // blue conte's drawing).
            { onColour (sketchFibres, white, 0, 0.25f),    { lines, 0.60f, 0.50f, 0.8f, 0.5f, 0.0f, 0.70f, 0.4f, indigo } },
            // Umber on sand.
            { onColour (charcoalPaper, sandPaper, 0, 0.45f), { fill, 0.70f, 0.45f, 0.15f, 0.5f, 0.3f, 0.65f, 0.6f, umber } },
            // Soft smudged charcoal.
            { onColour (charcoalPaper, white, 2, 0.35f),   { fill, 0.50f, 0.55f, 0.1f, 0.4f, 0.8f, 0.45f, 0.4f, charcoalBlack } },
            // Charcoal with a finish.
            { onSheet (charcoalPaper, ivorySheet, 0, 0.4f), { fill, 0.55f, 0.50f, 0.2f, 0.55f, 0.4f, 0.50f, 0.5f, charcoalBlack, crossed, dirDiag, 0, 0.0f, 1.0f, 2, 0.35f } },
            // Crossed sepia hatching, no border: a torn one hid a third of a
            // full-frame photo's subject.
            { onSheet (coldPress, creamSheet, 0, 0.35f),   { hatch, 0.35f, 0.65f, 0.45f, 0.4f, 0.4f, 0.35f, 0.5f, sepia, crossed, dirDiagBack } },
            // Blue-black on blue paper.
            { onSheet (charcoalPaper, blueGreySheet, 0, 0.4f), { fill, 0.50f, 0.50f, 0.15f, 0.5f, 0.2f, 0.45f, 0.5f, indigo } },
            // A bold gesture in huge strokes.
            { onColour (charcoalPaper, white, 2, 0.3f),    { fill, 0.90f, 0.35f, 0.2f, 0.6f, 0.1f, 0.75f, 0.6f, charcoalBlack } },
            // Crossed sanguine hatching on rose.
            { onColour (coldPress, rosePaper, 0, 0.35f),   { hatch, 0.35f, 0.60f, 0.45f, 0.4f, 0.4f, 0.40f, 0.5f, sanguine, crossed, dirFlat } },
            // Compressed charcoal blocked in on grey in firm side strokes, its
            // blacks velvety (as lines and tone it was the black and white
            // conte without its lights); no hatched border (it hid the
            // subject's edges on a full-frame photo).
            { onSheet (charcoalPaper, greySheet, 0, 0.4f), { fill, 0.45f, 0.45f, 0.35f, 0.6f, 0.5f, 0.50f, 0.5f, charcoalBlack } },
            // Bistre lines alone, fine and light on smooth paper, drawn from
            // the small edges (from the broad ones they were the black and
            // white conte's lines; with a tone under them the bistre conte
            // styles' without their colour).
            { onSheet (sketchFibres, creamSheet, 0, 0.25f), { lines, 0.12f, 0.55f, 0.35f, 0.3f, 0.0f, 0.12f, 0.2f, bistre } },
            // Vine charcoal, the lights lifted, no oval (it cut a third of a
            // full-frame photo): soft, warm greys, never the compressed
            // stick's black (in black it was the compressed charcoal on
            // ivory once small forms were rubbed in).
            { onSheet (charcoalPaper, ivorySheet, 0, 0.45f), { fill, 0.45f, 0.55f, 0.1f, 0.7f, 0.0f, 0.55f, 0.6f, 0xff4e4a47 } },
            // Green-black on sage, a finish over it.
            { onSheet (charcoalPaper, sageSheet, 0, 0.4f), { fill, 0.65f, 0.45f, 0.1f, 0.6f, 0.0f, 0.50f, 0.5f, 0xff222826, crossed, dirDiag, 0, 0.0f, 1.0f, 6, 0.3f } },
        };

        const auto& r = rows[i];
        return stack (r.paper, { strokeLayer ("CharcoalEffect", r.k, seedFor (1, i, 1)) });
    }

    //==========================================================================
    // Coloured pencil: fine, waxy colour on white and tinted papers, the
    // paper sparkling through light pressure. Rough lines as the pencil's.
    FactoryStack colouredPencil (int i)
    {
        // Each style an idea of its own that shows in the browser's small
        // thumbnail: how much colour (airy, full, burnished, one pencil),
        // the paper's tone, lines or shading or hatching, fine or loose.
        struct Row { Paper paper; Strokes k; };
        const Row rows[] =
        {
            // A burnished illustration: pressed hard and laid close, saturated,
            // the paper all but covered.
            { onSheet (coldPress, whiteSheet, 0, 0.15f),  { fill, 0.35f, 0.55f, 0.95f, 1.0f, 0.3f, 0.40f, 0.5f } },
            { onSheet (sketchFibres, creamSheet, 2, 0.2f), { lines, 0.20f, 0.85f, 0.8f, 0.4f, 0.5f, 0.35f, 0.3f, 0, crossed, dirDiag, 1 } },
            // A light, airy sketch: a light hand, a few strokes, muted colour, much white.
            { onColour (sketchFibres, white, 0, 0.2f),    { fill, 0.22f, 0.30f, 0.15f, 0.1f, 0.0f, 0.40f, 0.3f } },
            { onSheet (coldPress, ivorySheet, 0, 0.25f),  { lines, 0.15f, 0.90f, 0.8f, 0.4f, 0.6f, 0.50f, 0.25f, 0, crossed, dirDiag, 1 } },
            // A study in one blue pencil.
            { onColour (coldPress, white, 0, 0.25f),      { fill, 0.30f, 0.45f, 0.5f, 0.6f, 0.3f, 0.40f, 0.4f, 0xff2f4f8f } },
            // Saturated colour hatched close on blue-grey, the sheet cooling it.
            { onSheet (coldPress, blueGreySheet, 0, 0.25f), { hatch, 0.25f, 0.85f, 0.85f, 1.0f, 0.5f, 0.40f, 0.35f, 0, crossed, dirUp } },
            // Loose, broad strokes in vivid colour on white.
            { onColour (sketchFibres, white, 0, 0.25f),   { fill, 0.45f, 0.50f, 0.6f, 0.9f, 0.0f, 0.40f, 0.4f } },
            // Crossed hatching in one sanguine pencil on cream.
            { onSheet (coldPress, creamSheet, 2, 0.25f),  { hatch, 0.30f, 0.50f, 0.7f, 0.6f, 0.3f, 0.45f, 0.35f, sanguine, crossed, dirDiagBack } },
            { onColour (coldPress, white, 0, 0.2f),       { lines, 0.15f, 0.80f, 0.8f, 0.7f, 0.7f, 0.70f, 0.25f, 0, crossed, dirDiag, 1 } },
            // Earthy, muted colour in broad strokes on tan.
            { onSheet (coldPress, tanSheet, 0, 0.35f),    { fill, 0.45f, 0.50f, 0.45f, 0.2f, 0.3f, 0.45f, 0.4f } },
            // A limited-palette line drawing in blue, no border (it washed out
            // a plain sky), on a softer tooth: the cold-press relief between
            // the lines read as one-angle dashes there.
            { onColour (charcoalPaper, white, 0, 0.25f),  { lines, 0.25f, 0.70f, 0.8f, 0.4f, 0.6f, 0.35f, 0.3f, 0xff3a5a8c, crossed, dirDiag, 1 } },
            // Prismatic: each stroke's hue well off its neighbour's.
            { onSheet (sketchFibres, ivorySheet, 0, 0.3f), { fill, 0.35f, 0.50f, 0.5f, 0.6f, 0.2f, 0.50f, 0.45f, 0, crossed, dirDiag, 0, 0.9f } },
            { onSheet (coldPress, greySheet, 0, 0.2f),    { lines, 0.20f, 0.75f, 0.9f, 0.5f, 0.6f, 0.30f, 0.3f, 0, crossed, dirDiag, 1 } },
            // Crossed hatching in one viridian pencil on white.
            { onColour (coldPress, white, 0, 0.3f),       { hatch, 0.25f, 0.60f, 0.6f, 0.7f, 0.3f, 0.40f, 0.35f, 0xff1f5a46, crossed, dirSteep } },
            { onColour (sketchFibres, rosePaper, 2, 0.3f), { fill, 0.30f, 0.50f, 0.45f, 0.4f, 0.25f, 0.45f, 0.4f } },
            // Fine lines drawn accurately: the rough line's faint strokes laid
            // one-angle dashes over a plain sky.
            { onColour (coldPress, white, 0, 0.2f),       { lines, 0.12f, 0.75f, 0.8f, 0.7f, 0.5f, 0.65f, 0.2f, 0, crossed, dirDiag, 0 } },
            // One violet pencil on cream under a finish; without the border
            // that paled a full-frame photo.
            { onSheet (sketchFibres, creamSheet, 0, 0.2f), { fill, 0.30f, 0.40f, 0.5f, 0.5f, 0.3f, 0.45f, 0.35f, 0xff4b2e6b, crossed, dirDiag, 0, 0.0f, 1.0f, 6, 0.35f } },
            // Loose, open colour hatching in long strokes.
            { onColour (sketchFibres, white, 0, 0.3f),    { hatch, 0.60f, 0.40f, 0.6f, 0.6f, 0.2f, 0.55f, 0.45f, 0, crossed, dirDiag } },
            // Soft earth colours hatched lightly on sage.
            { onSheet (coldPress, sageSheet, 0, 0.25f),   { hatch, 0.25f, 0.55f, 0.5f, 0.1f, 0.3f, 0.40f, 0.35f, 0, crossed, dirDiagBack } },
            // Sanguine pencil lines alone on white: the lines carry every
            // photo, and a tone under them cost more than a tenth of the render.
            { onColour (coldPress, white, 0, 0.2f),       { lines, 0.20f, 0.85f, 0.95f, 0.4f, 0.0f, 0.25f, 0.3f, sanguine, crossed, dirDiag, 1 } },
            // Saturated colour pressed hard on kraft, the kraft showing only in
            // the tooth (pressed lightly it laid the rose style's strokes in
            // its colours), a narrow torn edge (a broad one cut a third of a
            // full-frame photo), shallow cold-press tooth under the strokes.
            { onColour (coldPress, kraft, 2, 0.25f),      { fill, 0.34f, 0.62f, 0.9f, 0.9f, 0.3f, 0.45f, 0.4f } },
            // One burnt sienna pencil on ivory under a finish.
            { onSheet (coldPress, ivorySheet, 0, 0.2f),   { fill, 0.40f, 0.45f, 0.55f, 0.7f, 0.3f, 0.55f, 0.5f, 0xff8a4a25, crossed, dirDiag, 0, 0.0f, 1.0f, 8, 0.3f } },
        };

        // Coloured fills: each stroke's hue a little off its neighbour's, as
        // layered pencils are, not the photo's colour copied.
        const auto& r = rows[i];
        Strokes k = r.k;

        if (k.kind == fill && k.stick == 0)
            k.colourShift = juce::jmax (k.colourShift, 0.35f);

        return stack (r.paper, { strokeLayer ("ColoredPencilEffect", k, seedFor (2, i, 1)) });
    }

    //==========================================================================
    // Conte: a dark stick for the drawing and the shadows, a conte colour for
    // one band of tones, on toned papers whose own tone is the middle value.
    FactoryStack conte (int i)
    {
        struct Row { Paper paper; Strokes darks; Conte c; };
        const Row rows[] =
        {
            // Sanguine on cream, white lights.
            { onSheet (coldPress, creamSheet, 0, 0.25f),  { lines, 0.35f, 0.75f, 0.5f, 0.4f, 0.8f, 0.45f, 0.4f, sanguine }, { 0, 2, 0, dirDiag, 0.40f, 0.5f, 0.5f, 0.45f } },
            // Black cross-hatched on grey, white lights (in lines it drew the
            // other line styles' marks in black).
            { onSheet (coldPress, greySheet, 0, 0.25f),   { hatch, 0.30f, 0.60f, 0.5f, 0.4f, 0.7f, 0.40f, 0.4f, charcoalBlack }, { 0, 2, 0, dirDiag, 0.35f, 0.5f, 0.5f, 0.55f } },
            // Sepia with sanguine shadows.
            { onColour (charcoalPaper, cream, 0, 0.4f),   { fill, 0.45f, 0.45f, 0.2f, 0.5f, 0.3f, 0.50f, 0.5f, sepia }, { 2, 0, 0, dirDiag, 0.50f, 0.5f, 0.5f, 0.40f } },
            // Blue-black on a smooth blue paper, the lights cross-hatched in
            // white (filled, they were the black and white on grey's in blue,
            // and the cold-press tooth was the other conte styles'); this
            // and the other conte styles without a border lost it where it hid
            // a full-frame subject.
            { onSheet (sketchFibres, blueGreySheet, 0, 0.3f), { lines, 0.30f, 0.85f, 0.6f, 0.5f, 0.9f, 0.50f, 0.4f, indigo }, { 0, 2, 1, dirDiag, 0.35f, 0.5f, 0.5f, 0.60f, 0.5f } },
            // Broad bistre strokes, ochre scribbled into the mid-tones on kraft
            // (thinner, its lines were the other conte styles').
            { onColour (coldPress, kraft, 0, 0.25f),      { lines, 0.55f, 0.75f, 0.5f, 0.4f, 0.7f, 0.45f, 0.4f, bistre }, { 4, 1, 3, dirDiag, 0.45f, 0.5f, 0.5f, 0.50f } },
            // Sanguine cross-hatched firmly on tan, the lights scribbled in
            // white (in lines it was the sanguine on cream; scumbled, its
            // loops read as white rings over a face).
            { onSheet (coldPress, tanSheet, 0, 0.25f),    { hatch, 0.35f, 0.55f, 0.6f, 0.4f, 0.3f, 0.35f, 0.4f, sanguine, crossed, dirDiag }, { 0, 2, 3, dirDiag, 0.30f, 0.35f, 0.5f, 0.45f } },
            // Black on grey in broad strokes, white lights.
            { onSheet (charcoalPaper, greySheet, 0, 0.4f), { fill, 0.55f, 0.45f, 0.2f, 0.5f, 0.3f, 0.55f, 0.5f, charcoalBlack }, { 0, 2, 0, dirDiag, 0.60f, 0.5f, 0.5f, 0.65f } },
            // Sepia tone rubbed in softly in broad strokes, grey-blue scribbled
            // into the mid-tones on rose (in lines it was the sepia charcoal's
            // drawing).
            { onColour (coldPress, rosePaper, 0, 0.25f),  { fill, 0.60f, 0.35f, 0.2f, 0.4f, 0.3f, 0.40f, 0.5f, sepia }, { 3, 1, 3, dirUp, 0.35f, 0.5f, 0.5f, 0.40f } },
            // An indigo tone laid in small strokes, white lights on sand
            // (outlined in indigo, it was the blue paper style's drawing;
            // hatched, it lost the forms in a dark photo).
            { onColour (coldPress, sandPaper, 0, 0.25f),  { fill, 0.35f, 0.45f, 0.2f, 0.3f, 0.2f, 0.45f, 0.5f, indigo }, { 0, 2, 0, dirDiag, 0.45f, 0.5f, 0.5f, 0.55f } },
            // Black and white on a mid grey-blue.
            { onColour (charcoalPaper, 0xff7d8a96, 0, 0.3f), { lines, 0.35f, 0.80f, 0.5f, 0.4f, 0.7f, 0.45f, 0.4f, charcoalBlack }, { 0, 2, 0, dirDiag, 0.40f, 0.5f, 0.5f, 0.50f } },
            // Sanguine lines with crossed sanguine shading on cream, no border
            // (it lost a full-frame subject) and a shallower tooth: hatched one
            // way, the shading laid one-angle dashes over a sky and a crowd.
            { onSheet (sketchFibres, creamSheet, 0, 0.25f), { lines, 0.25f, 0.70f, 0.5f, 0.4f, 0.6f, 0.30f, 0.4f, sanguine }, { 2, 0, 1, dirDiag, 0.25f, 0.5f, 0.5f, 0.45f } },
            // Black with grey-blue hatching on blue paper.
            { onSheet (coldPress, blueGreySheet, 0, 0.4f), { fill, 0.40f, 0.45f, 0.2f, 0.5f, 0.3f, 0.50f, 0.5f, charcoalBlack }, { 3, 1, 1, dirDiagBack, 0.50f, 0.5f, 0.5f, 0.55f } },
            // Sepia cross-hatching under softly blended white lights on
            // grey (in lines, it was the other sepia styles' drawing).
            { onSheet (coldPress, greySheet, 0, 0.25f),   { hatch, 0.30f, 0.55f, 0.6f, 0.4f, 0.3f, 0.40f, 0.4f, sepia, crossed, dirDiagBack }, { 0, 2, 0, dirDiag, 0.35f, 0.5f, 0.5f, 0.70f } },
            // Blue-black tone laid in broadly, ochre over the mid-tones (in
            // lines it was the blue paper style's drawing).
            { onColour (charcoalPaper, kraft, 0, 0.3f),   { fill, 0.45f, 0.45f, 0.2f, 0.5f, 0.3f, 0.55f, 0.5f, indigo }, { 4, 1, 0, dirDiag, 0.55f, 0.5f, 0.5f, 0.40f, 0.4f } },
            // Dark brown scumbled into the shadows on ivory, worked over
            // densely enough that the light scumble reaches a dark; the
            // broadest, softest sepia outlines with no tone of their own, as
            // the scumble gives the shadows (thinner lines, bistre or sepia,
            // with a tone under them or without, were the other line styles'
            // drawing).
            { onSheet (coldPress, ivorySheet, 0, 0.25f),  { lines, 0.80f, 0.70f, 0.45f, 0.4f, 0.0f, 0.35f, 0.4f, sepia }, { 1, 0, 4, dirFlat, 0.15f, 1.0f, 0.3f, 0.50f, 0.9f } },
            // Sepia and white on a sage charcoal paper, the lights hatched in
            // white along the forms (filled, they were the other sepia and
            // white styles'; on cold-press, its tooth was theirs too).
            { onSheet (charcoalPaper, sageSheet, 0, 0.3f), { lines, 0.40f, 0.75f, 0.5f, 0.4f, 0.7f, 0.45f, 0.4f, sepia }, { 0, 2, 2, dirSteep, 0.40f, 0.5f, 0.5f, 0.45f, 0.5f } },
            // Black and white in huge strokes on sand.
            { onColour (charcoalPaper, sandPaper, 0, 0.35f), { fill, 0.65f, 0.40f, 0.2f, 0.5f, 0.2f, 0.65f, 0.5f, charcoalBlack }, { 0, 2, 0, dirDiag, 0.65f, 0.5f, 0.5f, 0.60f } },
            // Sanguine lines and dark brown crossed hatching on white (sepia on
            // rose, it was the rose scribble style again).
            { onSheet (coldPress, whiteSheet, 0, 0.25f),  { lines, 0.35f, 0.70f, 0.5f, 0.4f, 0.6f, 0.40f, 0.4f, sanguine }, { 1, 0, 1, dirDiag, 0.35f, 0.5f, 0.5f, 0.55f } },
            // Bistre and white on a warm mid-brown: a bistre tone, not lines,
            // with the lights scribbled in white (lines and filled lights made
            // it the black and white on blue).
            { onColour (charcoalPaper, 0xff9a7a5c, 0, 0.3f), { fill, 0.45f, 0.45f, 0.2f, 0.5f, 0.3f, 0.45f, 0.5f, bistre }, { 0, 2, 3, dirDiag, 0.40f, 0.5f, 0.5f, 0.50f } },
            // A bistre tone in small strokes, grey-blue hatched into the
            // mid-tones on grey (bistre lines made it the ochre on kraft's
            // drawing; hatched, the bistre lost the forms in a dark photo).
            { onSheet (coldPress, greySheet, 0, 0.3f),    { fill, 0.35f, 0.45f, 0.3f, 0.5f, 0.4f, 0.50f, 0.5f, bistre }, { 3, 1, 2, dirSteep, 0.45f, 0.5f, 0.5f, 0.65f } },
        };

        const auto& r = rows[i];
        return stack (r.paper, { strokeLayer ("CharcoalEffect", r.darks, seedFor (3, i, 1)),
                                 conteLayer (r.c, seedFor (3, i, 2)) });
    }

    //==========================================================================
    // Crayon: waxy, saturated, thick strokes that skip over the paper's tooth.
    FactoryStack crayon (int i)
    {
        struct Row { Paper paper; Strokes k; bool overSketch = false; };
        const Row rows[] =
        {
            // Child-like bright crayon, pressed lightly: the paper's tooth
            // skips through every stroke.
            { onColour (coldPress, white, 0, 0.35f),       { fill, 0.55f, 0.45f, 0.3f, 0.9f, 0.0f, 0.50f, 0.5f } },
            // Colour hatching on cream, laid broad and close: sparser, the
            // crossings left a lattice of cream gaps over a plain sky.
            { onSheet (coldPress, creamSheet, 2, 0.4f),    { hatch, 0.50f, 1.00f, 0.6f, 0.7f, 0.0f, 0.40f, 0.5f, 0, crossed, dirDiag } },
            // One brown crayon on cream.
            { onColour (charcoalPaper, cream, 0, 0.4f),    { fill, 0.60f, 0.40f, 0.6f, 0.7f, 0.0f, 0.55f, 0.5f, 0xff6a3b22 } },
            // Waxy resist on teal construction paper: a light hand, the wax
            // skipping over the paper's valleys (on kraft it was the soft
            // pastel on sand).
            { onColour (coldPress, 0xff2f6f73, 0, 0.25f),  { fill, 0.72f, 0.40f, 0.2f, 0.5f, 0.0f, 0.45f, 0.5f, 0, crossed, dirDiag, 0, 0.0f, 0.75f, 0, 0.3f, 0.6f } },
            // A violet crayon hatched on orange construction paper, the paper
            // left in the lights; crossed, as one way it rained over a sky.
            { onColour (coldPress, 0xffe9a65e, 0, 0.4f),   { hatch, 0.45f, 0.55f, 0.3f, 0.6f, 0.0f, 0.45f, 0.5f, 0xff3b2a6b, crossed, dirSteep } },
            // One deep red crayon's lines on kraft (in colours on white they
            // were the fine coloured pencil lines).
            { onColour (coldPress, kraft, 0, 0.3f),        { lines, 0.35f, 0.75f, 0.6f, 0.6f, 0.4f, 0.40f, 0.3f, 0xff8f2a1c } },
            // White crayon on black paper: it marks the lights, the black is the darks.
            { onColour (coldPress, black, 0, 0.45f),       { hatch, 0.45f, 0.55f, 0.3f, 0.6f, 0.0f, 0.45f, 0.5f, 0xfff4f1e8, crossed, dirDiag } },
            // Colour hatching on blue-grey, the sheet cooling the colours.
            // No border: its torn edge's strokes ran one way over a plain sky.
            { onSheet (coldPress, blueGreySheet, 0, 0.4f), { hatch, 0.45f, 0.55f, 0.6f, 0.7f, 0.0f, 0.45f, 0.5f, 0, crossed, dirUp, 0, 0.0f, 0.8f } },
            // The broadest, blockiest wax, pressed firmly on yellow paper.
            { onColour (charcoalPaper, 0xfff2d35a, 0, 0.35f), { fill, 1.00f, 0.35f, 0.9f, 0.7f, 0.0f, 0.75f, 0.6f, 0, crossed, dirDiag, 0, 0.0f, 0.8f } },
            // Crayon over a pencil sketch: a light hand of wax on white over
            // graphite lines that show through it (on rose it was the small
            // pastel strokes on rose).
            { onColour (coldPress, white, 0, 0.35f),       { fill, 0.70f, 0.25f, 0.2f, 0.6f, 0.0f, 0.45f, 0.5f, 0, crossed, dirDiag, 0, 0.0f, 0.5f }, true },
            // A red crayon hatched on cream.
            { onSheet (coldPress, creamSheet, 0, 0.4f),    { hatch, 0.40f, 0.55f, 0.3f, 0.6f, 0.0f, 0.40f, 0.5f, 0xffb8322a, crossed, dirDiagBack } },
            // Soft, muted wax on sage, pressed lightly and laid thin so the
            // sage and its tooth show through it (pressed firmly and full it
            // lay as smooth as the sand pastel).
            { onSheet (charcoalPaper, sageSheet, 0, 0.45f), { fill, 0.60f, 0.45f, 0.35f, 0.2f, 0.0f, 0.55f, 0.5f, 0, crossed, dirDiag, 0, 0.0f, 0.7f } },
            // Broken colour on cream: each stroke's hue well off its neighbour's.
            { onSheet (coldPress, creamSheet, 0, 0.3f),    { fill, 0.50f, 0.45f, 0.6f, 1.0f, 0.0f, 0.45f, 0.5f, 0, crossed, dirDiag, 0, 1.0f } },
            // Crayon on navy, the night paper deepening every colour, hatched
            // close and firm: laid open, the navy holed a lit face.
            { onColour (coldPress, navy, 0, 0.5f),         { hatch, 0.60f, 1.00f, 0.9f, 0.8f, 0.0f, 0.45f, 0.5f, 0, crossed, dirFlat, 0, 0.0f, 0.85f } },
            // One black crayon on sand.
            { onColour (charcoalPaper, sandPaper, 2, 0.45f), { fill, 0.65f, 0.40f, 0.5f, 0.7f, 0.0f, 0.60f, 0.5f, 0xff2a2420 } },
            // Blue crayon crossed hatching, broad and close enough that the
            // white shows only through the tooth, not as a lattice of gaps.
            { onColour (coldPress, white, 0, 0.25f),       { hatch, 0.45f, 1.00f, 0.5f, 0.4f, 0.0f, 0.35f, 0.5f, 0xff2a5db0, crossed, dirSteep } },
            // Pale and airy: barely pressed, muted, the ivory through it.
            { onSheet (coldPress, ivorySheet, 0, 0.25f),   { fill, 0.42f, 0.40f, 0.1f, 0.4f, 0.0f, 0.50f, 0.5f, 0, crossed, dirDiag, 0, 0.0f, 0.85f, 6, 0.6f } },
            // Black crayon outlines on grey.
            { onSheet (charcoalPaper, greySheet, 0, 0.45f), { lines, 0.40f, 0.75f, 0.6f, 0.7f, 0.4f, 0.45f, 0.3f, 0xff1e1e22 } },
            // Bold colour lines over soft tone on pale blue.
            { onColour (coldPress, 0xffdfe8f0, 0, 0.25f),  { lines, 0.55f, 0.75f, 0.8f, 1.0f, 0.8f, 0.50f, 0.3f } },
            // Hatching on wine paper, the wine through the wax and its tooth:
            // laid open, the wine between the strokes sprinkled red dashes
            // over a blue sky.
            { onColour (coldPress, 0xff6b2f3a, 0, 0.5f),   { hatch, 0.55f, 1.00f, 0.8f, 0.7f, 0.0f, 0.45f, 0.5f, 0, crossed, dirDiag, 0, 0.0f, 0.75f } },
        };

        // Coloured fills: broad, flat wax that runs over the small forms'
        // edges, as bright as each style's colour enhance makes it.
        Strokes k = rows[i].k;

        if (k.kind == fill && k.stick == 0)
        {
            k.colourShift = juce::jmax (k.colourShift, 0.2f);
            k.spill = 0.2f;
        }

        if (rows[i].overSketch)
        {
            const Strokes sketch { lines, 0.25f, 0.50f, 0.9f, 0.3f, 0.0f, 0.35f, 0.3f, darkGraphite };
            return stack (rows[i].paper, { strokeLayer ("GraphitePencilEffect", sketch, seedFor (4, i, 2)),
                                           strokeLayer ("CrayonEffect", k, seedFor (4, i, 1)) });
        }

        return stack (rows[i].paper, { strokeLayer ("CrayonEffect", k, seedFor (4, i, 1)) });
    }

    //==========================================================================
    // Pastel: soft, full colour on toned pastel papers, the paper's tone
    // showing through the strokes. Broad strokes and colour a little paler
    // than the photo's: powdery, not a painted copy.
    FactoryStack pastel (int i)
    {
        // opacity: how much of the toned paper the pastel hides.
        struct Row { Paper paper; Strokes k; float opacity = 0.8f; };
        const Row rows[] =
        {
            // Soft blended portrait style on sand, its colours muted.
            { onColour (coldPress, sandPaper, 0, 0.45f),   { fill, 0.70f, 0.60f, 0.3f, 0.1f } },
            // Vivid impressionist strokes on blue paper.
            { onSheet (coldPress, blueGreySheet, 2, 0.4f), { fill, 0.60f, 0.55f, 0.3f, 0.40f } },
            // Broad, open strokes on cream, much of the cream left between
            // them (covered, it was the sand style again).
            { onSheet (charcoalPaper, creamSheet, 0, 0.4f), { fill, 0.75f, 0.50f, 0.3f, 0.3f }, 0.55f },
            // Pastel laid thin in shorter strokes on a slate pastel board, its
            // fine tooth holding the powder and the slate standing for the
            // shadows (covered, it was the colour chalk on a board).
            { onColour (fineCanvas, slate, 0, 0.45f),      { fill, 0.60f, 0.45f, 0.3f, 0.42f }, 0.55f },
            // Small, vivid strokes on rose with a finish, the rose left between
            // them (covered, it was the sand style again; in broader strokes,
            // their marks).
            { onColour (coldPress, rosePaper, 0, 0.4f),    { fill, 0.40f, 0.60f, 0.3f, 0.45f, 0.0f, 0.4f, 0.5f, 0, crossed, dirDiag, 0, 0.0f, 1.0f, 4, 0.3f }, 0.65f },
            // Pastel on canvas, a narrow torn edge (a broad one faded a third
            // of a full-frame photo).
            { onColour (canvasWeave, greyPaper, 2, 0.12f), { fill, 0.70f, 0.50f, 0.3f, 0.32f } },
            // Broken colour laid thin on an oxblood charcoal paper, the red
            // warming the shadows (covered, on sage, it was the sand style
            // again).
            { onColour (charcoalPaper, 0xff6a2c2c, 0, 0.4f), { fill, 0.75f, 0.55f, 0.3f, 0.45f }, 0.55f },
        };

        // Broken colour, more of it the further down the list, over the toned paper.
        Strokes k = rows[i].k;
        k.colourShift = 0.2f + 0.1f * (float) i;
        k.opacity = rows[i].opacity;
        // The stamps: 0 broad, 1 a little smaller and denser; the third
        // shape, many small translucent stamps, costs twice the broad to
        // draw and is left to the slider.
        const int stampShapes[] = { 0, 1, 0, 0, 1, 1, 0 };
        k.pencil = stampShapes[i];
        return stack (rows[i].paper, { strokeLayer ("PastelEffect", k, seedFor (6, i, 1)) });
    }

    //==========================================================================
    // Pencil: graphite on white, cream and light grey papers, from line work
    // to deep shading; the lights are left as paper. A rough line's cost is
    // its strokes that show: its narrower outlines, pressed firmer, draw the
    // same drawing with fewer strokes.
    FactoryStack pencil (int i)
    {
        struct Row { Paper paper; Strokes k; };
        const Row rows[] =
        {
            // Soft tonal pencil.
            { onSheet (coldPress, whiteSheet, 0, 0.2f),   { fill, 0.18f, 0.55f, 0.35f, 0.7f, 0.3f, 0.40f, 0.4f, graphite } },
            // Clean lines.
            { onColour (sketchFibres, white, 0, 0.2f),    { lines, 0.35f, 0.85f, 0.6f, 0.3f, 0.8f, 0.45f, 0.25f, graphite } },
            // Crossed hatching on cream.
            { onSheet (coldPress, creamSheet, 0, 0.2f),   { hatch, 0.30f, 0.50f, 0.5f, 0.35f, 0.3f, 0.40f, 0.4f, graphite, crossed, dirDiag } },
            // A loose sketch with soft tone.
            { onSheet (sketchFibres, ivorySheet, 0, 0.2f), { lines, 0.25f, 0.75f, 0.6f, 0.4f, 0.5f, 0.40f, 0.3f, graphite, crossed, dirDiag, 1 } },
            // Heavy 8B.
            { onColour (coldPress, white, 0, 0.2f),       { fill, 0.25f, 0.55f, 0.3f, 0.8f, 0.6f, 0.50f, 0.5f, 0xff202024 } },
            // Rough lines on grey, the shadows laid in soft tone; a narrow
            // torn edge (an oval one hid a full-frame subject's eyes).
            { onSheet (coldPress, greySheet, 2, 0.2f),    { lines, 0.30f, 0.65f, 0.7f, 0.3f, 0.75f, 0.35f, 0.4f, darkGraphite, crossed, dirUp, 1 } },
            // Dark, confident lines.
            { onSheet (sketchFibres, creamSheet, 0, 0.2f), { lines, 0.30f, 0.85f, 0.4f, 0.3f, 0.6f, 0.55f, 0.2f, 0xff101012 } },
            // A warm sketching pencil, no border: its vignette faded a third of a
            // full-frame photo's subject.
            { onSheet (coldPress, creamSheet, 0, 0.2f),   { fill, 0.22f, 0.50f, 0.35f, 0.7f, 0.3f, 0.45f, 0.4f, bistre } },
            // A loose architectural line sketch.
            { onColour (sketchFibres, white, 0, 0.2f),    { lines, 0.30f, 0.75f, 0.5f, 0.3f, 0.3f, 0.20f, 0.3f, graphite, crossed, dirDiag, 1 } },
            // Crossed hatching, flat, no border (it paled a full-frame photo).
            { onSheet (coldPress, ivorySheet, 0, 0.2f),   { hatch, 0.35f, 0.60f, 0.5f, 0.5f, 0.3f, 0.45f, 0.4f, graphite, crossed, dirFlat } },
            // Blue-grey pencil, rough lines.
            { onColour (coldPress, white, 0, 0.2f),       { lines, 0.25f, 0.70f, 0.6f, 0.4f, 0.6f, 0.25f, 0.3f, 0xff2c3440, crossed, dirDiag, 1 } },
            // Sepia sketching pencil on sand.
            { onColour (coldPress, sandPaper, 0, 0.2f),   { lines, 0.30f, 0.80f, 0.6f, 0.4f, 0.5f, 0.25f, 0.3f, sepia, crossed, dirDiag, 1 } },
            // Soft smudged graphite.
            { onColour (coldPress, white, 0, 0.2f),       { fill, 0.35f, 0.50f, 0.2f, 0.8f, 0.7f, 0.60f, 0.5f, graphite } },
            // Fine, pale lines of a hard lead with a finish, a light tone under
            // them (the soft lead's dark lines and full tone were the clean
            // lines' drawing).
            { onSheet (sketchFibres, creamSheet, 0, 0.2f), { lines, 0.15f, 0.85f, 0.7f, 0.3f, 0.3f, 0.30f, 0.2f, 0xff74767c, crossed, dirDiag, 0, 0.0f, 1.0f, 2, 0.35f } },
            // Dark lines on blue paper.
            { onSheet (coldPress, blueGreySheet, 2, 0.25f), { lines, 0.40f, 0.85f, 0.5f, 0.3f, 0.85f, 0.55f, 0.3f, 0xff10141f } },
            // Crossed hatching on white.
            { onColour (coldPress, white, 0, 0.2f),       { hatch, 0.25f, 0.45f, 0.5f, 0.4f, 0.3f, 0.40f, 0.4f, softGraphite, crossed, dirDiag } },
            // Heavy lines of the softest lead with a deep tone under them, a
            // finish over it (rough lines in a middle lead made it the loose
            // sketch's twin; hatched one way it lost the forms in a dark
            // photo); no oval (it cut a full-frame photo).
            { onSheet (sketchFibres, ivorySheet, 0, 0.2f), { lines, 0.30f, 0.65f, 0.9f, 0.5f, 0.9f, 0.30f, 0.3f, darkGraphite, crossed, dirDiagBack, 0, 0.0f, 1.0f, 7, 0.3f } },
        };

        const auto& r = rows[i];
        return stack (r.paper, { strokeLayer ("GraphitePencilEffect", r.k, seedFor (7, i, 1)) });
    }

    //==========================================================================
    // Veranto: mixed media, each a ground of one medium with the drawing in
    // another.
    FactoryStack veranto (int i)
    {
        const int f = 5;
        auto s = [&] (int layer) { return seedFor (f, i, layer); };

        const Strokes pastelGround { fill, 0.60f, 0.55f, 0.3f, 0.4f, 0.0f, 0.4f, 0.5f, 0, crossed, dirDiag, 1, 0.3f, 0.8f };
        // A wash of pastel under a drawing that carries the picture.
        const Strokes thinPastel { fill, 0.60f, 0.55f, 0.3f, 0.4f, 0.0f, 0.4f, 0.5f, 0, crossed, dirDiag, 1, 0.3f, 0.45f };
        const Strokes crayonGround { fill, 0.55f, 0.45f, 0.6f, 0.6f, 0.0f, 0.5f, 0.5f, 0, crossed, dirDiag, 0, 0.2f };
        // Charcoal lines with a heavy charcoal tone under them (with a lighter
        // one, over a pastel ground, they were the coloured pencil lines over
        // smudged chalk).
        const Strokes charcoalLines { lines, 0.30f, 0.70f, 0.75f, 0.3f, 0.95f, 0.40f, 0.3f, charcoalBlack, crossed, dirDiag, 0, 0.0f, 0.9f };
        // Pencil and coloured pencil lines accurate rather than rough: a rough
        // line costs several times as much to draw. Over a ground the pencil
        // needs its darkest lead and a firm hand to read as a drawn line; drawn
        // that way fewer lines carry the drawing, and the ground gives the tone.
        const Strokes pencilLines { lines, 0.25f, 0.45f, 0.9f, 0.3f, 0.0f, 0.35f, 0.3f, darkGraphite, crossed, dirDiag, 0, 0.0f, 0.9f };
        const Strokes pencilShading { fill, 0.35f, 0.45f, 0.6f, 0.3f, 0.0f, 0.35f, 0.3f, darkGraphite, crossed, dirDiag, 0, 0.0f, 0.9f };
        const Strokes colourLines { lines, 0.20f, 0.85f, 0.9f, 0.5f, 0.2f, 0.35f, 0.3f, 0, crossed, dirDiag, 0, 0.0f, 0.9f };
        const Strokes chalkHighlights { lines, 0.30f, 0.65f, 0.5f, 0.3f, 0.0f, 0.35f, 0.3f, chalkWhite, crossed, dirDiag, 0, 0.0f, 0.6f };
        const Strokes smudge { fill, 0.65f, 0.45f, 0.3f, 0.3f, 0.0f, 0.5f, 0.5f };
        // A ground of smudged chalk alone rubs its colour in under the strokes:
        // its broad, broken strokes left the paper bare wherever few of them
        // overlapped, cloud blotches over a flat sky.
        const Strokes rubbedSmudge { fill, 0.65f, 0.45f, 0.3f, 0.3f, 1.0f, 0.5f, 0.5f };
        // Half rubbed in and laid thin, so the paper and a drawing over it carry the picture.
        const Strokes thinSmudge { fill, 0.65f, 0.45f, 0.3f, 0.3f, 0.5f, 0.5f, 0.5f, 0, crossed, dirDiag, 0, 0.0f, 0.6f };

        switch (i)
        {
            // Charcoal lines over a pastel ground.
            case 0:  return stack (onColour (charcoalPaper, sandPaper, 0, 0.45f), { strokeLayer ("PastelEffect", pastelGround, s (1)), strokeLayer ("CharcoalEffect", charcoalLines, s (2)) });
            // Pencil lines over crayon.
            case 1:  return stack (onColour (coldPress, white, 0, 0.3f),      { strokeLayer ("CrayonEffect", crayonGround, s (1)), strokeLayer ("GraphitePencilEffect", pencilLines, s (2)) });
            // Conte over chalk: a colour chalk ground on grey, dark brown conte
            // cross-hatched into its shadows (colour chalk on a board under
            // white lines was the pastel on slate again).
            case 2:  return stack (onSheet (coldPress, greySheet, 0, 0.3f),   { strokeLayer ("ChalkEffect", { fill, 0.55f, 0.45f, 0.15f, 0.5f, 0.0f, 0.5f, 0.5f, 0, crossed, dirDiag, 0, 0.25f, 0.85f }, s (1)), conteLayer ({ 1, 0, 1, dirDiag, 0.35f, 0.6f, 0.6f, 0.45f, 0.9f }, s (2)) });
            // Coloured pencil lines over a smudged chalk ground, no oval (it hid
            // a full-frame subject's edges).
            case 3:  return stack (onSheet (coldPress, creamSheet, 0, 0.25f), { strokeLayer ("ChalkSmudgeEffect", rubbedSmudge, s (1)), strokeLayer ("ColoredPencilEffect", colourLines, s (2)) });
            // Charcoal cross-hatched over pastel on grey (the charcoal lines of
            // the pastel on sand drew the same marks at the same places).
            case 4:  return stack (onSheet (coldPress, greySheet, 0, 0.4f),   { strokeLayer ("PastelEffect", { fill, 0.50f, 0.55f, 0.3f, 0.2f, 0.0f, 0.4f, 0.5f, 0, crossed, dirDiag, 0, 0.4f, 0.75f }, s (1)), strokeLayer ("CharcoalEffect", { hatch, 0.30f, 0.55f, 0.6f, 0.3f, 0.0f, 0.35f, 0.3f, charcoalBlack, crossed, dirDiagBack, 0, 0.0f, 0.85f }, s (2)) });
            // Coloured pencil cross-hatched over a thin pastel wash on ivory
            // (lines over a full pastel ground read as the soft pastel).
            case 5:  return stack (onSheet (coldPress, ivorySheet, 0, 0.35f), { strokeLayer ("PastelEffect", thinPastel, s (1)), strokeLayer ("ColoredPencilEffect", { hatch, 0.35f, 0.50f, 0.6f, 0.6f, 0.2f, 0.4f, 0.35f, 0, crossed, dirDiagBack, 0, 0.0f, 0.8f }, s (2)) });
            // Sepia charcoal with white chalk lights on kraft.
            case 6:  return stack (onColour (charcoalPaper, kraft, 0, 0.45f), { strokeLayer ("CharcoalEffect", { fill, 0.60f, 0.45f, 0.15f, 0.5f, 0.3f, 0.55f, 0.5f, sepia }, s (1)), strokeLayer ("ChalkEffect", chalkHighlights, s (2)) });
            // Bold blue-black outlines over bold crayon (black charcoal lines
            // made it the pastel ground's drawing).
            case 7:  return stack (onColour (coldPress, white, 0, 0.35f),     { strokeLayer ("CrayonEffect", { fill, 0.70f, 0.40f, 0.8f, 0.7f, 0.0f, 0.6f, 0.55f }, s (1)), strokeLayer ("CharcoalEffect", { lines, 0.40f, 0.60f, 0.8f, 0.3f, 0.0f, 0.45f, 0.3f, indigo, crossed, dirDiag, 0, 0.0f, 0.9f }, s (2)) });
            // Graphite shading over white conte lights on blue paper, the
            // paper left for the mid-tones (grey-blue conte all but vanished
            // into the paper; deep tooth read as rain; pencil lines alone
            // left the darks and a flat sky as bare paper).
            case 8:  return stack (onSheet (coldPress, blueGreySheet, 0, 0.25f), { conteLayer ({ 0, 2, 0, dirDiag, 0.45f, 0.45f, 0.5f, 0.5f }, s (1)), strokeLayer ("GraphitePencilEffect", pencilShading, s (2)) });
            // Charcoal darks blocked in over a rubbed sepia ground (charcoal
            // lines over it drew the other charcoal lines' marks).
            case 9:  return stack (onSheet (charcoalPaper, creamSheet, 0, 0.4f), { strokeLayer ("ChalkSmudgeEffect", { fill, 0.65f, 0.45f, 0.15f, 0.5f, 0.3f, 0.5f, 0.5f, sepia }, s (1)), strokeLayer ("CharcoalEffect", { fill, 0.40f, 0.35f, 0.4f, 0.5f, 0.0f, 0.45f, 0.5f, charcoalBlack, crossed, dirDiag, 0, 0.0f, 0.85f }, s (2)) });
            // Pencil lines over coloured pencil hatching.
            case 10: return stack (onColour (coldPress, white, 0, 0.3f),      { strokeLayer ("ColoredPencilEffect", { hatch, 0.35f, 0.55f, 0.6f, 0.5f, 0.3f, 0.4f, 0.4f, 0, crossed, dirDiag }, s (1)), strokeLayer ("GraphitePencilEffect", { lines, 0.20f, 0.60f, 0.4f, 0.3f, 0.5f, 0.3f, 0.25f, graphite, crossed, dirDiag, 0, 0.0f, 0.8f }, s (2)) });
            // Crisp white chalk lines over muted pastel laid thin on navy, the
            // night paper dimming it (vivid, it was the street chalk on a
            // board; covering the navy, the soft pastel on slate).
            case 11: return stack (onColour (coldPress, navy, 0, 0.45f),      { strokeLayer ("PastelEffect", { fill, 0.50f, 0.55f, 0.3f, 0.3f, 0.0f, 0.4f, 0.5f, 0, crossed, dirDiag, 0, 0.6f, 0.6f }, s (1)), strokeLayer ("ChalkEffect", { lines, 0.30f, 0.65f, 0.5f, 0.3f, 0.0f, 0.35f, 0.3f, chalkWhite, crossed, dirDiag, 0, 0.0f, 0.9f }, s (2)) });
            // Sanguine charcoal lines over crayon on rose; the crayon gives the
            // tone (the lines' own shading over it lost a still life's forms).
            case 12: return stack (onColour (sketchFibres, rosePaper, 2, 0.4f), { strokeLayer ("CrayonEffect", { fill, 0.55f, 0.45f, 0.6f, 0.4f, 0.0f, 0.5f, 0.5f, 0, crossed, dirDiag, 0, 0.0f, 0.85f }, s (1)), strokeLayer ("CharcoalEffect", { lines, 0.25f, 0.65f, 0.5f, 0.3f, 0.0f, 0.35f, 0.3f, sanguine, crossed, dirDiag, 0, 0.0f, 0.85f }, s (2)) });
            // Coloured pencil lines over crayon hatching.
            case 13: return stack (onColour (coldPress, white, 0, 0.35f),     { strokeLayer ("CrayonEffect", { hatch, 0.40f, 0.55f, 0.6f, 0.6f, 0.0f, 0.45f, 0.5f, 0, crossed, dirUp }, s (1)), strokeLayer ("ColoredPencilEffect", colourLines, s (2)) });
            // Dark brown conte laid along the forms of the shadows over a thin
            // smudged chalk ground on sage (ochre in the mid-tones drew no
            // feature: a face was a blur; hatching over a ground rubbed in
            // whole vanished, and the picture read as a blurred photo).
            case 14: return stack (onSheet (coldPress, sageSheet, 0, 0.3f),   { strokeLayer ("ChalkSmudgeEffect", thinSmudge, s (1)), conteLayer ({ 1, 0, 0, dirDiag, 0.45f, 0.6f, 0.6f, 0.45f, 0.9f }, s (2)) });
            // A graphite drawing with a little pastel rubbed into it on sand:
            // the pencil's cross-hatching carries it, the colour a thin wash
            // (a pastel ground as full as the others' made it their twin; the
            // pencil's shading was the blue paper's drawing in graphite). No
            // oval, and a shallow tooth whose relief does not read as
            // one-angle dashes.
            case 15: return stack (onSheet (coldPress, tanSheet, 0, 0.25f),   { strokeLayer ("PastelEffect", thinPastel, s (1)), strokeLayer ("GraphitePencilEffect", { hatch, 0.30f, 0.50f, 0.6f, 0.3f, 0.0f, 0.35f, 0.3f, darkGraphite, crossed, dirDiag, 0, 0.0f, 0.9f }, s (2)) });
            // White chalk lines over firmly pressed crayon on slate blue (the
            // wax skipping over navy scattered black specks over skin).
            case 16: return stack (onColour (coldPress, 0xff4d6283, 0, 0.45f), { strokeLayer ("CrayonEffect", { fill, 0.55f, 0.45f, 1.0f, 0.7f, 0.0f, 0.5f, 0.5f }, s (1)), strokeLayer ("ChalkEffect", chalkHighlights, s (2)) });
            // Coloured pencil hatching over charcoal.
            case 17: return stack (onSheet (charcoalPaper, ivorySheet, 0, 0.4f), { strokeLayer ("CharcoalEffect", { fill, 0.50f, 0.45f, 0.15f, 0.5f, 0.3f, 0.5f, 0.5f, charcoalBlack, crossed, dirDiag, 0, 0.0f, 0.7f }, s (1)), strokeLayer ("ColoredPencilEffect", { hatch, 0.25f, 0.55f, 0.6f, 0.6f, 0.3f, 0.4f, 0.35f, 0, crossed, dirSteep, 0, 0.0f, 0.6f }, s (2)) });
            // A charcoal underdrawing glazed with pastel on white: the
            // charcoal's tone carries the forms, the pastel the colour (charcoal
            // lines over white conte on grey were the black and white conte);
            // no border, and a shallow tooth whose relief does not read as
            // one-angle dashes.
            case 18: return stack (onSheet (coldPress, whiteSheet, 0, 0.25f), { strokeLayer ("CharcoalEffect", { fill, 0.45f, 0.45f, 0.2f, 0.5f, 0.0f, 0.45f, 0.5f, charcoalBlack }, s (1)), strokeLayer ("PastelEffect", { fill, 0.60f, 0.55f, 0.3f, 0.7f, 0.0f, 0.4f, 0.5f, 0, crossed, dirDiag, 0, 0.3f, 0.4f }, s (2)) });
            // Bold, bright crayon lines over a light pastel wash on cream (over
            // a full pastel ground the lines were lost and the style read as
            // the other pastel grounds).
            case 19: return stack (onSheet (coldPress, creamSheet, 0, 0.35f), { strokeLayer ("PastelEffect", thinPastel, s (1)), strokeLayer ("CrayonEffect", { lines, 0.45f, 0.75f, 0.8f, 0.8f, 0.3f, 0.45f, 0.3f, 0, crossed, dirDiag, 0, 0.0f, 0.9f }, s (2)) });
            // Smudged ground, chalk, then pencil lines on kraft.
            default: return stack (onColour (charcoalPaper, kraft, 5, 0.45f), { strokeLayer ("ChalkSmudgeEffect", smudge, s (1)), strokeLayer ("ChalkEffect", { fill, 0.45f, 0.40f, 0.2f, 0.45f, 0.0f, 0.45f, 0.5f, 0, crossed, dirDiag, 0, 0.25f, 0.8f }, s (2)), strokeLayer ("GraphitePencilEffect", pencilLines, s (3)) });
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
