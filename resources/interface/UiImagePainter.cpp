/*
 * Turns an image description into pixels. paintImage picks a painter by kind; icons, plates and
 * slices are painted here, while shadow pieces, panel pieces and special drawings are passed on to
 * their own functions. The painters here create a fresh image, lay down a plate with drawPlate
 * where the kind calls for one, and put the glyph on top with drawGlyph. The state reaches the
 * pixels mainly through two lookups, glyphColour for the icon and plateColours for the ground
 * under it. No drawing state is kept between calls, so images can be painted in any order.
 */
#include "UiImagePainter.h"
#include "UiGlyphs.h"
#include "UiPalette.h"

namespace uiimages
{
    using namespace palette;

    // The variant is tested before the state. "light" has a full set of colours of its own, "blue"
    // replaces all but the disabled colour, and "grey" changes the normal state alone, so a
    // hovered grey icon is as bright as a plain one.
    juce::Colour glyphColour (State state, const juce::String& variant)
    {
        if (variant == "light")
        {
            switch (state)
            {
                case State::hover:    return juce::Colour (0xff15171a);
                case State::down:
                case State::active:   return accentDeep;
                case State::disabled: return juce::Colour (0xff9aa0a8);
                // Normal leaves the switch for the return below it. With each state listed and no
                // default, a compiler can warn when a new state is added.
                case State::normal:   break;
            }
            return inkOnLight;
        }

        // Down and active both give the plain accent here. Disabled is let through, so a disabled
        // blue icon is dimmed like the others.
        if (variant == "blue" && state != State::disabled)
            return state == State::hover ? accent.brighter (0.25f) : accent;

        switch (state)
        {
            case State::hover:    return inkBright;
            case State::down:     return accent.brighter (0.1f);
            case State::active:   return accent;
            case State::disabled: return inkDim;
            case State::normal:   break;
        }
        return variant == "grey" ? juce::Colour (0xff8d939c) : ink;
    }

