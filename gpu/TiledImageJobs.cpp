/*
 * Runs GPU filters over pictures larger than a texture may be, and lights paper from a height map.
 * A TileGrid splits the picture into own parts that meet without overlapping; filters that look at
 * neighbouring pixels get a wider outer part, and only the own part is written back into the
 * image. The stroke-direction map and the bilateral smoothing share the per-tile upload, render
 * and read-back, while the texture overlay uploads straight from the image's rows. Jobs work in
 * place and need a usable GL context, without which they leave the picture unfiltered.
 */
#include "TiledImageJobs.h"
#include "GLHeaders.h"
#include "GPUImageBlurTensors.h"
#include "GPUImageGaussianBlur.h"
#include "GPUImageGetTensors.h"
#include "GPUImageGetTensorsAngle.h"
#include "GPUImageOpenGLESContext.h"
#include "GPUImageOverlay.h"
#include "GPUImageRawDataInput.h"
#include "GPUImageSinglePassBilateralFilter.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/ReliefLighting.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace tiledjobs
{
    namespace
    {
        // Zero means no override, so the context's own limit applies.
        std::atomic<int> textureLimitOverride { 0 };
    }

    // A side below 1 is raised to 1, which keeps the divisions for the columns and rows valid.
    TileGrid::TileGrid (int imageWidth, int imageHeight, int side)
        : width (imageWidth), height (imageHeight), tileSide (std::max (side, 1))
    {
        if (width > 0 && height > 0)
        {
            // Rounded up so that a partial tile counts: 2500 pixels with side 1000 give 3 columns.
            columns = (int) std::ceil ((float) width / (float) tileSide);
            rows = (int) std::ceil ((float) height / (float) tileSide);
        }
    }

    // Edges are inclusive, hence the - 1. With side 1000 and width 2500, column 0 covers 0 to 999
    // and column 2 covers 2000 to 2499, so each pixel belongs to exactly one tile.
    ImageRegion TileGrid::ownPart (int i, int j) const noexcept
    {
        return ImageRegion::of ((float) (i * tileSide), (float) (j * tileSide),
                                (float) std::min (i * tileSide + tileSide - 1, width - 1),
                                (float) std::min (j * tileSide + tileSide - 1, height - 1));
    }

    // The own part widened by v pixels on each side but cut off at the picture's border. With side
    // 1000, v = 28 and a width of 2500, column 1 spans 972 to 2027, while column 0 still starts at
    // 0.
    ImageRegion TileGrid::outerPart (int i, int j, int v) const noexcept
    {
        auto limit = [] (int value, int size) { return (float) std::min (std::max (value, 0), size - 1); };
        return ImageRegion::of (limit (i * tileSide - v, width), limit (j * tileSide - v, height),
                                limit (i * tileSide + tileSide - 1 + v, width), limit (j * tileSide + tileSide - 1 + v, height));
    }

    int textureLimit()
    {
        const int overridden = textureLimitOverride.load();
        return overridden > 0 ? overridden : GPUImageOpenGLESContext::maxTextureSize();
    }

    // Zero or a negative limit removes the override.
    void setTextureLimitForTesting (int limit)
    {
        textureLimitOverride = std::max (limit, 0);
    }

    // Scales the larger side to 1000 and the other in proportion, rounding down: 2000 x 1500
    // becomes 1000 x 750. Smaller pictures are enlarged in the same way. A size without pixels
    // comes back unchanged.
    void fittedDirectionMapSize (int w, int h, int& fw, int& fh)
    {
        fw = w;
        fh = h;

        if (w <= 0 || h <= 0)
            return;

        // Height in thousandths of the width; 64 bits keep h * 1000 from overflowing.
        const int64_t tall = (int64_t) h * 1000 / w;

        // A side that would round to nothing keeps one pixel, so the map always has pixels.
        if (tall <= 1000)
        {
            fw = 1000;
            fh = (int) std::max<int64_t> (tall, 1);
        }
        else
        {
            fw = (int) std::max<int64_t> ((int64_t) w * 1000 / h, 1);
            fh = 1000;
        }
    }

    // Up to 12 a single pass widens its taps, reaching a spread of 1.5. Beyond that passes are
    // added: 13 gives spread 0.65 in 2 passes, 20 gives spread 1 in 3 passes.
    TensorBlurSettings tensorBlurSettings (float s)
    {
        if (s <= 12.0f)
            return { s * 0.125f, 1 };

        return { s / 20.0f, (int) (s / 10.0f + 1.0f) };
    }

    // Maps a tile to the part of the texture that covers it when the texture is stretched over the
    // whole image. For an image 2500 wide, side 2000 and a texture 500 wide, tile 0 takes columns
    // 0 to 399 and tile 1 takes 400 to 499.
    ImageRegion overlayTextureRegion (const ImageRegion& own, int i, int j, int tileSide,
                                      int imageWidth, int imageHeight, int textureWidth, int textureHeight)
    {
        const float w = (float) imageWidth, h = (float) imageHeight;
        const float tw = (float) textureWidth, th = (float) textureHeight;
        auto limit = [] (float value, float size) { return std::trunc (std::min (std::max (value, 0.0f), size - 1.0f)); };

        ImageRegion region;
        region.left = limit ((float) (i * tileSide) / w * tw, tw);
        region.top = limit ((float) (j * tileSide) / h * th, th);
        // The inclusive edge becomes exclusive for the scaling and inclusive again afterwards;
        // otherwise the last texture pixels of a tile would be lost when the texture is larger
        // than the image.
        region.right = limit ((own.right + 1.0f) / w * tw - 1.0f, tw);
        region.bottom = limit ((own.bottom + 1.0f) / h * th - 1.0f, th);

        // A narrow tile over a small texture could map to no texture pixel at
        // all; it takes the one its left and top edges fall in.
        region.right = std::max (region.right, region.left);
        // Example: tile 5 of side 100 in an image 4000 high over a texture 10 high has top 1.25,
        // cut to 1, and bottom 0.5, cut to 0; the bottom is raised to 1.
        region.bottom = std::max (region.bottom, region.top);
        return region;
    }
}

