/*
 * Paints the backgrounds, frames and shadows of the interface into images. The two public
 * functions pick a drawing by the style in the ImageSpec; some drawings fill an image of the
 * requested size, others cut a fixed-size piece from a larger one. The panel frame and the page
 * shadow are drawn once, on first use, and kept for the life of the program, so pieces are copied
 * out of them rather than changed in place. The cutting functions repeat the measures of the
 * drawing they cut from, and the two must agree.
 */
#include "UiImagePainter.h"
#include "UiPalette.h"

// Panel frames, bars and shadows. Pieces that are stretched or joined are cut
// from one larger drawing, so neighbouring pieces meet without a seam and a
// stretched middle piece is uniform along its stretch.
namespace uiimages
{
    using namespace palette;

    namespace
    {
        void fillVertical (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom)
        {
            // The gradient runs over the height of r itself; equal colours give a flat fill. It
            // replaces the context's current fill, so callers set their colour again afterwards.
            g.setGradientFill (juce::ColourGradient::vertical (top, r.getY(), bottom, r.getBottom()));
            g.fillRect (r);
        }

        // A clipped image still shares its pixels with the whole one. The copy gives the piece its
        // own, without which documentShadowPiece() would write into the cached shadow.
        juce::Image crop (const juce::Image& whole, juce::Rectangle<int> area)
        {
            return whole.getClippedImage (area).createCopy();
        }

        // The rounded panel: a title strip, a body strip (stretched to any height)
        // and a bottom strip, each 54 pixels, each cut into ends and a middle.
        const juce::Image& framePanel()
        {
            // The initialiser runs once, on the first call; later calls return the same 222 x 162
            // image.
            static const juce::Image panelImage = []
            {
                const int sideW = 52, midW = 118, strip = 54;
                juce::Image image (juce::Image::ARGB, sideW * 2 + midW, strip * 3, true);
                juce::Graphics g (image);
                // Leaves 3 pixels at each side and 4 at the bottom for the shadow. The body then
                // spans x 3 to 219 and, starting 2 lower, y 2 to 158.
                const auto r = image.getBounds().toFloat().reduced (3.0f, 0.0f).withTrimmedBottom (4.0f);
                const float corner = 14.0f;
                juce::Path body;
                body.addRoundedRectangle (r.getX(), r.getY() + 2.0f, r.getWidth(), r.getHeight() - 2.0f, corner);

                // A soft drop shadow along the bottom edge.
                juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 6, { 0, 2 }).drawForPath (g, body);

                g.saveState();
                // The fills below are plain rectangles, and the clip gives them the body's rounded
                // corners. It has to be lifted before the outline is stroked, since half of the
                // line's width lies outside the body.
                g.reduceClipRegion (body);
                fillVertical (g, image.getBounds().toFloat(), panel, panel);
                fillVertical (g, { 0.0f, 0.0f, (float) image.getWidth(), (float) strip }, juce::Colour (0xff3a3e45), juce::Colour (0xff2c2f35));
                g.setColour (shade);
                // The divider takes row 53, the last of the title strip, so the body strip
                // starting at 54 holds nothing that would smear when stretched.
                g.fillRect (0.0f, (float) strip - 1.0f, (float) image.getWidth(), 1.0f);
                g.setColour (juce::Colours::white.withAlpha (0.1f));
                g.fillRect (0.0f, 3.5f, (float) image.getWidth(), 1.0f);
                g.restoreState();

                g.setColour (juce::Colour (0xff4a4f57));
                g.strokePath (body, juce::PathStrokeType (1.2f));
                return image;
            }();
            return panelImage;
        }

        juce::Image framePiece (const juce::String& variant)
        {
            const int sideW = 52, midW = 118, strip = 54;
            // The variant is split at its last hyphen: "body-center" gives row "body" and column
            // "center", so x 52, y 54, 118 wide and 54 high. Another row name means the bottom
            // strip, another column name the right end. The measures repeat those in framePanel().
            const auto row = variant.upToLastOccurrenceOf ("-", false, false);
            const auto column = variant.fromLastOccurrenceOf ("-", false, false);
            const int y = row == "top" ? 0 : row == "body" ? strip : strip * 2;
            const int x = column == "left" ? 0 : column == "center" ? sideW : sideW + midW;
            const int w = column == "center" ? midW : sideW;
            return crop (framePanel(), { x, y, w, strip });
        }

