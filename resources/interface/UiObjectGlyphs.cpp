/*
 * Draws small line icons as vector shapes and registers them by name. A drawing function receives
 * a GlyphBuilder and adds strokes and fills to it in grid units; it keeps no state of its own, so
 * the builder is the only thing passed along. The stroke weight is part of the builder and stays
 * as last set, so the functions that change it put it back to 1.7 at their end. addObjectGlyphs()
 * enters the functions into the caller's map, and a glyph becomes reachable only through its entry
 * there.
 */
#include "UiGlyphs.h"

// Glyphs of the style themes, colours, papers and the sharing menu (24 x 24 grid).
namespace uiimages
{
    namespace
    {
        juce::Path starPath (float cx, float cy, float outer, float inner)
        {
            juce::Path p;
            // addStar takes the inner radius before the outer one, the reverse of this function's
            // own parameters. The start angle 0 turns one of the five points straight up.
            p.addStar ({ cx, cy }, 5, inner, outer, 0.0f);
            return p.createPathWithRoundedCorners (0.8f);
        }

        // The centre lies at 12.6 rather than 12 because a five-pointed star reaches further up
        // than down: 9.5 above its centre, but only about 7.7 (9.5 times cos 36 degrees) below it.
        void star (GlyphBuilder& b) { b.stroke (starPath (12.0f, 12.6f, 9.5f, 4.2f)); }

        void bookmark (GlyphBuilder& b)
        {
            b.polyline ({ { 6.0f, 3.0f }, { 18.0f, 3.0f }, { 18.0f, 21.0f }, { 12.0f, 16.0f }, { 6.0f, 21.0f } }, true);
        }

        void pumpkin (GlyphBuilder& b)
        {
            b.ellipse (12.0f, 14.0f, 9.0f, 7.0f);
            // Same centre and same height as the outer ellipse but narrower, so the two touch at
            // top and bottom and read as ribs.
            b.ellipse (12.0f, 14.0f, 3.6f, 7.0f);
            juce::Path stem;
            stem.startNewSubPath (12.0f, 7.0f);
            stem.cubicTo (12.0f, 5.0f, 13.0f, 3.5f, 15.0f, 3.0f);
            b.stroke (stem);
        }

        void gift (GlyphBuilder& b)
        {
            b.rect (4.0f, 10.0f, 16.0f, 11.0f, 1.0f);
            b.rect (3.0f, 7.0f, 18.0f, 3.0f, 0.8f);
            b.line (12.0f, 7.0f, 12.0f, 21.0f);
            juce::Path bow;
            bow.startNewSubPath (12.0f, 7.0f);
            bow.cubicTo (8.0f, 1.5f, 4.5f, 5.5f, 8.0f, 7.0f);
            // A second sub-path from the same knot mirrors the first loop about x = 12: its x
            // values are 24 minus those of the left loop.
            bow.startNewSubPath (12.0f, 7.0f);
            bow.cubicTo (16.0f, 1.5f, 19.5f, 5.5f, 16.0f, 7.0f);
            b.stroke (bow);
        }

        void home (GlyphBuilder& b)
        {
            b.polyline ({ { 2.5f, 12.0f }, { 12.0f, 3.5f }, { 21.5f, 12.0f } });
            // The walls are left open at the top and begin at y 10, just under the roof line,
            // which is at about 9.3 where x is 5.5.
            b.polyline ({ { 5.5f, 10.0f }, { 5.5f, 20.5f }, { 18.5f, 20.5f }, { 18.5f, 10.0f } });
            b.fillRect (10.0f, 14.0f, 4.0f, 6.5f, 0.5f);
        }

        void globe (GlyphBuilder& b)
        {
            b.circle (12.0f, 12.0f, 9.0f);
            b.ellipse (12.0f, 12.0f, 4.0f, 9.0f);
            b.line (3.0f, 12.0f, 21.0f, 12.0f);
            b.setWeight (1.2f);
            // The thinner parallels end just inside the outline: 4.5 above or below the centre, a
            // circle of radius 9 reaches from about 4.2 to 19.8.
            b.line (4.5f, 7.5f, 19.5f, 7.5f);
            b.line (4.5f, 16.5f, 19.5f, 16.5f);
            b.setWeight (1.7f);
        }