using namespace tiledjobs;

namespace
{
    // Both edges belong to the region, hence the + 1.
    int regionWidth (const ImageRegion& r) { return (int) r.right - (int) r.left + 1; }
    int regionHeight (const ImageRegion& r) { return (int) r.bottom - (int) r.top + 1; }

    // Copies a rectangle of 4-byte pixels; both rectangles lie inside their images.
    void copyPixels (const uint8_t* source, int sourceWidth, int sx, int sy,
                     uint8_t* target, int targetWidth, int tx, int ty, int w, int h)
    {
        // Offsets are computed in size_t, as byte positions in a large picture can exceed an int.
        for (int r = 0; r < h; ++r)
            std::memcpy (target + ((size_t) (ty + r) * (size_t) targetWidth + (size_t) tx) * 4,
                         source + ((size_t) (sy + r) * (size_t) sourceWidth + (size_t) sx) * 4,
                         (size_t) w * 4);
    }

    // The result may have no pixels, so callers test hasPixels before using it.
    std::unique_ptr<SxImageRgbaBytes> cutRegion (const SxImageRgbaBytes& source, const ImageRegion& region)
    {
        auto tile = std::make_unique<SxImageRgbaBytes> (regionWidth (region), regionHeight (region));

        if (tile->hasPixels())
            tile->copyRegionRows (source, region, { 0.0f, 0.0f });

        return tile;
    }

    // One tile through a chain: upload, render, write back the own part.
    void runChainOnTile (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, bool cutTile,
                         const ImageRegion& own, const ImageRegion& outer,
                         GPUImageOutput* first, GPUImageOutput* last)
    {
        std::unique_ptr<SxImageRgbaBytes> tile;

        if (cutTile)
        {
            tile = cutRegion (source, outer);

            if (! tile->hasPixels())
                return;
        }

        const SxImageRgbaBytes& uploaded = cutTile ? *tile : source;
        // Sizes are copied out now because uploaded refers to the tile that is freed right after
        // the upload.
        const int tileWidth = uploaded.width, tileHeight = uploaded.height;

        auto input = std::make_unique<GPUImageRawDataInput>();
        input->uploadBytes (uploaded.pixels, { (float) tileWidth, (float) tileHeight });
        tile.reset();

        input->addTarget (first);
        input->processData();

        int rowLength = 0;
        const uint8_t* output = last->readPixels (rowLength);

        // The output must have the tile's width, or the crop offsets would not fit it; otherwise
        // the own part keeps its old pixels. An own part starting at 1000 in an outer part
        // starting at 972 is read from column 28.
        if (output != nullptr && rowLength == tileWidth * 4)
            copyPixels (output, tileWidth, (int) (own.left - outer.left), (int) (own.top - outer.top),
                        image.pixels, image.width, (int) own.left, (int) own.top,
                        regionWidth (own), regionHeight (own));

        // Must follow the copy, which still reads from output.
        last->releasePixels();
        input->releaseGpuResources();
    }