        juce::Image insetPiece (const juce::String& which, int w, int h)
        {
            juce::Image image (juce::Image::ARGB, w, h, true);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat();
            fillVertical (g, r, juce::Colour (0xff1f2125), juce::Colour (0xff1f2125));
            g.setColour (shade);
            g.fillRect (0.0f, 0.0f, 1.0f, r.getHeight());
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.fillRect (r.getRight() - 1.0f, 0.0f, 1.0f, r.getHeight());

            // The header band is opaque and covers the side lines drawn above; the bottom piece
            // keeps them and gains a light last row.
            if (which == "top")
            {
                // The upper inset is the header of the contents: a slightly lit band with an inner shadow.
                fillVertical (g, r, juce::Colour (0xff2d3035), juce::Colour (0xff25282c));
                fillVertical (g, r.withHeight (8.0f), juce::Colours::black.withAlpha (0.45f), juce::Colours::transparentBlack);
                g.setColour (shade);
                g.fillRect (0.0f, r.getBottom() - 1.0f, r.getWidth(), 1.0f);
            }
            else if (which == "bottom")
            {
                g.setColour (juce::Colours::white.withAlpha (0.06f));
                g.fillRect (0.0f, r.getBottom() - 1.0f, r.getWidth(), 1.0f);
            }
            return image;
        }

        juce::Image layerRow (int w, int h, bool selected, bool subLayer)
        {
            juce::Image image (juce::Image::ARGB, w, h, true);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat();

            if (selected)
                fillVertical (g, r, juce::Colour (0xff2f4f6e), juce::Colour (0xff284563));
            else
                fillVertical (g, r, subLayer ? juce::Colour (0xff24272b) : juce::Colour (0xff2b2e33), subLayer ? juce::Colour (0xff212327) : juce::Colour (0xff272a2e));

            g.setColour (juce::Colours::white.withAlpha (selected ? 0.12f : 0.06f));
            g.fillRect (0.0f, 0.0f, r.getWidth(), 1.0f);
            g.setColour (shade);
            g.fillRect (0.0f, r.getBottom() - 2.0f, r.getWidth(), 2.0f);

            if (selected)
            {
                g.setColour (accent);
                // Stops 2 pixels short of the bottom, so the dark divider keeps its full width.
                g.fillRect (0.0f, 0.0f, 6.0f, r.getHeight() - 2.0f);
            }
            if (subLayer)
            {
                // Sub-layers hang off their layer: a short guide line on the left.
                g.setColour (selected ? accent.withAlpha (0.6f) : juce::Colour (0xff4a4f57));
                // The guide comes in from the row's top edge and turns right at mid-height: in a
                // row 40 high it runs down from 0 to 20, then across from x 30 to 44 at y 19 to
                // 21.
                g.fillRect (30.0f, 0.0f, 2.0f, r.getHeight() * 0.5f);
                g.fillRect (30.0f, r.getHeight() * 0.5f - 1.0f, 14.0f, 2.0f);
            }
            return image;
        }

        juce::Image scrollPiece (const juce::String& which, int w, int h)
        {
            // The sharing list's frame: a rounded panel whose pieces stack top, middle..., bottom.
            const int total = which == "Full" ? h : h * 3;
            // For a stacked piece the whole is three pieces high. The corners take 13 pixels, a
            // radius of 12 plus the inset of 1, so with h at 13 or more the middle piece holds
            // only the straight sides and can be repeated.
            juce::Image whole (juce::Image::ARGB, w, total, true);
            {
                juce::Graphics g (whole);
                const auto r = whole.getBounds().toFloat().reduced (1.0f);
                g.setColour (juce::Colour (0xff222529));
                g.fillRoundedRectangle (r, 12.0f);
                g.setColour (juce::Colour (0xff43474e));
                g.drawRoundedRectangle (r, 12.0f, 1.2f);
            }
            if (which == "Full")
                return whole;
            const int y = which == "top" ? 0 : which == "middle" ? h : h * 2;
            return crop (whole, { 0, y, w, h });
        }

        // The lines go over the gradient, the upper one as a faint tint and the lower one opaque.
        // Nothing varies along the width, so a bar can be stretched sideways.
        juce::Image bar (int w, int h, juce::Colour top, juce::Colour bottom, bool topLine, bool bottomLine)
        {
            juce::Image image (juce::Image::ARGB, w, h, true);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat();
            fillVertical (g, r, top, bottom);
            if (topLine)
            {
                g.setColour (juce::Colours::white.withAlpha (0.1f));
                g.fillRect (0.0f, 0.0f, r.getWidth(), 1.0f);
            }
            if (bottomLine)
            {
                g.setColour (shade);
                g.fillRect (0.0f, r.getBottom() - 1.0f, r.getWidth(), 1.0f);
            }
            return image;
        }

