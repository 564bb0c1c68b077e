#pragma once

#include "foundation/ImageRegion.h"
#include "foundation/PackedColor.h"
#include "foundation/ReliefLighting.h"

class SxImageRgbaBytes;
class SxImageAlphaByte;
class GPUImageOutput;

// Whole-image GPU operations run in tiles that the GPU can hold. Each runs on
// the caller's thread, which holds glLock; none takes the lock itself. When
// no GPU context can be had, each leaves its image as it was.

// The image becomes the stroke-direction map of its content (the encoding
// SxImageRgbaBytes::getStrokeDirection reads), fitted into 1000 x 1000 unless
// keepSize is set.
void computeStrokeDirectionMap (SxImageRgbaBytes& image, bool keepSize, float gaussianRadius, float tensorSpread);

// Runs the chain first ... last over the image in tiles and replaces the
// image's pixels by the last node's output.
void runFilterChainTiled (SxImageRgbaBytes& image, GPUImageOutput* first, GPUImageOutput* last, int tileLimit, float overlap);

void smoothBilateralTiled (SxImageRgbaBytes& image, int passes, float radius, float rangeSigma, float blurMultiplier);
// The same with a smaller filter window of windowTaps a side (26 above), for
// an image reduced by 26 / windowTaps: the window keeps its reach over the
// picture at a small part of the cost.
void smoothBilateralTiled (SxImageRgbaBytes& image, int passes, float radius, float rangeSigma, float blurMultiplier,
                           int windowTaps);

// Blends the texture over the image with the overlay mode, stretched to the image's extent.
void overlayTextureTiled (SxImageRgbaBytes& image, SxImageRgbaBytes& texture, float strength);

// Lights the image by the relief of the height map. A height map of the
// image's size is read pixel for pixel; any other is a grain repeated at the
// texture scale. Worked on the CPU (lightByRelief), rows over threads.
void applyPaperLighting (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float textureScale,
                         float azimuth, float elevation, float depth, float lightAdjuster, float shadowAdjuster);

// applyPaperLighting of an image of one colour, which the image need not
// hold: the lighting writes every pixel, reading the colour from a one-pixel
// texture instead of the picture's own pixels.
void applyPaperLightingOverColour (SxImageRgbaBytes& image, PackedColor colour, const SxImageAlphaByte& heightMap,
                                   float textureScale, float azimuth, float elevation, float depth,
                                   float lightAdjuster, float shadowAdjuster);

// applyPaperLighting with the light from azimuth -45 and elevation 55.
void applyPaperLightingDefaultLight (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float textureScale,
                                     float depth, float lightAdjuster, float shadowAdjuster);

// The arithmetic of the jobs, open to tests.
namespace tiledjobs
{
    struct TileGrid
    {
        int width = 0, height = 0, tileSide = 0, columns = 0, rows = 0;

        TileGrid (int imageWidth, int imageHeight, int side);
        int count() const noexcept { return columns * rows; }
        ImageRegion ownPart (int column, int row) const noexcept;
        ImageRegion outerPart (int column, int row, int overlap) const noexcept;
    };

    // The maximum texture size the jobs size their tiles by.
    int textureLimit();
    // Tests only: tiles as if the GPU's limit were this (0: the real limit).
    void setTextureLimitForTesting (int limit);

    // The size a stroke-direction map is fitted to (1000 on the longer side).
    void fittedDirectionMapSize (int width, int height, int& fittedWidth, int& fittedHeight);

    struct TensorBlurSettings { float spread; int passes; };
    TensorBlurSettings tensorBlurSettings (float tensorSpread);

    // The light of applyPaperLighting on an image of that size.
    ReliefLight reliefLight (int imageWidth, int imageHeight, float azimuth, float elevation, float depth,
                             float lightAdjuster, float shadowAdjuster);

    // The texture region that matches a tile's own part, at least one pixel wide and high.
    ImageRegion overlayTextureRegion (const ImageRegion& ownPart, int column, int row, int tileSide,
                                      int imageWidth, int imageHeight, int textureWidth, int textureHeight);
}