    void releaseAndDelete (GPUImageOutput* node)
    {
        if (node != nullptr)
        {
            node->releaseGpuResources();
            delete node;
        }
    }
}

// The nodes from first to last must already be linked and set up. They are reused for each tile
// and stay the caller's to release. The overlap is in image pixels and loses its fraction.
void runFilterChainTiled (SxImageRgbaBytes& image, GPUImageOutput* first, GPUImageOutput* last, int tileLimit, float overlap)
{
    if (! image.hasPixels() || first == nullptr || last == nullptr || ! GPUImageOpenGLESContext::useContext())
        return;

    // Staying under the texture limit leaves some room for the overlap added around a tile: a
    // limit of 1024 gives a side of 972, one of 4096 gives 2000 unless tileLimit is smaller.
    const int side = std::min (tileLimit, (int) std::min (2000.0, 0.95 * textureLimit()));
    const TileGrid grid (image.width, image.height, side);
    const int v = overlap > 0.0f ? (int) overlap : 0;
    const bool tiled = grid.count() > 1;

    // Neighbourhoods of later tiles must see the picture as it was.
    std::unique_ptr<SxImageRgbaBytes> copy;
    // A single tile reads the whole picture before anything is written back, so it needs no copy.
    if (tiled)
        copy.reset (image.clone());

    const SxImageRgbaBytes& source = tiled ? *copy : image;

    for (int i = 0; i < grid.columns; ++i)
        for (int j = 0; j < grid.rows; ++j)
        {
            const auto own = grid.ownPart (i, j);
            const auto outer = v > 0 ? grid.outerPart (i, j, v) : own;
            runChainOnTile (image, source, tiled, own, outer, first, last);
        }
}

// Replaces the image with its direction map, which has the fitted size unless keepSize is set. The
// context is tested before the resize, so without one even the size stays as it was.
void computeStrokeDirectionMap (SxImageRgbaBytes& image, bool keepSize, float gaussianRadius, float tensorSpread)
{
    if (! GPUImageOpenGLESContext::useContext())
        return;

    if (! keepSize && image.width > 0 && image.height > 0)
    {
        int w = 0, h = 0;
        fittedDirectionMapSize (image.width, image.height, w, h);
        image.resize (w, h, 1);
    }

    if (! image.hasPixels())
        return;

    // Measured after the resize, because the overlap below must be in pixels of the picture that
    // is actually filtered.
    const float larger = (float) std::max (image.width, image.height);
    const auto settings = tensorBlurSettings (tensorSpread);

    // All early returns lie above this point, so the nodes created from here on always reach their
    // release at the end.
    auto* blur = new GPUImageGaussianBlur();
    blur->setup (2, gaussianRadius);

    auto* tensors = new GPUImageGetTensors();
    tensors->useProgramCache = true;
    auto* tensorBlur = new GPUImageBlurTensors();
    tensorBlur->useProgramCache = true;
    auto* angle = new GPUImageGetTensorsAngle();

    tensors->initialize();
    tensorBlur->initialize();
    tensorBlur->setBlurSpread (settings.spread);
    tensorBlur->setPasses (settings.passes);
    angle->initialize();

    // The tensor passes read their inputs at texel centres only (the blur
    // blends its taps itself, after decoding): nearest sampling fetches the
    // same values for less work on a CPU-rendered GPU.
    tensors->useNearestSampling();
    tensorBlur->useNearestSampling();

    blur->addTarget (tensors);
    tensors->addTarget (tensorBlur);
    tensorBlur->addTarget (angle);

    // The overlap grows with the blur and the picture: spread 12 on a larger side of 1000 gives 29
    // * 1000 / 1024, or 28 whole pixels.
    runFilterChainTiled (image, blur, angle, 2000, (2.0f * tensorSpread + 5.0f) * larger / 1024.0f);

    releaseAndDelete (angle);
    releaseAndDelete (tensorBlur);
    releaseAndDelete (tensors);
    releaseAndDelete (blur);
}