        juce::Image titleBar (int w, int h)
        {
            juce::Image image (juce::Image::ARGB, w, h, true);
            juce::Graphics g (image);
            const auto r = image.getBounds().toFloat();
            juce::Path p;
            // The four flags round only the two upper corners; the lower edge stays square to meet
            // what lies beneath.
            p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 12.0f, 12.0f, true, true, false, false);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff3c4047), 0.0f, juce::Colour (0xff2d3036), r.getBottom()));
            g.fillPath (p);
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            // Starts 8 pixels in because the rounded corner is still about 7.2 pixels wide at y 1;
            // from the edge, the line would show outside the bar.
            g.fillRect (8.0f, 1.0f, r.getWidth() - 16.0f, 1.0f);
            g.setColour (shade);
            g.fillRect (0.0f, r.getBottom() - 1.0f, r.getWidth(), 1.0f);
            return image;
        }

        // A soft shadow of a rectangle, falling off with the distance from it.
        juce::Image softShadow (int w, int h, juce::Rectangle<float> casting, float spread, float strength)
        {
            juce::Image image (juce::Image::ARGB, w, h, true);
            juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const float px = (float) x + 0.5f, py = (float) y + 0.5f;
                    // Distance from the pixel's centre to the rectangle along each axis, 0 when
                    // inside its span. In the page shadow, pixel x 10 has px 10.5 and the
                    // rectangle starts at 42, so dx is 31.5.
                    const float dx = std::max ({ casting.getX() - px, 0.0f, px - casting.getRight() });
                    const float dy = std::max ({ casting.getY() - py, 0.0f, py - casting.getBottom() });
                    // Falls from 1 at the rectangle to 0 at spread, which must be above zero. It
                    // is squared below so the shadow thins out gently: 31.5 of 38 leaves 0.17, and
                    // at strength 0.8 an opacity of about 0.02.
                    const float fall = 1.0f - juce::jlimit (0.0f, 1.0f, std::sqrt (dx * dx + dy * dy) / spread);
                    data.setPixelColour (x, y, juce::Colours::black.withAlpha (strength * fall * fall));
                }
            return image;
        }

        // One soft shadow of a page, cut into corners and edges.
        const juce::Image& documentShadow()
        {
            // The page is taken as the square from 40 to 200. The casting rectangle lies 2 inside
            // it and 4 lower, hence 42, 46 and 156, so more shadow shows below than above. The
            // lower edge at 202 plus the spread of 38 ends exactly at the image's 240.
            static const juce::Image shadowImage = softShadow (240, 240, { 42.0f, 46.0f, 156.0f, 156.0f }, 38.0f, 0.8f);
            return shadowImage;
        }

        juce::Image documentShadowPiece (const juce::String& variant)
        {
            // 40 + 160 + 40 must equal the 240 pixels of documentShadow(). The edge pieces start
            // at mid = 100, well within the casting rectangle's span, so they are uniform along
            // their edge and can be stretched.
            const int piece = 40, middle = 160, far = piece + middle;
            const int mid = piece + middle / 2 - piece / 2;
            juce::Rectangle<int> area;
            if (variant == "up-L")        area = { 0, 0, piece, piece };
            else if (variant == "up-R")   area = { far, 0, piece, piece };
            else if (variant == "low-L")  area = { 0, far, piece, piece };
            else if (variant == "low-R")  area = { far, far, piece, piece };
            else if (variant == "cntr-T") area = { mid, 0, piece, piece };
            else if (variant == "cntr-B") area = { mid, far, piece, piece };
            else if (variant == "cntr-L") area = { 0, mid, piece, piece };
            else                          area = { far, mid, piece, piece };
            auto image = crop (documentShadow(), area);
            // Clear whatever of the page's own area falls inside a piece.
            juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    // Back to coordinates of the whole shadow, since the page's area is given in
                    // those.
                    const int gx = area.getX() + x, gy = area.getY() + y;
                    if (gx >= piece && gx < far && gy >= piece && gy < far)
                        data.setPixelColour (x, y, juce::Colours::transparentBlack);
                }
            return image;
        }
    }

    // The tests run in order and the first match wins. Frame pieces ignore the requested size and
    // keep the one they are cut to; a style that matches nothing gets a flat fill in the panel
    // colour.
    juce::Image paintPanelPiece (const ImageSpec& s)
    {
        const auto& st = s.style;
        if (st == "frame")           return framePiece (s.variant);
        // What follows the prefix names the piece, case included: "insettop" asks for "top", and
        // "scrollFull" below for "Full".
        if (st.startsWith ("inset")) return insetPiece (st.substring (5), s.width, s.height);
        // Whether a row is selected is read from the end of the image's name, not from its style.
        if (st == "layerRow")        return layerRow (s.width, s.height, s.name.endsWith ("selected"), false);
        if (st == "subLayerRow")     return layerRow (s.width, s.height, s.name.endsWith ("selected"), true);
        if (st.startsWith ("scroll")) return scrollPiece (st.substring (6), s.width, s.height);
        if (st == "titleBar")        return titleBar (s.width, s.height);
        if (st == "barTop")          return bar (s.width, s.height, juce::Colour (0xff363a40), juce::Colour (0xff2a2d32), true, true);
        if (st == "barFooter")       return bar (s.width, s.height, juce::Colour (0xff2a2d32), juce::Colour (0xff212327), true, false);
        if (st == "buttonBar")       return bar (s.width, s.height, juce::Colour (0xff32353b), juce::Colour (0xff26292d), true, true);
        if (st == "bottomBar")       return bar (s.width, s.height, juce::Colour (0xff2c2f34), juce::Colour (0xff1e2023), true, false);
        if (st == "tabFiller")       return bar (s.width, s.height, juce::Colour (0xff24272b), juce::Colour (0xff1f2125), false, true);
        if (st == "barGradient")     return bar (s.width, s.height, juce::Colour (0xff3a3e45), juce::Colour (0xff24272b), true, true);
        if (st == "greyCenter")      return bar (s.width, s.height, juce::Colour (0xff50545b), juce::Colour (0xff3c3f45), true, true);
        if (st == "greyEnd")
        {
            juce::Image image (juce::Image::ARGB, s.width, s.height, true);
            juce::Graphics g (image);
            juce::Path p;
            // Begins 20 pixels left of the image, so only the right-hand corners show rounded and
            // the left edge is cut straight to join a greyCenter piece of the same two colours. At
            // width 12 it spans -20 to 11.
            p.addRoundedRectangle (-20.0f, 0.0f, (float) s.width + 19.0f, (float) s.height, 10.0f);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff50545b), 0.0f, juce::Colour (0xff3c3f45), (float) s.height));
            g.fillPath (p);
            return image;
        }
        if (st == "layerBackground") return bar (s.width, s.height, juce::Colour (0xff212327), juce::Colour (0xff1e2023), false, false);
        if (st == "editor")
        {
            juce::Image image (juce::Image::ARGB, s.width, s.height, true);
            juce::Graphics g (image);
            // The 2-pixel margin leaves room for the shadow around the box.
            const auto r = image.getBounds().toFloat().reduced (2.0f);
            juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 4, {}).drawForRectangle (g, r.toNearestInt());
            g.setColour (juce::Colour (0xff1b1d20));
            g.fillRoundedRectangle (r, 10.0f);
            g.setColour (juce::Colour (0xff454950));
            g.drawRoundedRectangle (r, 10.0f, 1.2f);
            return image;
        }
        return bar (s.width, s.height, panel, panel, false, false);
    }

    juce::Image paintShadowPiece (const ImageSpec& s)
    {
        // Page pieces are 40 x 40 whatever size is asked for.
        if (s.style == "doc")
            return documentShadowPiece (s.variant);

        juce::Image image (juce::Image::ARGB, s.width, s.height, true);
        juce::Graphics g (image);
        const auto r = image.getBounds().toFloat();

        if (s.style == "square")
        {
            // The shadow behind a thumbnail: the thumbnail covers all but its soft rim.
            const float inset = r.getWidth() * 0.07f;
            // At a width of 100 the inset is 7, the spread 6.65 and the shift down 1.75, so the
            // shadow fades out just inside the left and right edges. The inset comes from the
            // width alone and serves both directions.
            return softShadow (s.width, s.height, r.reduced (inset).translated (0.0f, inset * 0.25f), inset * 0.95f, 0.75f);
        }

        // Any style but "stripTop" gets the stronger shadow; both are darkest at the top and clear
        // at the bottom.
        const float strength = s.style == "stripTop" ? 0.35f : 0.5f;
        fillVertical (g, r, juce::Colours::black.withAlpha (strength), juce::Colours::transparentBlack);
        return image;
    }
}