    namespace
    {
        // Draws the small mark that follows the "+" in a glyph id. Positions are in units of a
        // 24-unit grid laid over the box, with the badge centred at 18.6, 18.6. The ring reaches
        // 18.6 + 6.8 = 25.4 units, so it runs 1.4 units past the box: 2.8 pixels for a box 48
        // wide.
        void drawBadge (juce::Graphics& g, const juce::String& badge, juce::Rectangle<float> box, juce::Colour glyph, juce::Colour ring)
        {
            // The scale comes from the width alone, so the box must be square.
            const float u = box.getWidth() / 24.0f;
            const juce::Point<float> c (box.getX() + 18.6f * u, box.getY() + 18.6f * u);

            if (badge == "off")
            {
                // A slash with a gap either side, so the struck glyph stays legible.
                juce::Path slash;
                slash.startNewSubPath (box.getX() + 3.5f * u, box.getY() + 3.5f * u);
                slash.lineTo (box.getX() + 20.5f * u, box.getY() + 20.5f * u);
                // The wide stroke in the ring colour has to come first. The narrower one on top
                // leaves (4.2 - 1.8) / 2 = 1.2 units of gap on each side.
                g.setColour (ring);
                g.strokePath (slash, juce::PathStrokeType (4.2f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                g.setColour (glyph);
                g.strokePath (slash, juce::PathStrokeType (1.8f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                return;
            }

            const auto fillColour = (badge == "minus" || badge == "x") ? danger
                                  : badge == "check" ? success : accent;
            // The larger disc lies beneath and shows as a ring 6.8 - 5.4 = 1.4 units wide, parting
            // the badge from the glyph.
            g.setColour (ring);
            g.fillEllipse (c.x - 6.8f * u, c.y - 6.8f * u, 13.6f * u, 13.6f * u);
            g.setColour (fillColour);
            g.fillEllipse (c.x - 5.4f * u, c.y - 5.4f * u, 10.8f * u, 10.8f * u);

            // The marks are built around the point 0, 0 in grid units and moved to the badge
            // centre when they are filled.
            GlyphBuilder b (1.5f);
            const float s = 2.6f;
            // The first matching name decides the mark. A badge name that matches none still gets
            // its disc, with a plain dot on it.
            if (badge == "add")        { b.line (-s, 0, s, 0); b.line (0, -s, 0, s); }
            else if (badge == "minus") { b.line (-s, 0, s, 0); }
            else if (badge == "x")     { b.line (-2.1f, -2.1f, 2.1f, 2.1f); b.line (2.1f, -2.1f, -2.1f, 2.1f); }
            else if (badge == "check") { b.polyline ({ { -2.6f, 0.2f }, { -0.7f, 2.1f }, { 2.8f, -1.9f } }); }
            else if (badge == "reset") { b.setWeight (1.3f); b.arc (0, 0, 2.6f, -30.0f, 250.0f); b.arrowHead (-2.5f, -1.2f, 60.0f, 2.2f); }
            else if (badge == "move")
            {
                b.setWeight (1.0f);
                b.line (-2.2f, 0, 2.2f, 0);
                b.line (0, -2.2f, 0, 2.2f);
                for (int i = 0; i < 4; ++i)
                {
                    // Steps a quarter turn at a time, clockwise from the top: the heads land at
                    // (0, -3.4), (3.4, 0), (0, 3.4) and (-3.4, 0), each turned to point outwards.
                    const float a = juce::MathConstants<float>::halfPi * (float) i;
                    b.arrowHead (3.4f * std::sin (a), -3.4f * std::cos (a), 90.0f * (float) i, 1.6f);
                }
            }
            else if (badge == "image") { juce::Path m; m.addTriangle (-3.0f, 2.2f, -0.5f, -1.8f, 2.0f, 2.2f); b.fill (m); b.fillCircle (2.2f, -1.8f, 1.0f); }
            else if (badge == "drop" || badge == "color") { b.fillCircle (0, 0.6f, 2.2f); juce::Path t; t.addTriangle (0, -3.2f, -1.9f, 0.0f, 1.9f, 0.0f); b.fill (t); }
            else if (badge == "marquee") { b.setWeight (1.1f); b.rect (-2.6f, -2.6f, 5.2f, 5.2f, 0.4f); }
            else                       { b.fillCircle (0, 0, 1.6f); }

            // Scaling comes before the move. The other way round, the badge centre, which is
            // already in pixels, would be scaled as well.
            g.setColour (juce::Colours::white);
            for (auto& piece : b.pieces)
                g.fillPath (piece, juce::AffineTransform::scale (u).translated (c));
        }
    }

    // Draws shadow, glyph and badge, in that order. An id without shapes draws nothing at all, not
    // even its badge.
    void drawGlyph (juce::Graphics& g, const juce::String& id, juce::Rectangle<float> box, juce::Colour colour, bool withShadow, bool onLight)
    {
        const auto pieces = glyphPieces (id);
        if (pieces.empty())
            return;

        // The shapes go into a mask first, so overlapping shapes and the
        // translucent shadow cover each pixel once.
        const auto area = box.expanded (2.0f, 4.0f).getSmallestIntegerContainer();
        // The mask is larger than the box, so strokes that reach past it are not cut off. In a 48
        // by 48 icon the box is 30.72 wide and starts at 8.64; widened and rounded outwards, the
        // mask starts at 6, 4 and measures 36 by 40.
        juce::Image mask (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        {
            juce::Graphics mg (mask);
            mg.setColour (juce::Colours::white);
            // Keeps the fraction lost in rounding the area outwards, 8.64 - 6 = 2.64 in that
            // example, so the glyph lands exactly on its box although the mask is placed at whole
            // pixels.
            const auto toMask = juce::AffineTransform::scale (box.getWidth() / 24.0f)
                                    .translated (box.getX() - (float) area.getX(), box.getY() - (float) area.getY());
            for (auto& piece : pieces)
                mg.fillPath (piece, toMask);
        }

        // The shadow fades with the glyph's own alpha. It drops by 0.9 grid units but at least one
        // pixel: a box 64 wide gives 2.4, rounded to 2.
        if (withShadow && ! onLight)
        {
            g.setColour (juce::Colours::black.withAlpha (0.45f * colour.getFloatAlpha()));
            g.drawImageAt (mask, area.getX(), area.getY() + std::max (1, juce::roundToInt (box.getWidth() / 24.0f * 0.9f)), true);
        }

        g.setColour (colour);
        // The last argument makes the mask a stencil: its alpha is filled with the current colour,
        // and the white it was painted in does not show.
        g.drawImageAt (mask, area.getX(), area.getY(), true);

        // The ring takes the colour of the ground expected behind the icon, so that it reads as a
        // gap. For "image+add" the badge name passed on is "add".
        if (id.containsChar ('+'))
            drawBadge (g, id.fromFirstOccurrenceOf ("+", false, false), box, colour, onLight ? juce::Colour (0xffe4e6e9) : ground);
    }

    // Wraps to at most three lines and squeezes the letters to no less than 0.9 of their width to
    // make the text fit. The box is rounded to whole pixels first.
    void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float height,
                   juce::Colour colour, juce::Justification justification, bool bold)
    {
        g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), height, bold ? juce::Font::bold : juce::Font::plain));
        g.setColour (colour);
        g.drawFittedText (text, box.toNearestInt(), justification, 3, 0.9f);
    }

