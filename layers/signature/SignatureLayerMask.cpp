// The signature's coverage mask: a typed text fitted into the placement, or
// the hand-drawn strokes stamped with a round brush.
#include "layers/signature/SignatureLayer.h"
#include "layers/drawing/SxBrush.h"
#include "foundation/BrushStamps.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/SxImageAlphaByte.h"
#include <cmath>

namespace
{
    // A pad size the points can be scaled from; anything else reads as 1 x 1.
    juce::Point<float> usablePadSize (juce::Point<float> size) noexcept
    {
        const bool usable = std::isfinite (size.x) && std::isfinite (size.y) && size.x > 0.0f && size.y > 0.0f;
        return usable ? size : juce::Point<float> (1.0f, 1.0f);
    }

    void stampDrawLists (SxImageAlphaByte& mask, const std::vector<DrawnStroke>& drawLists)
    {
        const int w = mask.width, h = mask.height;
        SxBrush brush ((float) (int) ((float) juce::jmax (w, h) / 1024.0f * 20.0f), 1.0f, 1.0f);
        brush.buildTip();

        // Points far outside the mask could not touch it; leaving them out
        // also keeps hostile coordinates away from the integer placement of the tip.
        const float margin = brush.getSize() + 2.0f;
        const juce::Rectangle<float> reach (-margin, -margin, (float) w + 2.0f * margin, (float) h + 2.0f * margin);

        for (const auto& list : drawLists)
        {
            auto points = list.points;
            const auto padSize = usablePadSize (list.padSize);

            for (auto& p : points)
                fitSizeByMode (p, { (float) w, (float) h }, padSize, 1);

            smoothPolyline (points, 1.0f);

            for (const auto& p : points)
                if (reach.contains (p))
                    stampBrush (mask, p, 255, brush);
        }
    }

    juce::StringArray splitLines (const juce::String& text)
    {
        juce::StringArray lines;
        lines.addTokens (text.replace ("\r\n", "\n").replace ("\r", "\n"), "\n", {});
        return lines;
    }

    // Answers where each line's glyphs end.
    juce::Array<int> layOutLines (juce::GlyphArrangement& glyphs, const juce::StringArray& lines,
                                  const juce::Font& font, float lineAdvance)
    {
        juce::Array<int> lineEnds;
        glyphs.clear();

        for (int i = 0; i < lines.size(); ++i)
        {
            glyphs.addLineOfText (font, lines[i], 0.0f, font.getAscent() + (float) i * lineAdvance);
            lineEnds.add (glyphs.getNumGlyphs());
        }

        return lineEnds;
    }

    // From the first glyph's left edge to the right edge of the last one that is not white space.
    float lineWidth (juce::GlyphArrangement& glyphs, int start, int end)
    {
        if (start >= end)
            return 0.0f;

        const float left = glyphs.getGlyph (start).getLeft();

        for (int i = end; --i >= start;)
            if (! glyphs.getGlyph (i).isWhitespace())
                return glyphs.getGlyph (i).getRight() - left;

        return 0.0f;
    }

    // The text at the largest height, in 5 % steps down from 3550, whose
    // glyphs fit 95 % of the box; false when none down to 8 does.
    bool fitText (juce::GlyphArrangement& glyphs, const juce::StringArray& lines, juce::Font font,
                  float advanceFactor, int w, int h, int alignment)
    {
        for (int candidate = 3550; candidate > 7; candidate = (int) ((float) candidate * 0.95f))
        {
            font.setHeight (juce::jlimit (0.1f, 10000.0f, (float) candidate));
            const float lineAdvance = font.getHeight() * advanceFactor;
            const auto lineEnds = layOutLines (glyphs, lines, font, lineAdvance);

            const auto bounds = glyphs.getBoundingBox (0, -1, false);

            if (! (bounds.getWidth() < 0.95f * (float) w && bounds.getHeight() < 0.95f * (float) h))
                continue;

            // Each line placed by the alignment, then the block moved to the top of the box.
            int start = 0;

            for (const int end : lineEnds)
            {
                const float width = lineWidth (glyphs, start, end);
                const float x = alignment == 0 ? 0.0f : alignment == 2 ? (float) w - width : ((float) w - width) * 0.5f;
                const float left = start < end ? glyphs.getGlyph (start).getLeft() : 0.0f;
                glyphs.moveRangeOfGlyphs (start, end - start, x - left, 0.0f);
                start = end;
            }

            const auto placed = glyphs.getBoundingBox (0, -1, false);
            glyphs.moveRangeOfGlyphs (0, -1, 0.0f, -placed.getY());
            return true;
        }

        return false;
    }

    void drawText (SxImageAlphaByte& mask, const SignatureLayer::Content& content)
    {
        const int w = mask.width, h = mask.height;
        const auto lines = splitLines (content.text);

        if (content.text.isEmpty() || lines.isEmpty())
            return;

        const auto& fonts = SignatureLayer::getInstalledFonts();
        const juce::Font font = juce::isPositiveAndNotGreaterThan (content.currentSelectedFont, fonts.size())
                                  && content.currentSelectedFont >= 1
                                    ? fonts[content.currentSelectedFont - 1] : juce::Font();
        const int alignment = content.alignmentMode >= 0 && content.alignmentMode <= 2 ? content.alignmentMode : 1;
        const float advanceFactor = content.textSpacingMode == 0 ? 0.65f : 1.2f;

        juce::GlyphArrangement glyphs;

        if (! fitText (glyphs, lines, font, advanceFactor, w, h, alignment))
            return;

        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());

        {
            juce::Graphics g (image);
            g.setOpacity (1.0f);
            g.setColour (juce::Colour ((uint8_t) 0, (uint8_t) 255, (uint8_t) 255));
            glyphs.draw (g);
        }

        // The premultiplied grey of the colour: full coverage gives 170.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < h; ++y)
        {
            auto* row = mask.getRow (y);

            for (int x = 0; x < w; ++x)
            {
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y));
                row[x] = p->getAlpha() == 0 ? 0 : (uint8_t) ((p->getRed() + p->getGreen() + p->getBlue()) / 3);
            }
        }
    }
}

SxImageAlphaByte* SignatureLayer::buildSignatureMask (const Content& content, int w, int h)
{
    if (w < 1 || h < 1)
        return nullptr;

    auto* mask = new SxImageAlphaByte (w, h);

    if (! mask->hasPixels())
    {
        mask->release();
        return nullptr;
    }

    if (content.sigStyle != 0)
        stampDrawLists (*mask, content.drawLists);
    else
        drawText (*mask, content);

    return mask;
}
