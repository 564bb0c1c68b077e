/*
 * Draws small monochrome pictures out of lines, arcs and filled shapes, one free function per
 * picture, and registers them by name in a map. A drawing function gets the builder by reference
 * and adds its shapes in grid units, x to the right and y downwards. The line weight is state kept
 * in the builder: a function that changes it sets 1.7 again before it returns, so whatever draws
 * next starts from the usual weight. Some pictures are made from others, by calling a shared
 * helper and adding to it, or by drawing one and then transforming it. addToolGlyphs() is the one
 * entry point outside the unnamed namespace.
 */
#include "UiGlyphs.h"

// Glyphs of the drawing tools, the view and the layers (24 x 24 grid).
namespace uiimages
{
    namespace
    {
        void brush (GlyphBuilder& b)
        {
            // Handle from the upper right down to a ferrule and a filled bristle tip.
            b.line (19.5f, 3.5f, 11.8f, 12.2f);
            juce::Path ferrule;
            ferrule.startNewSubPath (10.2f, 11.0f);
            ferrule.lineTo (13.6f, 14.0f);
            ferrule.lineTo (12.0f, 15.8f);
            ferrule.lineTo (8.6f, 12.8f);
            ferrule.closeSubPath();
            b.fill (ferrule);
            // The tip starts about one unit beyond the ferrule's lower edge, so the two filled
            // shapes stay apart instead of melting into one blob.
            juce::Path tip;
            tip.startNewSubPath (8.0f, 13.6f);
            tip.cubicTo (10.0f, 14.6f, 11.2f, 15.8f, 11.0f, 17.2f);
            tip.cubicTo (10.6f, 19.6f, 7.5f, 21.2f, 3.5f, 20.6f);
            tip.cubicTo (5.2f, 19.4f, 4.6f, 17.6f, 5.4f, 15.8f);
            tip.cubicTo (6.0f, 14.6f, 6.9f, 14.0f, 8.0f, 13.6f);
            tip.closeSubPath();
            b.fill (tip);
        }

        // The filled part reuses the body's two lower corners, and its other two lie on the body's
        // long edges: 9 + 8.5 and 13.5 + 4 both give 17.5, 16 + 15.5 and 20.5 + 11 both give 31.5.
        // Move the body and these must move with it.
        void eraser (GlyphBuilder& b)
        {
            juce::Path body;
            body.startNewSubPath (13.5f, 4.0f);
            body.lineTo (20.5f, 11.0f);
            body.lineTo (12.5f, 19.0f);
            body.lineTo (5.5f, 12.0f);
            body.closeSubPath();
            b.stroke (body);
            juce::Path rubber;
            rubber.startNewSubPath (9.0f, 8.5f);
            rubber.lineTo (16.0f, 15.5f);
            rubber.lineTo (12.5f, 19.0f);
            rubber.lineTo (5.5f, 12.0f);
            rubber.closeSubPath();
            b.fill (rubber);
            b.line (12.5f, 20.5f, 20.5f, 20.5f);
        }

        void restore (GlyphBuilder& b)
        {
            // A turning arrow around a small brush tip: paint back what was there.
            b.arc (12.0f, 12.0f, 8.0f, -60.0f, 220.0f);
            // Sits on the arc's first end: at -60 degrees, clockwise from the top, the circle
            // passes 12 - 8 * 0.866 = 5.07 across and 12 - 8 * 0.5 = 8 down.
            b.arrowHead (5.1f, 8.0f, -20.0f);
            b.fillCircle (12.0f, 12.0f, 2.6f);
        }

        void smudge (GlyphBuilder& b)
        {
            // A fingertip pushing a wave of colour.
            b.rect (12.5f, 3.0f, 6.0f, 11.5f, 3.0f);
            b.line (13.8f, 6.0f, 17.2f, 6.0f);
            juce::Path wave;
            wave.startNewSubPath (3.0f, 19.0f);
            wave.cubicTo (6.0f, 15.5f, 8.5f, 22.0f, 12.0f, 18.5f);
            wave.cubicTo (14.5f, 16.0f, 17.0f, 19.5f, 21.0f, 18.0f);
            b.stroke (wave);
        }

        void eyedropper (GlyphBuilder& b)
        {
            juce::Path bulb;
            bulb.startNewSubPath (14.5f, 6.5f);
            bulb.lineTo (17.8f, 3.2f);
            bulb.cubicTo (19.0f, 2.0f, 22.0f, 5.0f, 20.8f, 6.2f);
            bulb.lineTo (17.5f, 9.5f);
            bulb.closeSubPath();
            b.fill (bulb);
            // The collar's middle, the stem and the drop all lie on the diagonal x + y = 24 (15.8
            // + 8.2, 6 + 18, 4 + 20), which keeps the tool straight. A point moved off that sum
            // bends it.
            b.line (13.0f, 5.5f, 18.5f, 11.0f);
            b.polyline ({ { 15.8f, 8.2f }, { 6.0f, 18.0f }, { 4.5f, 19.5f } });
            b.fillCircle (4.0f, 20.0f, 1.4f);
        }

        // Two L shapes, the second being the first with x and y swapped. They cross at (6.5, 6.5)
        // and (17.5, 17.5), and each arm runs 4 units past the crossing.
        void crop (GlyphBuilder& b)
        {
            b.polyline ({ { 6.5f, 2.5f }, { 6.5f, 17.5f }, { 21.5f, 17.5f } });
            b.polyline ({ { 2.5f, 6.5f }, { 17.5f, 6.5f }, { 17.5f, 21.5f } });
        }

