#pragma once

#include <juce_graphics/juce_graphics.h>
#include <functional>
#include <map>

// The interface's icon set: each glyph is an outline in a 24 x 24 grid, drawn
// with one stroke weight so every icon reads as one family at any size.
namespace uiimages
{
    class GlyphBuilder
    {
    public:
        explicit GlyphBuilder (float strokeWidth = 1.7f) : weight (strokeWidth) {}

        void line (float x1, float y1, float x2, float y2);
        void polyline (std::initializer_list<juce::Point<float>> points, bool closed = false);
        void rect (float x, float y, float w, float h, float corner = 1.5f);
        void fillRect (float x, float y, float w, float h, float corner = 0.0f);
        void circle (float cx, float cy, float r);
        void fillCircle (float cx, float cy, float r);
        void ellipse (float cx, float cy, float rx, float ry);
        // Angles in degrees, clockwise from twelve o'clock.
        void arc (float cx, float cy, float r, float fromDegrees, float toDegrees);
        // A filled arrow head whose tip is at (x, y), pointing along the angle (degrees, clockwise from up).
        void arrowHead (float x, float y, float degrees, float size = 3.6f);
        void stroke (const juce::Path& p);
        void fill (const juce::Path& p);
        void setWeight (float w) { weight = w; }
        // Moves every shape drawn so far: mirrored and turned glyphs reuse their originals.
        void transformAll (const juce::AffineTransform& t) { for (auto& p : pieces) p.applyTransform (t); }

        // Each stroke or shape is its own path: filled one by one, so the
        // windings of overlapping outlines never cancel each other.
        std::vector<juce::Path> pieces;

    private:
        float weight;
    };

    using GlyphDrawer = std::function<void (GlyphBuilder&)>;

    // Every glyph by id; the two files of glyphs each add their share.
    const std::map<juce::String, GlyphDrawer>& glyphTable();
    void addToolGlyphs (std::map<juce::String, GlyphDrawer>& table);
    void addObjectGlyphs (std::map<juce::String, GlyphDrawer>& table);

    // The shapes of a glyph ("brush"), or of the main glyph of a composite
    // ("brush+add": the badge is drawn apart); empty for an unknown id.
    std::vector<juce::Path> glyphPieces (const juce::String& id);
}
