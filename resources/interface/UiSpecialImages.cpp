/*
 * Paints the interface pictures that are drawn in code, each to the pixel size its ImageSpec asks
 * for. paintSpecial is the entry point: it compares the spec's style string with a list of known
 * styles and hands the spec to one painter, or to a shared paint function with plain numbers. A
 * painter makes its own canvas, layers shapes on it from back to front and returns it, so painters
 * share palette colours and helpers but no mutable state. State, variant, name and glyph matter
 * only to the painters that read them. Most insets and offsets are fixed pixel counts, so changing
 * a spec's size can change the proportions of a drawing.
 */
#include "UiImagePainter.h"
#include "UiPalette.h"
#include "resources/GenImage.h"

// Images that are drawings of their own: windows, badges, dots, handles,
// knobs, textures and labels.
namespace uiimages
{
    using namespace palette;

    namespace
    {
        // The final true clears the canvas to fully transparent. Painters depend on that, because
        // most leave margins and corners untouched. juce::Image is a reference-counted handle, so
        // returning it by value does not copy the pixels.
        juce::Image blank (const ImageSpec& s) { return juce::Image (juce::Image::ARGB, s.width, s.height, true); }

        // Draws a translucent dark bubble with a faint light rim. For the larger style the corner
        // follows the height: an image 200 high leaves 198 after the inset, giving a radius of
        // 23.76, and from about 236 upwards the cap of 28 applies.
        juce::Image hudWindow (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat().reduced (1.0f);
            // The small bubble is squeezed to a thin strip by its widget: small corners keep their shape.
            const float corner = s.style == "hudSmall" ? 8.0f : std::min (r.getHeight() * 0.12f, 28.0f);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xe62a2d33), r.getY(), juce::Colour (0xf0141518), r.getBottom()));
            g.fillRoundedRectangle (r, corner);
            g.setColour (juce::Colours::white.withAlpha (0.16f));
            // The rim sits 1.5 px inside the image and its stroke reaches 0.75 px outwards, so the
            // canvas edge does not clip it.
            g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.5f);
            return image;
        }

        // Writes every pixel itself, so the canvas is RGB and starts uncleared. Noise is drawn per
        // pixel and leaves no visible join, but the diagonal pattern only carries on across tile
        // edges when width and height are multiples of 4.
        juce::Image backgroundTile (const ImageSpec& s)
        {
            // A fine, seamless grain so large empty areas don't band.
            juce::Image image (juce::Image::RGB, s.width, s.height, false);
            // The seed comes from a fixed string, not from the spec. Changing the string, or the
            // order in which the loops draw numbers, changes the grain.
            gen::Random rnd (gen::seedFromName ("BackgroundTile"));
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                {
                    // n is in steps of 1/255 of brightness: noise of up to 2.5 either way, plus
                    // 1.5 on every fourth diagonal. At x 1, y 3 a draw of 0.4 gives 1.0 + 1.5 =
                    // 2.5, which lightens the ground by about 0.01.
                    const float n = rnd.range (-1.0f, 1.0f) * 2.5f + ((x + y) % 4 == 0 ? 1.5f : 0.0f);
                    image.setPixelAt (x, y, ground.withBrightness (ground.getBrightness() + n / 255.0f));
                }
            return image;
        }

        // Builds each row separately: one tone for the whole row, then a line of random values
        // blurred sideways into streaks. Since rows don't depend on each other, the top and bottom
        // edges meet like any two neighbouring rows.
        juce::Image brushedMetal (const ImageSpec& s)
        {
            // Horizontal streaks that wrap at both edges, so the texture tiles.
            juce::Image image (juce::Image::RGB, s.width, s.height, false);
            gen::Random rnd (gen::seedFromName ("share_brushed_metal"));
            std::vector<float> streak ((size_t) s.width);
            for (int y = 0; y < s.height; ++y)
            {
                const float rowTone = rnd.range (-6.0f, 6.0f);
                // The whole row must be filled before blurring starts, because a pixel reads up to
                // four values ahead of it and four behind, wrapping round the ends.
                for (auto& v : streak)
                    v = rnd.range (-5.0f, 5.0f);
                for (int x = 0; x < s.width; ++x)
                {
                    float sum = 0.0f;
                    // Adding the width keeps the index from going negative: with width 64, x 0 and
                    // k -4 it reads entry 60. This needs a width of at least 4, as a smaller one
                    // could still give a negative remainder.
                    for (int k = -4; k <= 4; ++k)
                        sum += streak[(size_t) ((x + k + s.width) % s.width)];
                    // The mean of nine values stays within 5 either way and is doubled to 10. With
                    // the row tone's 6 the grey runs from 36 to 68, so the clamp below only
                    // matters if these numbers are raised.
                    const float v = 52.0f + rowTone + sum / 9.0f * 2.0f;
                    const auto c = (uint8_t) juce::jlimit (0.0f, 255.0f, v);
                    // Four extra levels of blue give the grey a slightly cool tint. c + 4 is
                    // computed as an int, so the cap at 255 works before the value is narrowed
                    // again.
                    image.setPixelAt (x, y, juce::Colour (c, c, (uint8_t) std::min (255, c + 4)));
                }
            }
            return image;
        }

        // Draws a dark band above a light one, which reads as an engraved line. The light band
        // takes the remainder of an odd height: 3 px splits into 1 dark and 2 light, and 1 px is
        // light only.
        juce::Image breaker (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.fillRect (0, 0, s.width, s.height / 2);
            g.setColour (juce::Colours::white.withAlpha (0.09f));
            g.fillRect (0, s.height / 2, s.width, s.height - s.height / 2);
            return image;
        }

        // Draws both check boxes and radio buttons. Only State::active counts as on; any other
        // state gets the same unchecked look.
        juce::Image checkbox (const ImageSpec& s, bool round)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat().reduced (3.0f);
            const bool on = s.state == State::active;
            // Half the width as corner radius turns a square into a circle, so the round form
            // expects a square image.
            const float corner = round ? r.getWidth() / 2.0f : 5.0f;

            g.setGradientFill (juce::ColourGradient::vertical (on ? accent : juce::Colour (0xff1a1c1f), r.getY(),
                                                               on ? accentDeep : juce::Colour (0xff26292d), r.getBottom()));
            g.fillRoundedRectangle (r, corner);
            g.setColour (on ? accentDeep.darker (0.3f) : edge);
            g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.5f);

            if (on && round)
            {
                g.setColour (juce::Colours::white);
                g.fillEllipse (r.withSizeKeepingCentre (r.getWidth() * 0.38f, r.getHeight() * 0.38f));
            }
            else if (on)
            {
                juce::Path tick;
                // The tick's points are fractions of the box, so it scales, while its 3 px stroke
                // does not. In a 32 px image the box runs from 3 to 29 and the tick goes from
                // (9.24, 16.5) through (14.18, 21.72) to (23.28, 10.8).
                tick.startNewSubPath (r.getX() + r.getWidth() * 0.24f, r.getCentreY() + 0.5f);
                tick.lineTo (r.getX() + r.getWidth() * 0.43f, r.getY() + r.getHeight() * 0.72f);
                tick.lineTo (r.getX() + r.getWidth() * 0.78f, r.getY() + r.getHeight() * 0.3f);
                g.setColour (juce::Colours::white);
                g.strokePath (tick, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
            return image;
        }

        // The active dot is a solid core over a faint halo that fills the canvas. Reducing by 18%
        // takes that much off each side, so at 20 px the active core is 12.8 wide and the inactive
        // dot, at 22%, is 11.2.
        juce::Image dot (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat();
            if (s.state == State::active)
            {
                g.setColour (accent.withAlpha (0.3f));
                g.fillEllipse (r);
                g.setColour (accent);
                g.fillEllipse (r.reduced (r.getWidth() * 0.18f));
            }
            else
            {
                g.setColour (juce::Colour (0xff5a5f67));
                g.fillEllipse (r.reduced (r.getWidth() * 0.22f));
            }
            return image;
        }

        juce::Image notifyTab (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat();
            juce::Path p;
            // Only the top corners are rounded. The top moves down 1 px but the height is not
            // shortened, so the bottom edge falls 1 px below the canvas and its outline is cut
            // off, leaving the tab open at the bottom.
            p.addRoundedRectangle (r.getX() + 1.0f, r.getY() + 1.0f, r.getWidth() - 2.0f, r.getHeight(), 10.0f, 10.0f, true, true, false, false);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff3a3e45), 0.0f, panel, r.getBottom()));
            g.fillPath (p);
            g.setColour (edge);
            g.strokePath (p, juce::PathStrokeType (1.2f));
            drawGlyph (g, "news", juce::Rectangle<float> (28.0f, 28.0f).withCentre (r.getCentre().translated (0.0f, 2.0f)), ink);
            return image;
        }

        // The layout uses fixed offsets, so the image must be wide enough for icon and caption.
        // When pressed, both fade to 85% white on top of whatever drawPlate does for that state.
        juce::Image getPhotoButton (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat().reduced (2.0f);
            drawPlate (g, r, "blue", s.state, 14.0f);
            const auto colour = s.state == State::down ? juce::Colours::white.withAlpha (0.85f) : juce::Colours::white;
            drawGlyph (g, "folder", { r.getX() + 26.0f, r.getCentreY() - 19.0f, 38.0f, 38.0f }, colour);
            // The icon spans 26 to 64 px from the plate's left edge, so trimming 76 leaves a 12 px
            // gap before the text. Move one and the other must follow.
            drawText (g, "Open Photo", r.withTrimmedLeft (76.0f).withTrimmedRight (18.0f), 30.0f, colour, juce::Justification::centredLeft, true);
            return image;
        }

        juce::Image label (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            // The caption travels inside the style string, after the first colon. Later colons are
            // kept, so "label:Size: L" draws "Size: L". The font height follows the image: 40 px
            // high gives 23.2.
            drawText (g, s.style.fromFirstOccurrenceOf (":", false, false), image.getBounds().toFloat(), s.height * 0.58f, ink);
            return image;
        }

        // The 2.5 px inset is half of the wider stroke, so the glow just reaches the canvas edge.
        // The solid 3 px line covers its middle and leaves 1 px of glow on either side.
        juce::Image selectionFrame (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat().reduced (2.5f);
            g.setColour (accent.withAlpha (0.35f));
            g.drawRoundedRectangle (r, 7.0f, 5.0f);
            g.setColour (accent);
            g.drawRoundedRectangle (r, 7.0f, 3.0f);
            return image;
        }

        juce::Image divider (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            // The dark strip is at least 1 px wide, so a divider of width 1 is all dark and its
            // light strip has no width. At width 3 the split is 1 dark, 2 light.
            const int half = std::max (1, s.width / 2);
            juce::ColourGradient dark (shade.withAlpha (0.1f), 0.0f, 0.0f, shade.withAlpha (0.1f), 0.0f, (float) s.height, false);
            // The stop at 0.5 is the peak. Both strips are strongest halfway down and fade towards
            // the top and bottom.
            dark.addColour (0.5, shade);
            g.setGradientFill (dark);
            g.fillRect (0, 0, half, s.height);
            juce::ColourGradient light (juce::Colours::white.withAlpha (0.0f), 0.0f, 0.0f, juce::Colours::white.withAlpha (0.0f), 0.0f, (float) s.height, false);
            light.addColour (0.5, juce::Colours::white.withAlpha (0.12f));
            g.setGradientFill (light);
            g.fillRect (half, 0, s.width - half, s.height);
            return image;
        }

        juce::Image grippers (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 2; ++col)
                {
                    // Centres the two by three grid on the image with an 8 px pitch: columns lie 4
                    // px either side of the middle, rows at -8, 0 and +8. In a 24 px wide image
                    // the dot centres are at x 8 and 16.
                    const float x = (float) s.width * 0.5f + ((float) col - 0.5f) * 8.0f, y = (float) s.height * 0.5f + (float) (row - 1) * 8.0f;
                    g.setColour (juce::Colours::black.withAlpha (0.6f));
                    // The shadow is slightly larger and 1 px lower than the dot, so it shows
                    // mainly underneath. It has to be drawn before the dot.
                    g.fillEllipse (x - 2.0f, y - 1.0f, 4.5f, 4.5f);
                    g.setColour (juce::Colour (0xff8d939c));
                    g.fillEllipse (x - 2.0f, y - 2.0f, 4.0f, 4.0f);
                }
            return image;
        }

        juce::Image nameField (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat().reduced (1.0f);
            g.setColour (juce::Colour (0xff1a1c1f));
            g.fillRoundedRectangle (r, 6.0f);
            // This shades the top 8 px to make the field look sunken. Below that the gradient
            // stays transparent, so the second fill leaves the base colour as it was.
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.5f), r.getY(), juce::Colours::transparentBlack, r.getY() + 8.0f));
            g.fillRoundedRectangle (r, 6.0f);
            g.setColour (juce::Colour (0xff3f434a));
            g.drawRoundedRectangle (r, 6.0f, 1.2f);
            return image;
        }

        juce::Image thumbFrame (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat().reduced (4.0f);
            // The shadow goes first so the checkerboard covers its inner part. The 4 px inset
            // around the frame gives it room to spread.
            juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 4, { 0, 1 }).drawForRectangle (g, r.toNearestInt());
            // A checkerboard stands for the layer's transparent pixels.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                {
                    g.setColour ((x + y) % 2 == 0 ? juce::Colour (0xff9a9ea5) : juce::Colour (0xff6f737a));
                    // Each cell is half a pixel larger than its share, so neighbours overlap and
                    // no soft gaps show when the size doesn't divide by 8. A 72 px image has 8 px
                    // steps and 8.5 px cells.
                    g.fillRect (r.getX() + r.getWidth() * (float) x / 8.0f, r.getY() + r.getHeight() * (float) y / 8.0f, r.getWidth() / 8.0f + 0.5f, r.getHeight() / 8.0f + 0.5f);
                }
            g.setColour (juce::Colours::white.withAlpha (0.85f));
            g.drawRect (r, 2.0f);
            return image;
        }

        // The weight sets the stroke width: 0 gives 1.5 px, 1 gives 3 and 3 gives 6.
        juce::Image ring (const ImageSpec& s, int weight)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const float t = 1.5f + 1.5f * (float) weight;
            // A stroke extends half its width beyond the ellipse, so t / 2 is taken off as well.
            // The ring then keeps a 2 px margin at every weight, enough for the shadow 1 px lower.
            const auto r = image.getBounds().toFloat().reduced (t / 2.0f + 2.0f);
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.drawEllipse (r.translated (0.0f, 1.0f), t);
            g.setColour (ink);
            g.drawEllipse (r, t);
            return image;
        }

        juce::Image grabDot (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            g.setColour (juce::Colour (0xff8d939c));
            g.fillEllipse (image.getBounds().toFloat().reduced (2.0f));
            return image;
        }

        // The gradient covers the whole canvas, and a 1 px light line on top marks the upper edge.
        juce::Image splitter (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat();
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff3a3e44), 0.0f, juce::Colour (0xff202226), r.getBottom()));
            g.fillRect (r);
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            g.fillRect (0.0f, 0.0f, r.getWidth(), 1.0f);
            return image;
        }

        juce::Image badge (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat().reduced (1.0f);
            // The spec's name picks the colour here, not its style. The test is case-sensitive, so
            // renaming an image can change a red-or-accent choice without any change in this
            // painter.
            const auto fill = s.name.startsWith ("Notify") ? danger : accent;
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillEllipse (r.translated (0.0f, 0.8f));
            g.setGradientFill (juce::ColourGradient::vertical (fill.brighter (0.2f), r.getY(), fill.darker (0.2f), r.getBottom()));
            g.fillEllipse (r.reduced (r.getWidth() * 0.04f));
            g.setColour (juce::Colours::white.withAlpha (0.9f));
            // The rim is 5% of the disc's width but never under 1 px, so small badges keep it: a
            // 16 px image has a 14 px disc, where 5% would be just 0.7.
            g.drawEllipse (r.reduced (r.getWidth() * 0.04f), std::max (1.0f, r.getWidth() * 0.05f));
            return image;
        }

        // Corner radius and glyph inset are shares of the width, so the tile keeps its look at
        // different sizes apart from the fixed 3 px margin.
        juce::Image appTile (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat().reduced (3.0f);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff5b6069), r.getY(), juce::Colour (0xff3b3f45), r.getBottom()));
            g.fillRoundedRectangle (r, r.getWidth() * 0.22f);
            drawGlyph (g, "grid", r.reduced (r.getWidth() * 0.2f), juce::Colours::white.withAlpha (0.9f));
            return image;
        }

        juce::Image swipeBars (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            for (int i = 0; i < 3; ++i)
            {
                g.setColour (juce::Colour (0xff7d838c));
                // The bars start at y 2, 7 and 12 and are 2.5 px tall, so the image must be at
                // least 15 px high to show all three. Only their length follows the spec, with 6
                // px left free at each end.
                g.fillRoundedRectangle (6.0f, 2.0f + (float) i * 5.0f, (float) s.width - 12.0f, 2.5f, 1.2f);
            }
            return image;
        }

        juce::Image deleteBadge (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat().reduced (3.0f);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillEllipse (r.translated (0.0f, 1.5f));
            g.setColour (juce::Colours::white);
            g.fillEllipse (r);
            // Blue, as the style strip's delete tooltip tells the user to look for.
            g.setColour (accentDeep);
            // The smaller blue disc leaves a 3.5 px white rim from the disc below.
            g.fillEllipse (r.reduced (3.5f));
            drawGlyph (g, "close", r.reduced (r.getWidth() * 0.22f), juce::Colours::white, false);
            return image;
        }

        // Draws a tab with rounded top corners. A pressed tab looks the same as the selected one;
        // the other states share the unselected look.
        juce::Image tab (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat();
            const bool on = s.state == State::active || s.state == State::down;
            juce::Path shape;
            shape.addRoundedRectangle (r.getX() + 2.0f, r.getY() + 4.0f, r.getWidth() - 4.0f, r.getHeight() - 4.0f, 10.0f, 10.0f, true, true, false, false);
            g.setGradientFill (juce::ColourGradient::vertical (on ? juce::Colour (0xff3a3e45) : juce::Colour (0xff2a2d32), 0.0f,
                                                               on ? panel : juce::Colour (0xff222428), r.getBottom()));
            g.fillPath (shape);
            g.setColour (on ? edge : juce::Colour (0xff3a3e44));
            g.strokePath (shape, juce::PathStrokeType (1.2f));
            if (on)
            {
                g.setColour (accent);
                // The accent bar starts 14 px in, just past the shape's 2 px margin and 10 px
                // corner, so it lies on the straight part of the top edge.
                g.fillRect (r.getX() + 14.0f, r.getY() + 5.0f, r.getWidth() - 28.0f, 3.0f);
            }
            else
            {
                g.setColour (shade);
                // Only unselected tabs get this bottom line. The selected one ends in the panel
                // colour without it.
                g.fillRect (0.0f, r.getBottom() - 1.0f, r.getWidth(), 1.0f);
            }
            drawGlyph (g, s.glyph, juce::Rectangle<float> (34.0f, 34.0f).withCentre (r.getCentre().translated (0.0f, 3.0f)), on ? accent : ink);
            return image;
        }

        juce::Image cropHandle (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat().reduced (8.0f);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillEllipse (r.expanded (2.0f).translated (0.0f, 1.0f));
            g.setColour (juce::Colours::white);
            g.fillEllipse (r);
            g.setColour (accent);
            g.drawEllipse (r.reduced (2.5f), 3.0f);
            // A short tick points at the corner of the crop the handle drags.
            const bool upper = s.variant.startsWith ("u"), leftSide = s.variant.endsWith ("l");
            const auto c = r.getCentre();
            const float d = r.getWidth() * 0.55f;
            g.setColour (juce::Colours::white);
            // The tick runs diagonally from 0.7 d to d on both axes. For a 40 px image the disc is
            // 24 wide and d is 13.2, so it starts about 13.1 px from the centre, just outside the
            // 12 px radius.
            g.drawLine (c.x + (leftSide ? -d : d) * 0.7f, c.y + (upper ? -d : d) * 0.7f, c.x + (leftSide ? -d : d), c.y + (upper ? -d : d), 3.0f);
            return image;
        }

        juce::Image eyedropperCursor (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto box = image.getBounds().toFloat().reduced (3.0f);
            // A dark outline under the white glyph keeps the cursor visible on any photo.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    drawGlyph (g, "eyedropper", box.translated ((float) dx * 1.5f, (float) dy * 1.5f), juce::Colours::black, false);
            // The white glyph must come last, over the nine shifted black copies. The 3 px inset
            // leaves room for their 1.5 px shift.
            drawGlyph (g, "eyedropper", box, juce::Colours::white, false);
            return image;
        }

        juce::Image hue (const ImageSpec& s)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat().reduced (1.0f);
            juce::ColourGradient grad (juce::Colour::fromHSV (0.0f, 0.85f, 0.95f, 1.0f), r.getX(), 0.0f,
                                       juce::Colour::fromHSV (1.0f, 0.85f, 0.95f, 1.0f), r.getRight(), 0.0f, false);
            // Hue 0 and hue 1 are the same red, and the gradient blends plain colours between
            // stops, so without these eleven inner stops the bar would be a single red. They fall
            // every 30 degrees; i = 4 is green.
            for (int i = 1; i < 12; ++i)
                grad.addColour ((double) i / 12.0, juce::Colour::fromHSV ((float) i / 12.0f, 0.85f, 0.95f, 1.0f));
            g.setGradientFill (grad);
            g.fillRoundedRectangle (r, r.getHeight() / 2.0f);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawRoundedRectangle (r, r.getHeight() / 2.0f, 1.0f);
            return image;
        }

        // Draws a slider knob, with a downward point if pointer is set. The disc is sized from the
        // width alone, so a taller image leaves its extra height below the disc for the point.
        juce::Image thumb (const ImageSpec& s, bool pointer)
        {
            auto image = blank (s);
            juce::Graphics g (image);
            const auto disc = juce::Rectangle<float> ((float) s.width, (float) s.width).reduced (4.0f);
            juce::Path shape;
            shape.addEllipse (disc);
            // The triangle's base lies inside the disc so the two join without a gap, which needs
            // a width above about 32. At 40 by 52 the disc centre is (20, 20), the base runs from
            // x 11 to 29 at y 28 and the tip is at (20, 50).
            if (pointer)
                shape.addTriangle (disc.getCentreX() - 9.0f, disc.getCentreY() + 8.0f, disc.getCentreX() + 9.0f, disc.getCentreY() + 8.0f,
                                   disc.getCentreX(), (float) s.height - 2.0f);
            juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 4, { 0, 1 }).drawForPath (g, shape);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xfff2f4f7), disc.getY(), juce::Colour (0xffb9bec6), disc.getBottom()));
            g.fillPath (shape);
            g.setColour (juce::Colour (0xff6b7079));
            g.strokePath (shape, juce::PathStrokeType (1.0f));
            g.setColour (accent);
            g.fillEllipse (disc.withSizeKeepingCentre (8.0f, 8.0f));
            return image;
        }
    }

    // Styles are tested from top to bottom and the first match wins. Two tests match by prefix: a
    // new style that starts with "ring" or "label:" must be placed above them to be reached.
    juce::Image paintSpecial (const ImageSpec& s)
    {
        const auto& st = s.style;
        // The page number is the last character of the name, so only one digit is read: a name
        // ending in 3 gives 3, one ending in 10 gives 0, as does a name ending in a letter.
        if (st == "tipsPage")         return paintTipsPage (s.name.getLastCharacters (1).getIntValue(), s.width, s.height);
        if (st == "hud" || st == "hudSmall") return hudWindow (s);
        if (st == "spinner")          return paintSpinner (s.width, false);
        if (st == "spinnerStill")     return paintSpinner (s.width, true);
        if (st == "backgroundTile")   return backgroundTile (s);
        if (st == "brushedMetal")     return brushedMetal (s);
        if (st == "breaker")          return breaker (s);
        if (st == "radio")            return checkbox (s, true);
        if (st == "checkbox")         return checkbox (s, false);
        if (st == "pageDot")          return dot (s);
        if (st == "notifyTab")        return notifyTab (s);
        // A drag image over 200 px wide is painted with the same flag as dropBoxHint; at 200 or
        // less it matches dropBox.
        if (st == "dragImage")        return paintDropHint (s.width, s.height, s.width > 200);
        if (st == "dropBox")          return paintDropHint (s.width, s.height, false);
        if (st == "dropBoxHint")      return paintDropHint (s.width, s.height, true);
        if (st == "getPhoto")         return getPhotoButton (s);
        if (st.startsWith ("label:")) return label (s);
        if (st == "selectionFrame")   return selectionFrame (s);
        if (st == "divider")          return divider (s);
        if (st == "grippers")         return grippers (s);
        if (st == "nameField")        return nameField (s);
        if (st == "thumbFrame")       return thumbFrame (s);
        // The digits at the end of the style are the weight, so "ring2" passes 2 and a plain
        // "ring" passes 0.
        if (st.startsWith ("ring"))   return ring (s, st.getTrailingIntValue());
        if (st == "grabDot")          return grabDot (s);
        if (st == "splitter")         return splitter (s);
        if (st == "badge")            return badge (s);
        if (st == "appTile")          return appTile (s);
        if (st == "swipeBars")        return swipeBars (s);
        if (st == "deleteBadge")      return deleteBadge (s);
        if (st == "tab")              return tab (s);
        if (st == "cropHandle")       return cropHandle (s);
        if (st == "eyedropperCursor") return eyedropperCursor (s);
        if (st == "hue")              return hue (s);
        if (st == "thumb")            return thumb (s, false);
        if (st == "thumbPointer")     return thumb (s, true);
        // An unknown style stops in a debug build. In a release build the caller gets a
        // transparent image of the requested size, so a misspelt style shows up as an empty spot.
        jassertfalse;
        return blank (s);
    }
}