    namespace
    {
        struct PlateColours { juce::Colour top, bottom, border; };

        // The first matching test wins, so the order matters. Blue, black and grey return before
        // the disabled test and look the same disabled as normal. A style without a branch of its
        // own, such as "tool" when not pressed, ends in the neutral colours at the bottom.
        PlateColours plateColours (const juce::String& style, State state)
        {
            const bool pressed = state == State::down || state == State::active;
            const bool hover = state == State::hover;

            // Segment and tab styles turn blue when pressed and otherwise fall through to the
            // neutral colours. The pressed gradient runs from dark to lighter, the reverse of a
            // raised plate.
            if (style == "blue" || ((style == "segment" || style == "segmentJpeg" || style == "barTile" || style == "appTab") && pressed))
                return pressed ? PlateColours { accentDeep.darker (0.15f), accentDeep, accentDeep.darker (0.5f) }
                               : PlateColours { hover ? accent.brighter (0.15f) : accent, accentDeep, accentDeep.darker (0.4f) };
            if (style == "cyan" && pressed)
                return { cyan.brighter (0.15f), cyan.darker (0.35f), cyan.darker (0.6f) };
            if (style == "black")
                return pressed ? PlateColours { juce::Colour (0xff141517), juce::Colour (0xff202124), juce::Colour (0xff3a3c41) }
                               : PlateColours { juce::Colour (hover ? 0xff383a3f : 0xff2e3034), juce::Colour (0xff1c1d20), juce::Colour (0xff4d5056) };
            if (style == "grey")
                return pressed ? PlateColours { juce::Colour (0xff3a3d42), juce::Colour (0xff474a50), juce::Colour (0xff2c2e32) }
                               : PlateColours { juce::Colour (hover ? 0xff6a6f77 : 0xff5d6169), juce::Colour (0xff44484e), juce::Colour (0xff33363b) };
            // Stands ahead of the state tests, so this style looks the same in every state.
            if (style == "barStretch")
                return { juce::Colour (0xff2c2f34), juce::Colour (0xff222428), shade };
            // A pressed "tool" plate gets an accent rim as its sign of state, since its fill
            // merely darkens.
            if (pressed)
                return { juce::Colour (0xff1f2125), juce::Colour (0xff2a2d32), style == "tool" ? accent.withAlpha (0.75f) : shade };
            if (hover)
                return { raisedTop.brighter (0.12f), raised.brighter (0.1f), edge.brighter (0.15f) };
            if (state == State::disabled)
                return { raised, raised.darker (0.2f), edge.darker (0.3f) };
            return { raisedTop, raised, edge };
        }
    }