void smoothBilateralTiled (SxImageRgbaBytes& image, int passes, float radius, float rangeSigma, float blurMultiplier)
{
    smoothBilateralTiled (image, passes, radius, rangeSigma, blurMultiplier, GPUImageSinglePassBilateralFilter::fullWindowTaps);
}

void smoothBilateralTiled (SxImageRgbaBytes& image, int passes, float radius, float rangeSigma, float blurMultiplier,
                           int windowTaps)
{
    if (! image.hasPixels() || ! GPUImageOpenGLESContext::useContext())
        return;

    const TileGrid grid (image.width, image.height, (int) std::min (1000.0, (double) textureLimit()));
    // Taken from the unscaled radius, so a multiplier below 1 shrinks the filter's radius but not
    // the overlap.
    const int v = std::max ((int) (2.0f * radius), 0);
    // Needed even for one tile here, since tiles are always cut from the copy while results go
    // into the image.
    std::unique_ptr<SxImageRgbaBytes> copy (image.clone());

    for (int i = 0; i < grid.columns; ++i)
        for (int j = 0; j < grid.rows; ++j)
        {
            auto* filter = new GPUImageSinglePassBilateralFilter();
            filter->windowTaps = windowTaps;
            filter->initialize();
            // A multiplier below 1 shrinks the radius, one above 1 goes to the filter as it is:
            // radius 8 with 0.5 becomes radius 4 and multiplier 1, with 2 it stays radius 8 and
            // multiplier 2.
            filter->setRadius (blurMultiplier < 1.0f ? radius * blurMultiplier : radius);
            filter->setRangeSigma (rangeSigma);
            filter->setBlurMultiply (std::max (blurMultiplier, 1.0f));
            filter->passes = passes;

            // The filter is a chain of one node, hence both first and last.
            runChainOnTile (image, *copy, true, grid.ownPart (i, j), grid.outerPart (i, j, v), filter, filter);
            releaseAndDelete (filter);
        }
}

void overlayTextureTiled (SxImageRgbaBytes& image, SxImageRgbaBytes& texture, float strength)
{
    if (! image.hasPixels() || ! texture.hasPixels() || ! GPUImageOpenGLESContext::useContext())
        return;

    const TileGrid grid (image.width, image.height, (int) std::min (2000.0, (double) textureLimit()));

    // Each tile is uploaded from the image's rows and read back into them:
    // a tile only ever reads its own pixels.
    auto overlayOnto = [&] (const ImageRegion& part, SxImageRgbaBytes& blended)
    {
        auto* input = new GPUImageRawDataInput();
        // Lets GL step over the rest of each image row, so a part narrower than the image uploads
        // without being cut out first.
        glPixelStorei (GL_UNPACK_ROW_LENGTH, image.width);
        input->uploadBytes (image.pixels + ((size_t) part.top * (size_t) image.width + (size_t) part.left) * 4,
                            { (float) regionWidth (part), (float) regionHeight (part) });
        // The row length is global GL state; left set, it would skew later uploads of other
        // widths.
        glPixelStorei (GL_UNPACK_ROW_LENGTH, 0);

        auto* overlay = new GPUImageOverlay();
        overlay->useProgramCache = true;
        overlay->initialize();
        overlay->setSourceImage (&blended);
        overlay->setStrength (strength);

        input->addTarget (overlay);
        input->processData();
        // The blended texture may be a tile that dies at the end of the caller's loop step, so the
        // filter must not keep its address.
        overlay->setSourceImage (nullptr);
        overlay->readPixelsIntoRegion (image, (int) part.left, (int) part.top);

        releaseAndDelete (input);
        releaseAndDelete (overlay);
    };

    if (grid.count() == 1)
    {
        // One tile covers the whole image, so the texture is used whole and needs no cutting.
        overlayOnto (grid.ownPart (0, 0), texture);
        return;
    }

    for (int i = 0; i < grid.columns; ++i)
        for (int j = 0; j < grid.rows; ++j)
        {
            const auto own = grid.ownPart (i, j);
            const auto region = overlayTextureRegion (own, i, j, grid.tileSide, image.width, image.height,
                                                      texture.width, texture.height);
            auto textureTile = cutRegion (texture, region);

            // Without a texture part this tile stays unblended and the others go on.
            if (! textureTile->hasPixels())
                continue;

            overlayOnto (own, *textureTile);
        }
}