        // Shared by both zoom glyphs. The handle starts about 7.1 units from the lens centre, just
        // past the radius of 6.5, so it does not reach into the lens.
        void magnifier (GlyphBuilder& b)
        {
            b.circle (10.0f, 10.0f, 6.5f);
            b.setWeight (2.6f);
            b.line (15.0f, 15.0f, 20.5f, 20.5f);
            // Needed before returning, as zoomIn() and zoomOut() go on to draw their bars and
            // would otherwise get the handle's heavy weight.
            b.setWeight (1.7f);
        }

        // The bars are centred on (10, 10), the middle of the lens, not on the middle of the grid.
        void zoomIn (GlyphBuilder& b)  { magnifier (b); b.line (7.0f, 10.0f, 13.0f, 10.0f); b.line (10.0f, 7.0f, 10.0f, 13.0f); }
        void zoomOut (GlyphBuilder& b) { magnifier (b); b.line (7.0f, 10.0f, 13.0f, 10.0f); }

        void undo (GlyphBuilder& b)
        {
            juce::Path p;
            p.startNewSubPath (6.0f, 9.0f);
            p.lineTo (14.5f, 9.0f);
            p.cubicTo (18.5f, 9.0f, 20.5f, 11.5f, 20.5f, 14.5f);
            p.cubicTo (20.5f, 17.5f, 18.5f, 20.0f, 14.5f, 20.0f);
            p.lineTo (9.0f, 20.0f);
            b.stroke (p);
            // The tip lies 2.8 units left of where the shaft begins at x = 6, on the same height
            // of 9, so the head covers the gap.
            b.arrowHead (3.2f, 9.0f, 270.0f, 4.2f);
        }

        void redo (GlyphBuilder& b)
        {
            undo (b);
            // Mirrors the finished undo arrow with x' = 24 - x, so its tip goes from 3.2 to 20.8.
            // The scaling has to come before the shift: the other way round gives -x - 24, off the
            // grid. Any change to undo() shows here too.
            b.transformAll (juce::AffineTransform::scale (-1.0f, 1.0f).translated (24.0f, 0.0f));
        }

        void reset (GlyphBuilder& b)
        {
            // The arc covers 290 degrees and leaves 70 open at the upper left, where the arrowhead
            // sits.
            b.arc (12.0f, 12.5f, 7.5f, -20.0f, 270.0f);
            b.arrowHead (7.2f, 3.2f, 80.0f, 4.0f);
        }

        // The picture looks the same after half a turn about (12, 12): the second arc is the first
        // plus 180 degrees, and the second head is at (24 - 19.2, 24 - 15.8) with its angle 180
        // further on. Change both halves together.
        void resetAll (GlyphBuilder& b)
        {
            b.arc (12.0f, 12.0f, 8.0f, 20.0f, 160.0f);
            b.arc (12.0f, 12.0f, 8.0f, 200.0f, 340.0f);
            b.arrowHead (19.2f, 15.8f, 160.0f, 3.6f);
            b.arrowHead (4.8f, 8.2f, 340.0f, 3.6f);
            b.fillCircle (12.0f, 12.0f, 2.0f);
        }

        void rotate (GlyphBuilder& b)
        {
            b.rect (4.0f, 11.0f, 9.0f, 9.0f, 1.0f);
            juce::Path p;
            p.startNewSubPath (9.0f, 6.0f);
            // The last control point is straight above the end point, so the curve arrives
            // vertically and lines up with the head that points down at 180 degrees.
            p.cubicTo (14.0f, 3.5f, 19.5f, 6.0f, 19.5f, 12.5f);
            b.stroke (p);
            b.arrowHead (19.5f, 16.5f, 180.0f, 3.8f);
        }

        // The outlined triangle and the filled one mirror each other about x = 12: 10 becomes 14
        // and 3 becomes 21. The thin line marks that axis.
        void flipH (GlyphBuilder& b)
        {
            b.polyline ({ { 10.0f, 5.0f }, { 10.0f, 19.0f }, { 3.0f, 19.0f } }, true);
            b.fill ([] { juce::Path p; p.addTriangle (14.0f, 5.0f, 14.0f, 19.0f, 21.0f, 19.0f); return p; }());
            b.setWeight (1.0f);
            b.line (12.0f, 2.5f, 12.0f, 21.5f);
            b.setWeight (1.7f);
        }

        void flipV (GlyphBuilder& b)
        {
            flipH (b);
            // A quarter turn anticlockwise about the grid's centre, as y runs downwards: the
            // outlined left half ends up below and the filled right half above, with the axis
            // lying flat. The corner (3, 19) lands on (19, 21).
            b.transformAll (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 12.0f, 12.0f));
        }

        // Shows how arrowhead angles are counted: 0 is up, 90 right, 180 down and 270 left. The
        // shafts stop 2.5 units short of the head positions, so they do not poke through the
        // points.
        void move (GlyphBuilder& b)
        {
            b.line (12.0f, 5.0f, 12.0f, 19.0f);
            b.line (5.0f, 12.0f, 19.0f, 12.0f);
            b.arrowHead (12.0f, 2.5f, 0.0f);
            b.arrowHead (21.5f, 12.0f, 90.0f);
            b.arrowHead (12.0f, 21.5f, 180.0f);
            b.arrowHead (2.5f, 12.0f, 270.0f);
        }

