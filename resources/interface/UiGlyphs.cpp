/*
 * Turns simple drawing calls into a list of closed outlines that a caller can fill one after
 * another. The shape methods build a path and hand it to stroke, which converts it to an outline
 * at the current weight, or to fill, which keeps it as it is. As the weight is applied at that
 * moment, setWeight affects later strokes and not earlier ones. glyphPieces finds a drawer by id
 * in a shared table, runs it on a fresh builder and returns what it collected.
 */
#include "UiGlyphs.h"

namespace uiimages
{
    namespace
    {
        // Zero degrees points up and angles grow clockwise, since y grows downwards: 90 degrees
        // gives (cx + r, cy).
        juce::Point<float> onCircle (float cx, float cy, float r, float degrees)
        {
            const float a = juce::degreesToRadians (degrees);
            return { cx + r * std::sin (a), cy - r * std::cos (a) };
        }
    }

    void GlyphBuilder::stroke (const juce::Path& p)
    {
        juce::Path out;
        juce::PathStrokeType (weight, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (out, p);
        pieces.push_back (out);
    }

    void GlyphBuilder::fill (const juce::Path& p) { pieces.push_back (p); }

    void GlyphBuilder::line (float x1, float y1, float x2, float y2)
    {
        juce::Path p;
        p.startNewSubPath (x1, y1);
        p.lineTo (x2, y2);
        stroke (p);
    }

    void GlyphBuilder::polyline (std::initializer_list<juce::Point<float>> points, bool closed)
    {
        juce::Path p;
        bool first = true;
        for (auto& pt : points)
        {
            // The first point opens the path and later ones extend it; an empty list leaves it
            // empty.
            if (first) p.startNewSubPath (pt);
            else p.lineTo (pt);
            first = false;
        }
        if (closed)
            p.closeSubPath();
        stroke (p);
    }

    void GlyphBuilder::rect (float x, float y, float w, float h, float corner)
    {
        juce::Path p;
        p.addRoundedRectangle (x, y, w, h, corner);
        stroke (p);
    }

    void GlyphBuilder::fillRect (float x, float y, float w, float h, float corner)
    {
        juce::Path p;
        p.addRoundedRectangle (x, y, w, h, corner);
        fill (p);
    }

    void GlyphBuilder::circle (float cx, float cy, float r)
    {
        juce::Path p;
        p.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
        stroke (p);
    }

    void GlyphBuilder::fillCircle (float cx, float cy, float r)
    {
        juce::Path p;
        p.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
        fill (p);
    }

    void GlyphBuilder::ellipse (float cx, float cy, float rx, float ry)
    {
        juce::Path p;
        p.addEllipse (cx - rx, cy - ry, 2 * rx, 2 * ry);
        stroke (p);
    }

    void GlyphBuilder::arc (float cx, float cy, float r, float fromDegrees, float toDegrees)
    {
        juce::Path p;
        // The last argument starts a new subpath at the arc's first point, so no line leads to it
        // from elsewhere.
        p.addCentredArc (cx, cy, r, r, 0.0f, juce::degreesToRadians (fromDegrees), juce::degreesToRadians (toDegrees), true);
        stroke (p);
    }

    void GlyphBuilder::arrowHead (float x, float y, float degrees, float size)
    {
        const juce::Point<float> tip (x, y);
        // size is the length from tip to base, and 0.62 of it is half the base. A head of 3.6
        // pointing up at (12, 4) has its base at y = 7.6, from about x = 9.77 to 14.23.
        const auto back = onCircle (x, y, size, degrees + 180.0f);
        const auto left = onCircle (back.x, back.y, size * 0.62f, degrees - 90.0f);
        const auto right = onCircle (back.x, back.y, size * 0.62f, degrees + 90.0f);
        juce::Path p;
        p.addTriangle (tip, left, right);
        fill (p);
        // Round the head's corners with a thin stroke of its own outline.
        juce::Path rounded;
        juce::PathStrokeType (weight * 0.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (rounded, p);
        // Already an outline, so it is added directly; stroke would outline it a second time.
        pieces.push_back (rounded);
    }

    const std::map<juce::String, GlyphDrawer>& glyphTable()
    {
        // Built on the first call and shared by later ones; C++ makes this safe when threads race
        // to be first.
        static const std::map<juce::String, GlyphDrawer> table = []
        {
            std::map<juce::String, GlyphDrawer> t;
            addToolGlyphs (t);
            addObjectGlyphs (t);
            return t;
        }();
        return table;
    }

    std::vector<juce::Path> glyphPieces (const juce::String& id)
    {
        // "brush+add" becomes "brush", and an id without a plus stays whole.
        const auto main = id.upToFirstOccurrenceOf ("+", false, false);
        auto& table = glyphTable();
        auto it = table.find (main);
        if (it == table.end())
            return {};

        GlyphBuilder b;
        it->second (b);
        return b.pieces;
    }
}