namespace tiledjobs
{
    ReliefLight reliefLight (int imageWidth, int imageHeight, float azimuth, float elevation, float depth,
                             float lightAdjuster, float shadowAdjuster)
    {
        const float larger = (float) std::max (imageWidth, imageHeight);
        // Larger pictures and depths raise k, which lowers normalizedHeight: a larger side of 1024
        // with depth 1 gives k = 0.4 and a height of 25.
        const float k = (larger / 1024.0f + 1.0f) * 0.5f * depth * 0.4f;

        ReliefLight light;
        // The floor of 0.001 prevents a division by zero at depth 0 and caps the height at 10000.
        light.normalizedHeight = 2550.0f / std::max (k, 0.001f) / 255.0f;
        light.lightAdjuster = lightAdjuster;
        light.shadowAdjuster = shadowAdjuster;

        // Azimuth is in degrees, turned back a quarter: 90 points along positive x, 0 along
        // negative y.
        const double a = (azimuth - 90.0) / 360.0 * 2.0 * juce::MathConstants<double>::pi;
        const double e = elevation / 360.0 * juce::MathConstants<double>::pi * 0.5;
        light.direction[0] = (float) (std::cos (a) * std::cos (e));
        light.direction[1] = (float) (std::sin (a) * std::cos (e));
        light.direction[2] = (float) std::sin (e);
        normalizeVec3 (light.direction);
        return light;
    }
}

// The picture is the image's own pixels, or one colour when colour is set.
// The lighting needs no GPU, yet it stays with the GPU jobs: without a
// context every job, this one too, leaves the picture as it was.
static void lightPaper (SxImageRgbaBytes& image, const PackedColor* colour, const SxImageAlphaByte& heightMap,
                        float textureScale, float azimuth, float elevation, float depth,
                        float lightAdjuster, float shadowAdjuster)
{
    if (! image.hasPixels())
        return;

    if (! heightMap.hasPixels() || ! GPUImageOpenGLESContext::useContext())
    {
        // Unlit, the picture is left as it is: the colour, when it was not laid yet.
        if (colour != nullptr)
            image.fill (*colour);

        return;
    }

    // A null colour makes the lighting read the image's own pixels.
    lightByRelief (image, colour, heightMap, textureScale,
                   reliefLight (image.width, image.height, azimuth, elevation, depth, lightAdjuster, shadowAdjuster));
}

void applyPaperLighting (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float textureScale,
                         float azimuth, float elevation, float depth, float lightAdjuster, float shadowAdjuster)
{
    lightPaper (image, nullptr, heightMap, textureScale, azimuth, elevation, depth, lightAdjuster, shadowAdjuster);
}

void applyPaperLightingOverColour (SxImageRgbaBytes& image, PackedColor colour, const SxImageAlphaByte& heightMap,
                                   float textureScale, float azimuth, float elevation, float depth,
                                   float lightAdjuster, float shadowAdjuster)
{
    // The address of the by-value parameter is enough, as it is used only during this call.
    lightPaper (image, &colour, heightMap, textureScale, azimuth, elevation, depth, lightAdjuster, shadowAdjuster);
}

void applyPaperLightingDefaultLight (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float textureScale,
                                     float depth, float lightAdjuster, float shadowAdjuster)
{
    // Azimuth -45 turns to -135 degrees, so the light's x and y are equal and both negative.
    applyPaperLighting (image, heightMap, textureScale, -45.0f, 55.0f, depth, lightAdjuster, shadowAdjuster);
}