        // One continuous outline. Between two fingers the path goes down to the knuckle and back
        // up along the same x, so neighbours share a single line; after the fourth finger it runs
        // round the palm and the thumb and closes at the start.
        void hand (GlyphBuilder& b)
        {
            juce::Path p;
            p.startNewSubPath (7.0f, 13.0f);
            p.lineTo (7.0f, 6.5f);
            p.cubicTo (7.0f, 5.0f, 9.2f, 5.0f, 9.2f, 6.5f);
            p.lineTo (9.2f, 11.0f);
            p.lineTo (9.2f, 4.5f);
            p.cubicTo (9.2f, 3.0f, 11.6f, 3.0f, 11.6f, 4.5f);
            p.lineTo (11.6f, 11.0f);
            p.lineTo (11.6f, 5.0f);
            p.cubicTo (11.6f, 3.6f, 14.0f, 3.6f, 14.0f, 5.0f);
            p.lineTo (14.0f, 11.5f);
            p.lineTo (14.0f, 7.0f);
            p.cubicTo (14.0f, 5.6f, 16.4f, 5.6f, 16.4f, 7.0f);
            p.lineTo (16.4f, 15.0f);
            p.cubicTo (16.4f, 19.0f, 14.0f, 21.0f, 11.0f, 21.0f);
            p.cubicTo (8.5f, 21.0f, 7.2f, 19.8f, 5.8f, 17.6f);
            p.lineTo (3.6f, 13.8f);
            p.cubicTo (2.9f, 12.5f, 4.6f, 11.4f, 5.6f, 12.4f);
            p.closeSubPath();
            b.stroke (p);
        }

        // The dash lengths alternate drawn and skipped, so JUCE needs an even number of them: here
        // 2.6 on, 2 off.
        void dashedRect (GlyphBuilder& b, float x, float y, float w, float h)
        {
            juce::Path r;
            r.addRectangle (x, y, w, h);
            juce::Path dashed;
            const float dashes[] = { 2.6f, 2.0f };
            juce::PathStrokeType (1.5f).createDashedStroke (dashed, r, dashes, 2);
            // The dashed stroke is already the outline of every dash, so it is filled; stroking it
            // would draw a line around each dash. Its width of 1.5 comes from the stroke type, and
            // setWeight() has no effect on it.
            b.fill (dashed);
        }

        void marquee (GlyphBuilder& b) { dashedRect (b, 3.5f, 5.0f, 17.0f, 14.0f); }

        void selectH (GlyphBuilder& b)
        {
            dashedRect (b, 3.0f, 6.0f, 18.0f, 12.0f);
            b.line (7.5f, 12.0f, 16.5f, 12.0f);
            b.arrowHead (6.0f, 12.0f, 270.0f, 3.0f);
            b.arrowHead (18.0f, 12.0f, 90.0f, 3.0f);
        }

        // selectH() with x and y swapped, and the arrows turned from left and right to up and
        // down. Keep the two in step.
        void selectV (GlyphBuilder& b)
        {
            dashedRect (b, 6.0f, 3.0f, 12.0f, 18.0f);
            b.line (12.0f, 7.5f, 12.0f, 16.5f);
            b.arrowHead (12.0f, 6.0f, 0.0f, 3.0f);
            b.arrowHead (12.0f, 18.0f, 180.0f, 3.0f);
        }

        void lasso (GlyphBuilder& b)
        {
            // A free-hand selection: a dashed loop with the rope's tail.
            juce::Path loop;
            loop.startNewSubPath (8.0f, 16.0f);
            loop.cubicTo (2.0f, 14.5f, 2.0f, 6.0f, 10.5f, 4.5f);
            loop.cubicTo (18.0f, 3.0f, 22.5f, 8.0f, 19.5f, 12.0f);
            // Ends exactly at the starting point (8, 16), where the tail also begins; the filled
            // dot drawn last hides the joint.
            loop.cubicTo (17.0f, 15.5f, 11.5f, 16.5f, 8.0f, 16.0f);
            juce::Path dashed;
            const float dashes[] = { 2.6f, 1.9f };
            juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createDashedStroke (dashed, loop, dashes, 2);
            b.fill (dashed);
            juce::Path tail;
            tail.startNewSubPath (8.0f, 16.0f);
            tail.cubicTo (6.0f, 18.0f, 9.0f, 19.5f, 7.0f, 21.5f);
            b.stroke (tail);
            b.fillCircle (8.0f, 16.0f, 1.9f);
        }

        void ellipse (GlyphBuilder& b)
        {
            juce::Path e;
            // Takes the corner and size of the bounding box, not a centre and radii: it fills the
            // same box as the frame in selectH().
            e.addEllipse (3.0f, 6.0f, 18.0f, 12.0f);
            juce::Path dashed;
            const float dashes[] = { 2.6f, 2.0f };
            juce::PathStrokeType (1.6f).createDashedStroke (dashed, e, dashes, 2);
            b.fill (dashed);
        }

        void diagonal (GlyphBuilder& b)
        {
            b.rect (3.5f, 3.5f, 17.0f, 17.0f, 2.0f);
            b.setWeight (1.3f);
            // Draws four lines, for d = -8, -2.7, 2.6 and 7.9, each along x + y = 24 + d. The min
            // and max calls clip them to 4.5..19.5, one unit inside the frame: d = -8 runs from
            // (4.5, 11.5) to (11.5, 4.5). The last step stays 0.1 below the limit, so float
            // rounding cannot drop it.
            for (float d = -8.0f; d <= 8.0f; d += 5.3f)
                b.line (std::max (4.5f, 4.5f + d), std::min (19.5f, 19.5f + d), std::min (19.5f, 19.5f + d), std::max (4.5f, 4.5f + d));
            b.setWeight (1.7f);
        }

