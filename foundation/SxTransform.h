#pragma once

#include "ImageRegion.h"
#include <juce_graphics/juce_graphics.h>
#include <optional>

class SxImageAlphaByte;

// A rotated, scaled rectangle over the picture: centre, size (`scale`) and
// orientation, with its four corners and the values that map picture points
// into its unit square and back. Every change of centre, size or orientation
// is followed by updateCorners before corners, handles or mappings are used.
// A rectangle of zero or non-finite size (or non-finite centre or angle) is
// empty: it covers nothing and has no bounds.
class SxTransform
{
public:
    SxTransform() = default;
    virtual ~SxTransform() = default;

    // Corners c0..c3: at orientation 0 top-left, bottom-left, top-right, bottom-right.
    virtual void updateCorners();
    // fitSizeByMode applied to the centre, then to the size.
    virtual void fitToSize (juce::Point<float> targetSize, juce::Point<float> sourceSize, int mode);

    bool isEmpty() const noexcept;

    // Picture point to unit-square coordinates (u from c0 towards c2, v from c0 towards c1), and back.
    void inverseMapPoint (float& x, float& y) const noexcept;
    void mapUnitPoint (float& u, float& v) const noexcept;

    // 0..3 the corners; 4 the midpoint of c0 and c2 (top at orientation 0),
    // 5 of c1 and c3 (bottom), 6 of c0 and c1 (left), 7 of c2 and c3 (right).
    juce::Point<float> getHandlePosition (int handle) const noexcept;

    // Moves edge handle 4..7 to the point, changing only that dimension, never
    // below the minimum size. Without the modifier the opposite edge stays;
    // with it the rectangle grows or shrinks about its centre. Corners are not
    // recomputed: the caller calls updateCorners.
    void dragHandle (int handle, juce::Point<float> point, bool modifier, juce::Point<float> minimumSize);
    // The placement tools' form: symmetric (or keep-centre) is the modifier.
    static void dragHandle (SxTransform& placement, int handle, juce::Point<float> point, bool symmetric,
                            bool keepCentre, float minimumWidth, float minimumHeight);

    // 1 inside, 0 outside; with feathering falling linearly to 0 over one pixel outside each edge.
    float getCoverage (bool feather, juce::Point<float> point) const noexcept;
    bool containsPoint (juce::Point<float> point) const noexcept;
    // Whether a corner lies in the region or an edge crosses it (a region
    // wholly inside the rectangle does not count); for rubber-band selection.
    bool intersectsRegion (const ImageRegion& region) const noexcept;

    // Draws the source mask through the rectangle into the destination as a
    // union of masks (d + value x (255 - d) / 255), inside the optional clip.
    void warpAlphaImage (SxImageAlphaByte& destination, const SxImageAlphaByte& source,
                         const std::optional<ImageRegion>& clip, bool feather, bool bilinear, float opacity);

    juce::Point<float> center { 0.0f, 0.0f };
    double orientation = 0.0;
    juce::Point<float> scale { 100.0f, 100.0f };
    juce::Point<float> corners[4] {};
    float projectiveCoefficients[3] {};
    juce::Point<float> origin;
    float inverseEdgeLength = 0.0f;
    juce::Point<float> edgeDirection;
    float inverseEdgeCross = 0.0f;

private:
    void inverseMap (juce::Point<float> p, float& u, float& v) const noexcept;
};

// Whole-number bounds of the corners (right and bottom inclusive); the
// no-region value for an empty transform.
ImageRegion getTransformBounds (const SxTransform& transform) noexcept;