        // dy moves the whole outline down, or up when negative, without changing its shape. The
        // flat base lies at 17 + dy.
        juce::Path cloudPath (float dy)
        {
            juce::Path p;
            p.startNewSubPath (7.0f, 17.0f + dy);
            p.cubicTo (3.0f, 17.0f + dy, 2.5f, 11.5f + dy, 6.5f, 11.0f + dy);
            p.cubicTo (7.0f, 6.0f + dy, 14.0f, 5.0f + dy, 15.5f, 9.5f + dy);
            p.cubicTo (19.5f, 8.5f + dy, 22.5f, 12.0f + dy, 20.5f, 15.0f + dy);
            p.cubicTo (19.8f, 16.3f + dy, 18.8f, 17.0f + dy, 17.5f, 17.0f + dy);
            p.closeSubPath();
            return p;
        }

        void cloud (GlyphBuilder& b) { b.stroke (cloudPath (1.0f)); }

        void rain (GlyphBuilder& b)
        {
            // Raised by 3.5, the cloud has its base at 13.5, which leaves room for the drops
            // between 16 and 20.
            b.stroke (cloudPath (-3.5f));
            b.line (8.0f, 16.0f, 6.5f, 20.0f);
            b.line (12.5f, 16.0f, 11.0f, 20.0f);
            b.line (17.0f, 16.0f, 15.5f, 20.0f);
        }