        // Both curves meet in a point at (21, 6); closing the path gives the blunt end, about 3.6
        // units wide, at the lower left.
        void taper (GlyphBuilder& b)
        {
            juce::Path p;
            p.startNewSubPath (3.0f, 17.0f);
            p.cubicTo (8.0f, 9.0f, 14.0f, 6.5f, 21.0f, 6.0f);
            p.cubicTo (15.0f, 9.5f, 10.0f, 14.0f, 5.0f, 20.0f);
            p.closeSubPath();
            b.fill (p);
        }

        // Four corner brackets with arms 5 units long, on the square from 3.5 to 20.5, around a
        // ring at its centre.
        void focus (GlyphBuilder& b)
        {
            b.polyline ({ { 3.5f, 8.5f }, { 3.5f, 3.5f }, { 8.5f, 3.5f } });
            b.polyline ({ { 15.5f, 3.5f }, { 20.5f, 3.5f }, { 20.5f, 8.5f } });
            b.polyline ({ { 20.5f, 15.5f }, { 20.5f, 20.5f }, { 15.5f, 20.5f } });
            b.polyline ({ { 8.5f, 20.5f }, { 3.5f, 20.5f }, { 3.5f, 15.5f } });
            b.circle (12.0f, 12.0f, 3.6f);
        }

        void vignette (GlyphBuilder& b)
        {
            juce::Path ring;
            ring.addRoundedRectangle (3.0f, 4.5f, 18.0f, 15.0f, 1.5f);
            b.stroke (ring);
            b.ellipse (12.0f, 12.0f, 6.0f, 4.8f);
            // Thin strokes, so that the four corner lines stay fainter than the frame and the
            // oval. They mirror each other about both middle lines: 4.5 pairs with 19.5, and 6
            // with 18.
            b.setWeight (0.9f);
            b.line (4.5f, 6.0f, 7.5f, 8.5f);
            b.line (19.5f, 6.0f, 16.5f, 8.5f);
            b.line (4.5f, 18.0f, 7.5f, 15.5f);
            b.line (19.5f, 18.0f, 16.5f, 15.5f);
            b.setWeight (1.7f);
        }

        void border (GlyphBuilder& b)
        {
            b.rect (3.0f, 3.0f, 18.0f, 18.0f, 1.5f);
            b.setWeight (1.2f);
            // Leaves 4 units between the two frames on every side; the lighter weight keeps the
            // inner one secondary.
            b.rect (7.0f, 7.0f, 10.0f, 10.0f, 0.5f);
            b.setWeight (1.7f);
        }

        void adjust (GlyphBuilder& b)
        {
            const float ys[] = { 6.0f, 12.0f, 18.0f }, knobs[] = { 15.0f, 8.0f, 13.0f };
            for (int i = 0; i < 3; ++i)
            {
                // The track is drawn in two pieces that stop 2.6 units either side of the knob's
                // centre, outside its radius of 2.2, so no line crosses the hollow knob. With the
                // knob at 15 they run from 3.5 to 12.4 and from 17.6 to 20.5.
                b.line (3.5f, ys[i], knobs[i] - 2.6f, ys[i]);
                b.line (knobs[i] + 2.6f, ys[i], 20.5f, ys[i]);
                b.circle (knobs[i], ys[i], 2.2f);
            }
        }

        void contrast (GlyphBuilder& b)
        {
            b.circle (12.0f, 12.0f, 8.5f);
            juce::Path half;
            // JUCE counts arc angles clockwise from the top, so 0 to pi is the right half. The
            // last argument starts a new sub-path, and closing it adds the straight edge down the
            // middle.
            half.addCentredArc (12.0f, 12.0f, 8.5f, 8.5f, 0.0f, 0.0f, juce::MathConstants<float>::pi, true);
            half.closeSubPath();
            b.fill (half);
        }

        void invert (GlyphBuilder& b)
        {
            b.rect (3.5f, 3.5f, 17.0f, 17.0f, 2.0f);
            juce::Path tri;
            // Has its right angle at the lower right, so the square is split along the diagonal
            // from upper right to lower left.
            tri.addTriangle (20.5f, 3.5f, 20.5f, 20.5f, 3.5f, 20.5f);
            b.fill (tri);
        }

        void sun (GlyphBuilder& b)
        {
            b.fillCircle (12.0f, 12.0f, 4.2f);
            for (int i = 0; i < 8; ++i)
            {
                // Angles run clockwise from the top, hence sine for x and minus cosine for y. Ray
                // 1, at 45 degrees, goes from about (16.8, 7.2) to (18.6, 5.4). Rays begin 2.6
                // units outside the disc.
                const float a = juce::degreesToRadians (45.0f * (float) i);
                b.line (12.0f + 6.8f * std::sin (a), 12.0f - 6.8f * std::cos (a), 12.0f + 9.3f * std::sin (a), 12.0f - 9.3f * std::cos (a));
            }
        }

