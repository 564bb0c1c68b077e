#pragma once

#include "ImageRegion.h"
#include <juce_graphics/juce_graphics.h>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxTransform;

// Small geometry helpers in image pixels (y grows downwards).

// Clips the region edge by edge to the bounds, in place; the no-region value
// and the all-zero region become the bounds. Returns the region.
ImageRegion& clipRegionToBounds (ImageRegion& region, const ImageRegion& bounds) noexcept;

float distanceBetween (juce::Point<float> a, juce::Point<float> b) noexcept;
void midpointOf (juce::Point<float>& out, juce::Point<float> a, juce::Point<float> b) noexcept;

// Scales p from the source size to the target size: 1 stretch, 2 fill, 3 fit,
// 4 fit and centre; other modes, and a source with a zero side, leave p as it is.
void fitSizeByMode (juce::Point<float>& p, juce::Point<float> target, juce::Point<float> source, int mode) noexcept;

// Divides the vector by its length; a zero vector stays zero.
void normalizeVec3 (float* v) noexcept;

// Integer segment intersection on the end points truncated to whole numbers.
// False when the segments do not meet or are parallel or collinear.
bool intersectSegments (juce::Line<float> a, juce::Line<float> b, juce::Point<float>& crossing) noexcept;

// One smoothing pass in place: each inner point moves towards the mean of its
// neighbours by the factor, the point before having already moved.
void smoothPolyline (juce::Point<float>* points, int count, float factor) noexcept;
void smoothPolyline (std::vector<juce::Point<float>>& points, float factor) noexcept;
void smoothPolyline (juce::Array<juce::Point<float>>& points, float factor) noexcept;

// The quick preview of a placed picture while it is dragged: the preview is
// cleared, then every pixel inside the placement (centre and size times
// factor, for a preview that many times the picture's size) becomes black with
// alpha round (source value x maxAlpha / 255), the source stretched over the
// placement.
void drawPlacedSilhouette (SxImageRgbaBytes& preview, const SxTransform& placement, float factor,
                           const SxImageAlphaByte& source, int maxAlpha);