        void snowflake (GlyphBuilder& b)
        {
            // One arm is a full line through the centre with a barb at both ends, so three turns
            // of 0, 60 and 120 degrees make six points. The path is built anew each time round, so
            // the rotations don't add up.
            for (int i = 0; i < 3; ++i)
            {
                juce::Path arm;
                arm.startNewSubPath (12.0f, 2.5f);
                arm.lineTo (12.0f, 21.5f);
                arm.startNewSubPath (9.2f, 4.2f);
                arm.lineTo (12.0f, 6.8f);
                arm.lineTo (14.8f, 4.2f);
                arm.startNewSubPath (9.2f, 19.8f);
                arm.lineTo (12.0f, 17.2f);
                arm.lineTo (14.8f, 19.8f);
                arm.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi / 3.0f * (float) i, 12.0f, 12.0f));
                b.stroke (arm);
            }
        }

        void sparkle (GlyphBuilder& b)
        {
            juce::Path p;
            // Builds a four-pointed spark reaching r from its centre. The control points lie only
            // 0.18 r from the centre, which pulls the sides inwards; control points further out
            // would make it bulge towards a disc. Both sparks go into one path and are filled
            // together.
            auto spark = [&p] (float cx, float cy, float r)
            {
                p.startNewSubPath (cx, cy - r);
                p.quadraticTo (cx + r * 0.18f, cy - r * 0.18f, cx + r, cy);
                p.quadraticTo (cx + r * 0.18f, cy + r * 0.18f, cx, cy + r);
                p.quadraticTo (cx - r * 0.18f, cy + r * 0.18f, cx - r, cy);
                p.quadraticTo (cx - r * 0.18f, cy - r * 0.18f, cx, cy - r);
                p.closeSubPath();
            };
            spark (10.0f, 13.0f, 8.5f);
            spark (18.5f, 5.5f, 3.5f);
            b.fill (p);
        }

        void vintage (GlyphBuilder& b)
        {
            // An old print with a curled corner.
            b.polyline ({ { 3.5f, 4.0f }, { 20.5f, 4.0f }, { 20.5f, 15.0f }, { 15.0f, 20.5f }, { 3.5f, 20.5f } }, true);
            // The fold's two ends are the corners of the cut edge in the outline above, (20.5, 15)
            // and (15, 20.5), so both lists must change together.
            b.polyline ({ { 20.5f, 15.0f }, { 15.0f, 15.0f }, { 15.0f, 20.5f } });
            b.setWeight (1.2f);
            b.circle (10.0f, 11.0f, 3.2f);
            b.line (6.5f, 17.5f, 12.0f, 17.5f);
            b.setWeight (1.7f);
        }

        void palette (GlyphBuilder& b)
        {
            juce::Path p;
            p.startNewSubPath (12.0f, 3.0f);
            p.cubicTo (18.0f, 3.0f, 21.5f, 7.0f, 21.0f, 11.5f);
            // This curve and the next turn inwards to (15.5, 16) and out again, which gives the
            // outline its notch.
            p.cubicTo (20.6f, 14.8f, 16.0f, 13.5f, 15.5f, 16.0f);
            p.cubicTo (15.0f, 18.5f, 17.5f, 21.0f, 12.0f, 21.0f);
            p.cubicTo (6.5f, 21.0f, 3.0f, 17.0f, 3.0f, 12.0f);
            p.cubicTo (3.0f, 7.0f, 7.0f, 3.0f, 12.0f, 3.0f);
            p.closeSubPath();
            b.stroke (p);
            b.fillCircle (8.0f, 9.0f, 1.7f);
            b.fillCircle (12.5f, 7.0f, 1.7f);
            b.fillCircle (16.5f, 9.0f, 1.7f);
            b.fillCircle (7.5f, 14.5f, 1.7f);
        }

        // A drop with its tip at (cx, top). It is widest, 2 r across, at 2.2 r below the tip and
        // ends at 3.3 r. With top 2.5 and r 6 that is x from 6 to 18 and a lowest point at y 22.3,
        // inside the 24-unit grid.
        juce::Path dropPath (float cx, float top, float r)
        {
            juce::Path p;
            p.startNewSubPath (cx, top);
            p.cubicTo (cx + r * 0.4f, top + r * 1.2f, cx + r, top + r * 1.5f, cx + r, top + r * 2.2f);
            p.cubicTo (cx + r, top + r * 3.0f, cx + r * 0.5f, top + r * 3.3f, cx, top + r * 3.3f);
            p.cubicTo (cx - r * 0.5f, top + r * 3.3f, cx - r, top + r * 3.0f, cx - r, top + r * 2.2f);
            p.cubicTo (cx - r, top + r * 1.5f, cx - r * 0.4f, top + r * 1.2f, cx, top);
            p.closeSubPath();
            return p;
        }

        void drop (GlyphBuilder& b) { b.fill (dropPath (12.0f, 2.5f, 6.0f)); }

        void swatch (GlyphBuilder& b)
        {
            b.fillCircle (12.0f, 12.0f, 6.0f);
            b.circle (12.0f, 12.0f, 9.0f);
        }

        void style (GlyphBuilder& b)
        {
            // Three hand-drawn strokes of falling weight.
            for (int i = 0; i < 3; ++i)
            {
                // The strokes lie around y 6, 12 and 18, with weights 3.0, 2.3 and 1.6.
                const float y = 6.0f + 6.0f * (float) i;
                juce::Path s;
                s.startNewSubPath (3.5f, y + 1.5f);
                s.cubicTo (8.0f, y - 2.0f, 14.0f, y + 3.0f, 20.5f, y - 1.0f);
                b.setWeight (3.0f - 0.7f * (float) i);
                b.stroke (s);
            }
            b.setWeight (1.7f);
        }

        void news (GlyphBuilder& b)
        {
            b.rect (3.0f, 4.0f, 18.0f, 16.0f, 1.5f);
            b.fillRect (6.0f, 7.0f, 5.5f, 5.0f, 0.5f);
            b.line (14.0f, 8.0f, 18.0f, 8.0f);
            b.line (14.0f, 11.0f, 18.0f, 11.0f);
            b.line (6.0f, 15.0f, 18.0f, 15.0f);
            b.line (6.0f, 17.5f, 14.0f, 17.5f);
        }

        void bag (GlyphBuilder& b)
        {
            b.polyline ({ { 4.0f, 8.0f }, { 20.0f, 8.0f }, { 19.0f, 21.0f }, { 5.0f, 21.0f } }, true);
            b.arc (12.0f, 8.0f, 4.0f, -90.0f, 90.0f);
        }

        // The outline shared by chat() and chatImage(). The tail, with its tip at (5.5, 20.5), is
        // part of the same path, so the rounding softens it along with the corners.
        juce::Path bubble()
        {
            juce::Path p;
            p.startNewSubPath (4.0f, 4.0f);
            p.lineTo (20.0f, 4.0f);
            p.lineTo (20.0f, 16.0f);
            p.lineTo (10.0f, 16.0f);
            p.lineTo (5.5f, 20.5f);
            p.lineTo (5.5f, 16.0f);
            p.lineTo (4.0f, 16.0f);
            p.closeSubPath();
            return p.createPathWithRoundedCorners (2.0f);
        }

        void chat (GlyphBuilder& b)
        {
            b.stroke (bubble());
            b.fillCircle (8.0f, 10.0f, 1.3f);
            b.fillCircle (12.0f, 10.0f, 1.3f);
            b.fillCircle (16.0f, 10.0f, 1.3f);
        }

        void chatImage (GlyphBuilder& b)
        {
            b.stroke (bubble());
            juce::Path hill;
            hill.addTriangle (7.0f, 14.0f, 11.0f, 8.0f, 15.0f, 14.0f);
            b.fill (hill);
            b.fillCircle (16.0f, 8.0f, 1.4f);
        }

        void envelope (GlyphBuilder& b)
        {
            b.rect (3.0f, 5.5f, 18.0f, 13.0f, 1.5f);
            b.polyline ({ { 3.5f, 6.5f }, { 12.0f, 13.0f }, { 20.5f, 6.5f } });
        }

        void plane (GlyphBuilder& b)
        {
            b.polyline ({ { 21.0f, 3.0f }, { 3.0f, 10.5f }, { 10.0f, 13.5f }, { 13.5f, 21.0f } }, true);
            b.line (21.0f, 3.0f, 10.0f, 13.5f);
        }

        void gear (GlyphBuilder& b)
        {
            juce::Path p;
            const int teeth = 8;
            for (int i = 0; i < teeth * 4; ++i)
            {
                // Four points make one tooth, 32 in all, 11.25 degrees apart. Points 1 and 2 of
                // each four lie on the outer radius 9.5, points 0 and 3 on the inner radius 7.
                // Sine for x and minus cosine for y start the turn at the top and run clockwise: i
                // = 0 gives (12, 5).
                const float a = juce::MathConstants<float>::twoPi * (float) i / (float) (teeth * 4);
                const float r = (i % 4 == 1 || i % 4 == 2) ? 9.5f : 7.0f;
                const juce::Point<float> pt (12.0f + r * std::sin (a), 12.0f - r * std::cos (a));
                if (i == 0) p.startNewSubPath (pt);
                else p.lineTo (pt);
            }
            p.closeSubPath();
            b.stroke (p.createPathWithRoundedCorners (0.6f));
            b.circle (12.0f, 12.0f, 3.0f);
        }

        void lifebuoy (GlyphBuilder& b)
        {
            b.circle (12.0f, 12.0f, 8.5f);
            b.circle (12.0f, 12.0f, 4.0f);
            b.setWeight (2.6f);
            for (int i = 0; i < 4; ++i)
            {
                // The four bars lie on the diagonals, at 45, 135, 225 and 315 degrees. They run
                // from radius 4.2 to 8.3, between the two rings at 4 and 8.5.
                const float a = juce::degreesToRadians (45.0f + 90.0f * (float) i);
                b.line (12.0f + 4.2f * std::sin (a), 12.0f - 4.2f * std::cos (a), 12.0f + 8.3f * std::sin (a), 12.0f - 8.3f * std::cos (a));
            }
            b.setWeight (1.7f);
        }

        void people (GlyphBuilder& b)
        {
            b.circle (9.0f, 8.0f, 3.5f);
            b.arc (9.0f, 20.5f, 6.5f, -90.0f, 90.0f);
            b.circle (17.0f, 9.0f, 2.8f);
            // The second figure's arc starts at -10 instead of -90, leaving out most of the half
            // that would run into the first figure.
            b.arc (17.0f, 20.0f, 5.0f, -10.0f, 90.0f);
        }

        void dots (GlyphBuilder& b) { b.fillCircle (7.5f, 12.0f, 4.0f); b.circle (16.5f, 12.0f, 4.0f); }

        void pencil (GlyphBuilder& b)
        {
            juce::Path p;
            p.startNewSubPath (16.0f, 3.5f);
            p.lineTo (20.5f, 8.0f);
            p.lineTo (8.5f, 20.0f);
            p.lineTo (3.5f, 20.5f);
            p.lineTo (4.0f, 15.5f);
            p.closeSubPath();
            b.stroke (p);
            b.line (13.5f, 6.0f, 18.0f, 10.5f);
        }

        void calendar (GlyphBuilder& b)
        {
            b.rect (3.0f, 5.0f, 18.0f, 16.0f, 2.0f);
            b.fillRect (3.0f, 5.0f, 18.0f, 4.5f, 1.5f);
            b.line (8.0f, 3.0f, 8.0f, 6.5f);
            b.line (16.0f, 3.0f, 16.0f, 6.5f);
            // Two rows of three day marks, with left edges at x 6.5, 10.5 and 14.5, below the
            // filled header that ends at y 9.5.
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c)
                    b.fillRect (6.5f + 4.0f * (float) c, 12.0f + 4.0f * (float) r, 2.4f, 2.2f, 0.4f);
        }

        void keyboard (GlyphBuilder& b)
        {
            b.rect (2.5f, 6.0f, 19.0f, 12.0f, 2.0f);
            // Keys start at x 5, 8, 11, 14 and 17 and the last ends at 19, which leaves 2.5 to the
            // frame on both sides. The long key below keeps the row step of 3: 8.5, 11.5, 14.5.
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 5; ++c)
                    b.fillRect (5.0f + 3.0f * (float) c, 8.5f + 3.0f * (float) r, 2.0f, 1.8f, 0.3f);
            b.fillRect (7.5f, 14.5f, 9.0f, 1.8f, 0.3f);
        }

        void backspace (GlyphBuilder& b)
        {
            b.polyline ({ { 8.0f, 5.0f }, { 21.0f, 5.0f }, { 21.0f, 19.0f }, { 8.0f, 19.0f }, { 2.5f, 12.0f } }, true);
            b.line (11.5f, 9.0f, 17.5f, 15.0f);
            b.line (17.5f, 9.0f, 11.5f, 15.0f);
        }

        void shareOut (GlyphBuilder& b)
        {
            // Left open between x 8 and 16 at the top, so that the arrow can pass out of the box.
            b.polyline ({ { 8.0f, 9.0f }, { 4.5f, 9.0f }, { 4.5f, 21.0f }, { 19.5f, 21.0f }, { 19.5f, 9.0f }, { 16.0f, 9.0f } });
            b.line (12.0f, 15.0f, 12.0f, 5.5f);
            b.arrowHead (12.0f, 2.5f, 0.0f, 4.0f);
        }

        void puzzle (GlyphBuilder& b)
        {
            juce::Path p;
            p.startNewSubPath (4.0f, 7.0f);
            p.lineTo (9.0f, 7.0f);
            // The knob's control points lie one unit outside its neck (8 and 14 against 9 and 13),
            // so it swells beyond the opening. The knob on the right side is made the same way.
            p.cubicTo (8.0f, 2.5f, 14.0f, 2.5f, 13.0f, 7.0f);
            p.lineTo (18.0f, 7.0f);
            p.lineTo (18.0f, 11.0f);
            p.cubicTo (22.5f, 10.0f, 22.5f, 16.0f, 18.0f, 15.0f);
            p.lineTo (18.0f, 20.0f);
            p.lineTo (4.0f, 20.0f);
            p.closeSubPath();
            b.stroke (p);
        }

        void paper (GlyphBuilder& b)
        {
            b.polyline ({ { 5.0f, 2.5f }, { 14.5f, 2.5f }, { 19.5f, 7.5f }, { 19.5f, 21.5f }, { 5.0f, 21.5f } }, true);
            b.polyline ({ { 14.5f, 2.5f }, { 14.5f, 7.5f }, { 19.5f, 7.5f } });
            b.setWeight (1.1f);
            b.line (8.0f, 12.0f, 16.5f, 12.0f);
            b.line (8.0f, 15.0f, 16.5f, 15.0f);
            b.line (8.0f, 18.0f, 13.5f, 18.0f);
            b.setWeight (1.7f);
        }

        void embed (GlyphBuilder& b)
        {
            b.rect (3.0f, 3.0f, 18.0f, 18.0f, 2.0f);
            b.fillRect (9.0f, 9.0f, 9.0f, 9.0f, 1.0f);
            b.line (5.5f, 5.5f, 8.5f, 8.5f);
        }
    }

    // Assigns by name into the caller's map, so an entry already there under the same name is
    // replaced and other entries stay. The names are case-sensitive.
    void addObjectGlyphs (std::map<juce::String, GlyphDrawer>& t)
    {
        t["star"] = star;            t["bookmark"] = bookmark;   t["pumpkin"] = pumpkin;
        t["gift"] = gift;            t["home"] = home;           t["globe"] = globe;
        t["cloud"] = cloud;          t["rain"] = rain;           t["snowflake"] = snowflake;
        t["sparkle"] = sparkle;      t["vintage"] = vintage;     t["palette"] = palette;
        t["drop"] = drop;            t["swatch"] = swatch;       t["style"] = style;
        t["news"] = news;            t["bag"] = bag;             t["chat"] = chat;
        t["chatImage"] = chatImage;  t["envelope"] = envelope;   t["plane"] = plane;
        t["gear"] = gear;            t["lifebuoy"] = lifebuoy;   t["people"] = people;
        t["dots"] = dots;            t["pencil"] = pencil;       t["calendar"] = calendar;
        t["keyboard"] = keyboard;    t["backspace"] = backspace; t["shareOut"] = shareOut;
        t["puzzle"] = puzzle;        t["paper"] = paper;         t["embed"] = embed;
        // Uses the same numbers as star(), so the filled and the outlined star cover each other
        // exactly; change them in both places.
        t["starFilled"] = [] (GlyphBuilder& b) { b.fill (starPath (12.0f, 12.6f, 9.5f, 4.2f)); };
    }
}