        void bulb (GlyphBuilder& b)
        {
            juce::Path glass;
            glass.startNewSubPath (9.0f, 16.0f);
            glass.cubicTo (9.0f, 13.5f, 5.5f, 12.0f, 5.5f, 8.5f);
            glass.cubicTo (5.5f, 5.0f, 8.5f, 2.5f, 12.0f, 2.5f);
            glass.cubicTo (15.5f, 2.5f, 18.5f, 5.0f, 18.5f, 8.5f);
            glass.cubicTo (18.5f, 12.0f, 15.0f, 13.5f, 15.0f, 16.0f);
            glass.closeSubPath();
            b.stroke (glass);
            b.line (9.5f, 18.5f, 14.5f, 18.5f);
            b.line (10.5f, 21.0f, 13.5f, 21.0f);
            b.setWeight (1.1f);
            // The filament is drawn at a lighter weight than the glass, and its legs stop half a
            // unit above the neck at y = 16.
            b.polyline ({ { 10.2f, 15.5f }, { 10.2f, 10.5f }, { 12.0f, 12.0f }, { 13.8f, 10.5f }, { 13.8f, 15.5f } });
            b.setWeight (1.7f);
        }

        void spotlight (GlyphBuilder& b)
        {
            // A lamp in the upper left throwing a cone onto a pool of light.
            juce::Path lamp;
            lamp.addRoundedRectangle (-4.0f, -2.8f, 8.0f, 5.6f, 1.2f);
            // The lamp is built around the origin so that the rotation turns it about its own
            // centre; moving it first would swing it round the grid's corner.
            lamp.applyTransform (juce::AffineTransform::rotation (0.75f).translated (6.0f, 5.5f));
            b.fill (lamp);
            b.line (7.5f, 9.8f, 8.5f, 19.5f);
            b.line (9.8f, 7.6f, 21.0f, 14.0f);
            juce::Path pool;
            // Fitted to the two cone lines, whose ends are (8.5, 19.5) and (21, 14): their
            // midpoint is (14.75, 16.75), their distance about 13.7 and their slope about -0.414
            // radians. Those are the pool's centre, length and rotation, so moving a cone line
            // means working out all three again.
            pool.addEllipse (-6.85f, -2.4f, 13.7f, 4.8f);
            pool.applyTransform (juce::AffineTransform::rotation (-0.414f).translated (14.75f, 16.75f));
            b.stroke (pool);
        }

        void layers (GlyphBuilder& b)
        {
            juce::Path top;
            top.startNewSubPath (12.0f, 3.5f);
            top.lineTo (21.0f, 8.5f);
            top.lineTo (12.0f, 13.5f);
            top.lineTo (3.0f, 8.5f);
            top.closeSubPath();
            b.stroke (top);
            // Only the lower edges of the middle sheet show: they are the top sheet's lower edges
            // moved down by 4. The filled sheet below follows another 3.5 down.
            b.polyline ({ { 3.0f, 12.5f }, { 12.0f, 17.5f }, { 21.0f, 12.5f } });
            juce::Path bottom;
            bottom.startNewSubPath (3.0f, 16.0f);
            bottom.lineTo (12.0f, 21.0f);
            bottom.lineTo (21.0f, 16.0f);
            bottom.lineTo (12.0f, 18.8f);
            bottom.closeSubPath();
            b.fill (bottom);
        }

        void overlay (GlyphBuilder& b)
        {
            b.rect (3.0f, 3.0f, 12.0f, 12.0f, 1.5f);
            b.fillRect (9.0f, 9.0f, 12.0f, 12.0f, 1.5f);
        }

        // Uses the same two rectangles as toBack(). The filled one is the layer being moved: here
        // it is drawn last, over the outline, and in toBack() first, under it.
        void toFront (GlyphBuilder& b)
        {
            b.rect (8.5f, 10.5f, 12.0f, 10.0f, 1.5f);
            b.fillRect (3.5f, 3.5f, 12.0f, 10.0f, 1.5f);
        }

        void toBack (GlyphBuilder& b)
        {
            b.fillRect (8.5f, 10.5f, 12.0f, 10.0f, 1.5f);
            b.rect (3.5f, 3.5f, 12.0f, 10.0f, 1.5f);
        }

        void duplicate (GlyphBuilder& b)
        {
            b.rect (3.5f, 3.5f, 11.0f, 13.0f, 1.5f);
            b.rect (9.5f, 7.5f, 11.0f, 13.0f, 1.5f);
        }

        void trash (GlyphBuilder& b)
        {
            b.line (3.5f, 6.0f, 20.5f, 6.0f);
            b.polyline ({ { 9.0f, 6.0f }, { 9.5f, 3.5f }, { 14.5f, 3.5f }, { 15.0f, 6.0f } });
            b.polyline ({ { 5.5f, 6.0f }, { 6.8f, 20.5f }, { 17.2f, 20.5f }, { 18.5f, 6.0f } });
            // The ribs lean inwards by 0.3, following the can's sides, which narrow towards the
            // bottom.
            b.line (10.0f, 9.5f, 10.3f, 17.0f);
            b.line (14.0f, 9.5f, 13.7f, 17.0f);
        }

        // The arms are 16 units long; the diagonals of close() span 12 each way, about 17 units,
        // so the two signs look equally large.
        void plus (GlyphBuilder& b)  { b.setWeight (2.2f); b.line (12.0f, 4.0f, 12.0f, 20.0f); b.line (4.0f, 12.0f, 20.0f, 12.0f); b.setWeight (1.7f); }
        void close (GlyphBuilder& b) { b.setWeight (2.2f); b.line (6.0f, 6.0f, 18.0f, 18.0f); b.line (18.0f, 6.0f, 6.0f, 18.0f); b.setWeight (1.7f); }