    // Paints in layers: gradient body, edge effect, then border. A corner of 0 gives a square
    // plate, and half the height gives rounded ends.
    void drawPlate (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& style, State state, float corner)
    {
        const auto c = plateColours (style, state);
        const bool pressed = state == State::down || state == State::active;
        juce::Path body;
        body.addRoundedRectangle (r.reduced (0.5f), corner);

        // Returns before any fill, so whatever lies behind stays visible. Down is the one state
        // that changes the outline.
        if (style == "clear")
        {
            // A plate that shows only its outline.
            g.setColour ((state == State::down ? accent : ink).withAlpha (0.35f));
            g.strokePath (body, juce::PathStrokeType (1.5f));
            return;
        }

        g.setGradientFill (juce::ColourGradient::vertical (c.top, r.getY(), c.bottom, r.getBottom()));
        g.fillPath (body);

        // The edge effects are plain rectangles, so they are clipped to the rounded body.
        g.saveState();
        g.reduceClipRegion (body);
        if (pressed)
        {
            // Pressed plates sit in: a shadow along the top edge.
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.4f), r.getY(),
                                                               juce::Colours::transparentBlack, r.getY() + r.getHeight() * 0.35f));
            // The whole plate can be filled because the gradient stays transparent below 35
            // percent of the height.
            g.fillRect (r);
        }
        else
        {
            // Raised plates catch the light on their top edge.
            g.setColour (juce::Colours::white.withAlpha (0.13f));
            g.fillRect (r.withHeight (1.5f).translated (0.0f, 1.0f));
        }
        // The clip must be lifted before the border is stroked, or the outer half of the stroke
        // would be cut away.
        g.restoreState();

        g.setColour (c.border);
        g.strokePath (body, juce::PathStrokeType (1.2f));
    }

    namespace
    {
        // Works from back to front: tab pill, then plate, then glyph. The variant and plate steps
        // may replace the colour, glyph and box chosen at the start, so drawGlyph has to come
        // last.
        juce::Image paintGlyphImage (const ImageSpec& s)
        {
            juce::Image image (juce::Image::ARGB, s.width, s.height, true);
            juce::Graphics g (image);
            const auto bounds = image.getBounds().toFloat();
            const float side = std::min (bounds.getWidth(), bounds.getHeight());
            // The icon's share of the shorter side depends on the shape of the image. A plain 96
            // by 48 glyph is wider than 1.4 times its height, so it gets 0.62 * 48 = 29.76 pixels;
            // a square one gets 0.64.
            const float factor = s.kind == Kind::tabGlyph ? (s.width > s.height * 1.5f ? 0.62f : 0.66f)
                               : s.width > s.height * 1.4f ? 0.62f : (s.height > s.width ? 0.6f : 0.64f);
            auto box = juce::Rectangle<float> (side * factor, side * factor).withCentre (bounds.getCentre());
            auto colour = glyphColour (s.state, s.variant);
            auto glyph = s.glyph;

            // A 96 by 48 tab gets a pill of min(92, 72) = 72 by 44 pixels. Hover is a faint white
            // without outline, while down and active share the accent fill and outline.
            if (s.kind == Kind::tabGlyph && s.state != State::normal && s.state != State::disabled)
            {
                // Tabs show their state on a pill behind the icon.
                const auto pill = juce::Rectangle<float> (std::min (bounds.getWidth() - 4.0f, side * 1.5f), side - 4.0f).withCentre (bounds.getCentre());
                g.setColour (s.state == State::hover ? juce::Colours::white.withAlpha (0.08f) : accent.withAlpha (0.2f));
                g.fillRoundedRectangle (pill, side * 0.2f);
                if (s.state != State::hover)
                {
                    g.setColour (accent.withAlpha (0.55f));
                    g.drawRoundedRectangle (pill.reduced (0.5f), side * 0.2f, 1.0f);
                }
            }

            // "filled" swaps the shape for the star alone, but gives any glyph the gold colour in
            // every state, disabled included.
            if (s.variant == "filled" && glyph == "star")
                glyph = "starFilled";
            if (s.variant == "filled")
                colour = juce::Colour (0xfff2c14e);
            // Marks the normal state alone, so the other states keep their usual colours.
            if (s.variant == "alt" && s.state == State::normal)
                colour = accent;

            if (s.kind == Kind::roundButton || s.kind == Kind::tileButton)
            {
                // Leaves two pixels free at each end of the shorter side. For a side of 64, d is
                // 60, the corner is 30 for a full circle or 14.4 for a tile, and the glyph box
                // further down is 34.8.
                const float d = side - 4.0f;
                const auto plateBox = juce::Rectangle<float> (d, d).withCentre (bounds.getCentre());
                const float corner = s.kind == Kind::roundButton ? d / 2.0f : d * 0.24f;

                juce::String plateStyle = "tool";
                if (s.kind == Kind::tileButton && s.name.startsWith ("share_"))
                {
                    // Each sharing target gets a tile of its own muted colour.
                    const juce::Colour tiles[] = { juce::Colour (0xff3b6ea8), juce::Colour (0xff3a8f7a), juce::Colour (0xff8a5a9c),
                                                   juce::Colour (0xffb0683a), juce::Colour (0xff4a7f3c), juce::Colour (0xff9c4a5a) };
                    // The colour follows from the name, so it stays the same from run to run, may
                    // be shared by two targets and can change when an image is renamed. Clearing
                    // the sign bit and taking the remainder keeps the index between 0 and 5.
                    const auto tile = tiles[(size_t) (s.name.hashCode() & 0x7fffffff) % 6];
                    g.setGradientFill (juce::ColourGradient::vertical (tile.brighter (0.2f), plateBox.getY(), tile.darker (0.25f), plateBox.getBottom()));
                    g.fillRoundedRectangle (plateBox, corner);
                    g.setColour (juce::Colours::black.withAlpha (0.35f));
                    g.drawRoundedRectangle (plateBox.reduced (0.5f), corner, 1.0f);
                    // Overrides the state colour, and the tile ignores the state too, so these
                    // images look alike in all states.
                    colour = juce::Colours::white;
                }
                else
                {
                    // Active borrows the blue plate, and the glyph turns white because its accent
                    // colour would hardly show there. Down stays on the "tool" plate.
                    drawPlate (g, plateBox, s.state == State::active ? "blue" : plateStyle, s.state, corner);
                    if (s.state == State::active)
                        colour = juce::Colours::white;
                }
                // Replaces the earlier box, so the glyph is sized from the plate and not from the
                // image.
                box = juce::Rectangle<float> (d * 0.58f, d * 0.58f).withCentre (bounds.getCentre());
            }

            drawGlyph (g, glyph, box, colour, true, s.variant == "light");
            return image;
        }

        // Styles with a layout of their own are handled first and return. What is left gets a
        // plain plate and, if named, a centred glyph.
        juce::Image paintPlateImage (const ImageSpec& s)
        {
            juce::Image image (s.jpeg ? juce::Image::RGB : juce::Image::ARGB, s.width, s.height, true);
            juce::Graphics g (image);
            auto r = image.getBounds().toFloat();
            // The corner grows with the height up to a limit: 40 pixels high gives 8.8, while 80
            // would give 17.6 and is held at 14.
            const float corner = std::min (r.getHeight() * 0.22f, 14.0f);

            // An RGB image starts out black and has no transparency, so the panel colour is laid
            // down to show around the rounded corners.
            if (s.jpeg)
                g.fillAll (panel);

            if (s.style == "barStretch")
            {
                // Runs 30 pixels past both sides, which puts the side borders outside the image.
                // All columns are then alike and the piece can be stretched sideways.
                drawPlate (g, r.withX (-30.0f).withWidth (r.getWidth() + 60.0f), "barStretch", State::normal, 0.0f);
                return image;
            }

            // The ending of the name picks the look here, with matching case, and the state is not
            // consulted. Any other ending gets the selection colour and a bar at the left.
            if (s.style == "row")
            {
                // Rows of the sharing lists: flat, with a selection colour when pressed.
                if (s.name.endsWith ("Normal"))
                    g.fillAll (juce::Colours::white.withAlpha (0.03f));
                else if (s.name.endsWith ("background"))
                    drawPlate (g, r.reduced (2.0f), "tool", State::normal, corner * 0.6f);
                else
                {
                    g.setColour (accent.withAlpha (0.32f));
                    g.fillRoundedRectangle (r.reduced (2.0f), 8.0f);
                    g.setColour (accent);
                    g.fillRoundedRectangle (r.withWidth (6.0f).reduced (0.0f, 10.0f).translated (4.0f, 0.0f), 3.0f);
                }
                return image;
            }

            // The plate spans from -4 to one pixel above the bottom. Its top border and highlight
            // fall outside the image, while its bottom border stays visible.
            if (s.style == "barTile" || s.style == "appTab")
            {
                // Category tiles: square-cornered so a row of them reads as one strip.
                drawPlate (g, r.withY (-4.0f).withHeight (r.getHeight() + 3.0f), s.style, s.state, 0.0f);
                if (s.state == State::down || s.state == State::active)
                {
                    // The strip covers the lowest four pixels, so it must follow the plate, whose
                    // bottom border it hides.
                    g.setColour (s.style == "appTab" ? cyan : accent.brighter (0.3f));
                    g.fillRect (r.withTop (r.getBottom() - 4.0f));
                }
                // A dark column beside a faint light one, on the last two columns, reads as a
                // groove.
                if (s.variant == "divider")
                {
                    g.setColour (shade);
                    g.fillRect (r.getRight() - 2.0f, 8.0f, 1.0f, r.getHeight() - 16.0f);
                    g.setColour (juce::Colours::white.withAlpha (0.08f));
                    g.fillRect (r.getRight() - 1.0f, 8.0f, 1.0f, r.getHeight() - 16.0f);
                }
                return image;
            }

            if (s.style == "line")
            {
                // A run of buttons: each piece carries a divider on its right, the last one the rounded end.
                const bool divided = s.variant == "divider";
                // With a divider the plate runs from -20 to 20 past the right edge, so neither end
                // shows. Without one it stops at the right edge and shows its rounded end. The
                // corner is at most 14, so 20 pixels are enough to hide it.
                drawPlate (g, divided ? r.withX (-20.0f).withWidth (r.getWidth() + 40.0f) : r.withX (-20.0f).withRight (r.getRight()),
                           "segment", s.state, corner);
                if (s.variant == "divider")
                {
                    g.setColour (shade);
                    g.fillRect (r.getRight() - 1.0f, 6.0f, 1.0f, r.getHeight() - 12.0f);
                }
                return image;
            }

            if (s.style == "toolLeft" || s.style == "toolRight")
            {
                // A pair of joined buttons: rounded on the outer side only, split by a divider.
                const bool left = s.style == "toolLeft";
                // The joined side is pushed 20 pixels out of the image, which hides its rounded
                // corners and border.
                drawPlate (g, left ? r.withWidth (r.getWidth() + 20.0f) : r.withX (-20.0f).withRight (r.getRight()), "tool", s.state, corner);
                g.setColour (shade);
                // The divider sits on the joined side: the last column of the left button, the
                // first column of the right one.
                g.fillRect (left ? r.getRight() - 1.0f : 0.0f, 0.0f, 1.0f, r.getHeight());
                drawGlyph (g, left ? "chevronLeft" : "chevronRight", juce::Rectangle<float> (30.0f, 30.0f).withCentre (r.getCentre()), glyphColour (s.state, {}));
                return image;
            }

            // JPEG plates are drawn two pixels in, leaving a margin of the panel colour. Others
            // fill the image.
            drawPlate (g, s.jpeg ? r.reduced (2.0f) : r, s.style, s.state, corner);

            if (s.glyph.isNotEmpty())
                drawGlyph (g, s.glyph, juce::Rectangle<float> (r.getHeight() * 0.55f, r.getHeight() * 0.55f).withCentre (r.getCentre()), glyphColour (s.state, {}));
            return image;
        }

        // Draws one piece of a plate or slider track that is put together from caps and middles.
        // The variant decides which ends show, and a variant other than "Lround" or "Rround" is
        // open at both ends.
        juce::Image paintSlice (const ImageSpec& s)
        {
            juce::Image image (juce::Image::ARGB, s.width, s.height, true);
            juce::Graphics g (image);
            const float w = (float) s.width, h = (float) s.height;
            const bool track = s.style.startsWith ("track");
            // For a piece 20 by 40 this is 120: "Lround" spans 0 to 140, "Rround" -120 to 20, and
            // the rest -120 to 140. The hidden ends lie well clear of the piece.
            const float extra = h * 3.0f;
            juce::Rectangle<float> r;

            // The plate is drawn longer than the piece so that only the piece's own ends show.
            if (s.variant == "Lround")      r = { 0.0f, 0.0f, w + extra, h };
            else if (s.variant == "Rround") r = { -extra, 0.0f, w + extra, h };
            else                            r = { -extra, 0.0f, w + 2.0f * extra, h };

            if (track)
            {
                // Slider tracks: a thin groove (dark) or a filled bar (blue) centred in the piece.
                const auto bar = r.withSizeKeepingCentre (r.getWidth(), 6.0f);
                // The bar keeps the full length of the plate, so its round ends show on the cap
                // pieces alone. Tracks ignore the state and return before the seams below.
                const bool blue = s.style == "trackBlue";
                g.setGradientFill (juce::ColourGradient::vertical (blue ? accent.brighter (0.1f) : shade, bar.getY(),
                                                                   blue ? accentDeep : juce::Colour (0xff26292d), bar.getBottom()));
                g.fillRoundedRectangle (bar, 3.0f);
                g.setColour (blue ? accentDeep.darker (0.4f) : juce::Colours::black.withAlpha (0.5f));
                g.drawRoundedRectangle (bar.reduced (0.5f), 3.0f, 1.0f);
                return image;
            }

            // Segments have a fixed corner whatever their height; other styles scale with it up to
            // 12.
            const float corner = s.style == "segment" ? 8.0f : std::min (h * 0.22f, 12.0f);
            drawPlate (g, r, s.style, s.state, corner);

            // A dark last column on "Rjoin" followed by a light first column on "Lopen" makes a
            // groove where the two pieces meet.
            if (s.variant == "Rjoin")
            {
                g.setColour (shade);
                g.fillRect (w - 1.0f, 0.0f, 1.0f, h);
            }
            else if (s.variant == "Lopen")
            {
                g.setColour (juce::Colours::white.withAlpha (0.07f));
                g.fillRect (0.0f, 1.0f, 1.0f, h - 2.0f);
            }
            return image;
        }
    }

    // The entry point for any description. Special drawings, and any value not listed, leave the
    // switch for the last return, so each path yields an image.
    juce::Image paintImage (const ImageSpec& spec)
    {
        switch (spec.kind)
        {
            case Kind::glyph:
            case Kind::tabGlyph:
            case Kind::roundButton:
            case Kind::tileButton:  return paintGlyphImage (spec);
            case Kind::plate:       return paintPlateImage (spec);
            case Kind::slice:       return paintSlice (spec);
            case Kind::shadow:      return paintShadowPiece (spec);
            case Kind::panel:       return paintPanelPiece (spec);
            case Kind::special:     break;
        }
        return paintSpecial (spec);
    }
}