        void addH (GlyphBuilder& b)
        {
            b.rect (2.5f, 5.5f, 19.0f, 13.0f, 1.5f);
            b.line (12.0f, 5.5f, 12.0f, 18.5f);
            b.line (14.5f, 12.0f, 19.5f, 12.0f);
            b.line (17.0f, 9.5f, 17.0f, 14.5f);
        }

        // addH() with x and y swapped: the divider lies flat and the plus sign moves from the
        // right cell to the lower one.
        void addV (GlyphBuilder& b)
        {
            b.rect (5.5f, 2.5f, 13.0f, 19.0f, 1.5f);
            b.line (5.5f, 12.0f, 18.5f, 12.0f);
            b.line (9.5f, 17.0f, 14.5f, 17.0f);
            b.line (12.0f, 14.5f, 12.0f, 19.5f);
        }

        void grid (GlyphBuilder& b)
        {
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c)
                    b.rect (3.5f + 9.5f * (float) c, 3.5f + 9.5f * (float) r, 7.5f, 7.5f, 1.2f);
        }

        void eyeOutline (GlyphBuilder& b)
        {
            juce::Path p;
            p.startNewSubPath (2.0f, 12.0f);
            // A curve does not reach its control points: at 5.5 they lift the lid only to about y
            // = 7.1. The pupil in eye(), whose top is at 8.6, still fits inside.
            p.cubicTo (6.0f, 5.5f, 18.0f, 5.5f, 22.0f, 12.0f);
            p.cubicTo (18.0f, 18.5f, 6.0f, 18.5f, 2.0f, 12.0f);
            p.closeSubPath();
            b.stroke (p);
        }

        void eye (GlyphBuilder& b) { eyeOutline (b); b.fillCircle (12.0f, 12.0f, 3.4f); }

        void eyeClosed (GlyphBuilder& b)
        {
            juce::Path lid;
            lid.startNewSubPath (2.5f, 10.0f);
            lid.cubicTo (6.5f, 16.0f, 17.5f, 16.0f, 21.5f, 10.0f);
            b.stroke (lid);
            b.line (6.0f, 14.2f, 4.5f, 16.8f);
            b.line (12.0f, 15.6f, 12.0f, 18.6f);
            b.line (18.0f, 14.2f, 19.5f, 16.8f);
        }

        void padlockBody (GlyphBuilder& b) { b.fillRect (5.0f, 11.0f, 14.0f, 10.0f, 2.0f); }
        // The half circle runs over the top from (8, 7.5) to (16, 7.5), so its ends meet the two
        // legs, which stand on the body's top edge at y = 11.
        void lock (GlyphBuilder& b)   { padlockBody (b); b.polyline ({ { 8.0f, 11.0f }, { 8.0f, 7.5f } }); b.arc (12.0f, 7.5f, 4.0f, -90.0f, 90.0f); b.line (16.0f, 7.5f, 16.0f, 11.0f); }
        // The shackle of lock() raised by 2 units. The left leg still reaches the body, while the
        // right one stops at y = 7, which leaves the visible gap of 4.
        void unlock (GlyphBuilder& b) { padlockBody (b); b.polyline ({ { 8.0f, 11.0f }, { 8.0f, 5.5f } }); b.arc (12.0f, 5.5f, 4.0f, -90.0f, 90.0f); b.line (16.0f, 5.5f, 16.0f, 7.0f); }

        void link (GlyphBuilder& b)
        {
            juce::Path a, c;
            a.addRoundedRectangle (-4.0f, -3.0f, 11.0f, 6.0f, 3.0f);
            c.addRoundedRectangle (-7.0f, -3.0f, 11.0f, 6.0f, 3.0f);
            const auto t = juce::AffineTransform::rotation (-juce::MathConstants<float>::pi / 4.0f);
            // Both links lie off-centre around the origin, one reaching 7 units to the right and
            // the other 7 to the left. After the turn to the upper right their origins are about
            // 9.9 apart, so they overlap by some 4 units. translated() returns a new transform, so
            // t serves both.
            a.applyTransform (t.translated (8.5f, 15.5f));
            c.applyTransform (t.translated (15.5f, 8.5f));
            b.stroke (a);
            b.stroke (c);
        }

        void chevron (GlyphBuilder& b, float degrees)
        {
            b.setWeight (2.4f);
            juce::Path p;
            p.startNewSubPath (9.0f, 5.0f);
            p.lineTo (16.0f, 12.0f);
            p.lineTo (9.0f, 19.0f);
            // The path is drawn pointing right, which is 90 in the arrowhead convention, hence the
            // 90 taken off. With 270 it turns half round and the tip moves from (16, 12) to (8,
            // 12); with 0 it moves to (12, 8).
            p.applyTransform (juce::AffineTransform::rotation (juce::degreesToRadians (degrees - 90.0f), 12.0f, 12.0f));
            b.stroke (p);
            b.setWeight (1.7f);
        }

        void swap (GlyphBuilder& b)
        {
            b.line (4.0f, 8.0f, 17.5f, 8.0f);
            b.arrowHead (21.0f, 8.0f, 90.0f);
            // The lower arrow is the upper one turned half round about (12, 12), so 4 becomes 20
            // and 8 becomes 16.
            b.line (20.0f, 16.0f, 6.5f, 16.0f);
            b.arrowHead (3.0f, 16.0f, 270.0f);
        }

        // x and y give the left end of the crossbar. The letter is 14 * s wide and 16 * s high,
        // and the weight scales with it: at 0.8 it measures 11.2 by 12.8 with strokes of 1.76.
        void textT (GlyphBuilder& b, float x, float y, float s)
        {
            b.setWeight (2.2f * s);
            b.line (x, y, x + 14.0f * s, y);
            b.line (x + 7.0f * s, y, x + 7.0f * s, y + 16.0f * s);
            b.setWeight (1.7f);
        }

        void text (GlyphBuilder& b)      { textT (b, 5.0f, 4.0f, 1.0f); }
        void textColor (GlyphBuilder& b) { textT (b, 5.0f, 3.0f, 0.8f); b.fillRect (3.5f, 18.5f, 17.0f, 3.0f, 1.0f); }
        // The filled square fits in the free space beneath the crossbar's right arm: the stem is
        // at x = 2.5 + 7 * 0.86 = 8.52, while the square starts at 11.5.
        void textBack (GlyphBuilder& b)  { b.fillRect (11.5f, 11.0f, 10.0f, 10.0f, 1.5f); textT (b, 2.5f, 3.5f, 0.86f); }
        void textFront (GlyphBuilder& b) { b.rect (2.5f, 2.5f, 19.0f, 19.0f, 3.0f); textT (b, 6.0f, 6.0f, 0.86f); }

        void textWrap (GlyphBuilder& b)
        {
            b.line (3.5f, 5.0f, 20.5f, 5.0f);
            juce::Path p;
            p.startNewSubPath (3.5f, 11.0f);
            p.lineTo (16.5f, 11.0f);
            p.cubicTo (21.0f, 11.0f, 21.0f, 18.0f, 16.5f, 18.0f);
            p.lineTo (13.0f, 18.0f);
            b.stroke (p);
            b.arrowHead (10.5f, 18.0f, 270.0f, 3.4f);
            // A short remainder of the line, left of the arrow, that ends before the arrow's tip
            // at 10.5.
            b.line (3.5f, 18.0f, 7.0f, 18.0f);
        }

        void align (GlyphBuilder& b, int mode)
        {
            const float widths[] = { 17.0f, 11.0f, 15.0f, 9.0f };
            for (int i = 0; i < 4; ++i)
            {
                const float w = widths[i], y = 5.0f + 4.7f * (float) i;
                const float x = mode == 0 ? 3.5f : mode == 1 ? 12.0f - w / 2.0f : 20.5f - w;
                b.line (x, y, x + w, y);
            }
        }

        void texture (GlyphBuilder& b)
        {
            // Dots 5 units apart. Odd rows shift right by 1.2 and the two sizes alternate like a
            // chessboard, which breaks up the regular grid.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    b.fillCircle (4.5f + 5.0f * (float) c + ((r & 1) ? 1.2f : 0.0f), 4.5f + 5.0f * (float) r, (r + c) % 2 == 0 ? 1.6f : 1.0f);
        }

        // Hills and sun are placed as fractions of the frame, so it can be drawn in any box,
        // though the inset of 1 unit and the corner radius stay fixed. For the box used by
        // image(), the first peak is at about (9.8, 11.3) and the sun has a radius of 1.5.
        void imageFrame (GlyphBuilder& b, float x, float y, float w, float h)
        {
            b.rect (x, y, w, h, 1.5f);
            juce::Path hills;
            hills.startNewSubPath (x + 1.0f, y + h - 1.0f);
            hills.lineTo (x + w * 0.38f, y + h * 0.45f);
            hills.lineTo (x + w * 0.6f, y + h * 0.7f);
            hills.lineTo (x + w * 0.75f, y + h * 0.55f);
            hills.lineTo (x + w - 1.0f, y + h - 1.0f);
            hills.closeSubPath();
            b.fill (hills);
            b.fillCircle (x + w * 0.74f, y + h * 0.3f, std::min (w, h) * 0.1f);
        }

        void image (GlyphBuilder& b) { imageFrame (b, 3.0f, 4.5f, 18.0f, 15.0f); }

        void compare (GlyphBuilder& b)
        {
            imageFrame (b, 3.0f, 4.5f, 18.0f, 15.0f);
            b.setWeight (2.0f);
            b.line (12.0f, 2.0f, 12.0f, 22.0f);
            b.setWeight (1.7f);
        }

        void folder (GlyphBuilder& b)
        {
            juce::Path p;
            p.startNewSubPath (2.5f, 19.5f);
            p.lineTo (2.5f, 5.0f);
            p.lineTo (9.0f, 5.0f);
            p.lineTo (11.0f, 7.5f);
            p.lineTo (19.0f, 7.5f);
            // The outline is left open here, half a unit above the front flap, whose filled shape
            // makes up the rest of the folder.
            p.lineTo (19.0f, 10.0f);
            b.stroke (p);
            juce::Path front;
            front.startNewSubPath (2.5f, 19.5f);
            front.lineTo (6.0f, 10.5f);
            front.lineTo (22.0f, 10.5f);
            front.lineTo (18.5f, 19.5f);
            front.closeSubPath();
            b.fill (front);
        }

        void save (GlyphBuilder& b)
        {
            b.line (12.0f, 3.0f, 12.0f, 12.5f);
            b.arrowHead (12.0f, 15.5f, 180.0f, 4.4f);
            b.polyline ({ { 3.5f, 14.0f }, { 3.5f, 20.5f }, { 20.5f, 20.5f }, { 20.5f, 14.0f } });
        }

        void print (GlyphBuilder& b)
        {
            // The sheet's open ends stand on the printer's top edge at y = 8.5. The filled sheet
            // below starts inside the body and comes out under it.
            b.polyline ({ { 6.5f, 8.5f }, { 6.5f, 3.5f }, { 17.5f, 3.5f }, { 17.5f, 8.5f } });
            juce::Path body;
            body.addRoundedRectangle (2.5f, 8.5f, 19.0f, 9.0f, 2.0f);
            b.stroke (body);
            b.fillRect (6.5f, 14.0f, 11.0f, 7.0f, 0.5f);
            b.fillCircle (18.0f, 11.5f, 1.0f);
        }

        void camera (GlyphBuilder& b)
        {
            juce::Path body;
            body.startNewSubPath (2.5f, 8.0f);
            body.lineTo (7.0f, 8.0f);
            body.lineTo (9.0f, 5.0f);
            body.lineTo (15.0f, 5.0f);
            body.lineTo (17.0f, 8.0f);
            body.lineTo (21.5f, 8.0f);
            body.lineTo (21.5f, 19.5f);
            body.lineTo (2.5f, 19.5f);
            body.closeSubPath();
            // Rounds the corners on a copy of the path, including those of the viewfinder hump, so
            // the body can be written down as plain straight lines.
            b.stroke (body.createPathWithRoundedCorners (1.5f));
            b.circle (12.0f, 13.5f, 3.8f);
        }

        void info (GlyphBuilder& b)
        {
            b.circle (12.0f, 12.0f, 9.0f);
            b.fillCircle (12.0f, 7.6f, 1.4f);
            b.setWeight (2.2f);
            b.line (12.0f, 11.0f, 12.0f, 17.0f);
            b.setWeight (1.7f);
        }

        void dice (GlyphBuilder& b)
        {
            b.rect (3.5f, 3.5f, 17.0f, 17.0f, 3.5f);
            // Whole numbers are allowed in these braces because they are constants that a float
            // holds exactly; an int variable there would be a narrowing error.
            const float pips[][2] = { { 8, 8 }, { 16, 8 }, { 12, 12 }, { 8, 16 }, { 16, 16 } };
            for (auto& p : pips)
                b.fillCircle (p[0], p[1], 1.6f);
        }
    }

    // Adds to the map it is given: an entry already there under the same name is replaced, and
    // others stay. Helpers such as magnifier() or eyeOutline() get no name of their own.
    void addToolGlyphs (std::map<juce::String, GlyphDrawer>& t)
    {
        t["brush"] = brush;          t["eraser"] = eraser;       t["restore"] = restore;
        t["smudge"] = smudge;        t["eyedropper"] = eyedropper; t["crop"] = crop;
        t["zoomIn"] = zoomIn;        t["zoomOut"] = zoomOut;     t["undo"] = undo;
        t["redo"] = redo;            t["reset"] = reset;         t["resetAll"] = resetAll;
        t["rotate"] = rotate;        t["flipH"] = flipH;         t["flipV"] = flipV;
        t["move"] = move;            t["hand"] = hand;           t["marquee"] = marquee;
        t["selectH"] = selectH;      t["selectV"] = selectV;     t["lasso"] = lasso;
        t["ellipse"] = ellipse;      t["diagonal"] = diagonal;   t["taper"] = taper;
        t["focus"] = focus;          t["vignette"] = vignette;   t["border"] = border;
        t["adjust"] = adjust;        t["contrast"] = contrast;   t["invert"] = invert;
        t["sun"] = sun;              t["bulb"] = bulb;           t["spotlight"] = spotlight;
        t["layers"] = layers;        t["overlay"] = overlay;     t["toFront"] = toFront;
        t["toBack"] = toBack;        t["duplicate"] = duplicate; t["trash"] = trash;
        t["plus"] = plus;            t["close"] = close;         t["addH"] = addH;
        t["addV"] = addV;            t["grid"] = grid;           t["eye"] = eye;
        t["eyeClosed"] = eyeClosed;  t["lock"] = lock;           t["unlock"] = unlock;
        t["link"] = link;            t["swap"] = swap;           t["text"] = text;
        t["textColor"] = textColor;  t["textBack"] = textBack;   t["textFront"] = textFront;
        t["textWrap"] = textWrap;    t["texture"] = texture;     t["image"] = image;
        t["compare"] = compare;      t["folder"] = folder;       t["save"] = save;
        t["print"] = print;          t["camera"] = camera;       t["info"] = info;
        t["dice"] = dice;
        // chevron() and align() take a second argument, so small lambdas fix it to give them the
        // form of the other drawers. Chevron angles run clockwise from 0 for up.
        t["chevronLeft"] = [] (GlyphBuilder& b) { chevron (b, 270.0f); };
        t["chevronRight"] = [] (GlyphBuilder& b) { chevron (b, 90.0f); };
        t["chevronUp"] = [] (GlyphBuilder& b) { chevron (b, 0.0f); };
        t["chevronDown"] = [] (GlyphBuilder& b) { chevron (b, 180.0f); };
        t["alignLeft"] = [] (GlyphBuilder& b) { align (b, 0); };
        t["alignCenter"] = [] (GlyphBuilder& b) { align (b, 1); };
        t["alignRight"] = [] (GlyphBuilder& b) { align (b, 2); };
    }
}
