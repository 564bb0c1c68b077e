// The signature drawn as charcoal strokes: a jittered grid of sprites over the
// whole picture, each as opaque as the signature's coverage under it and
// turned along its contours, lit by a paper grain and laid over the input.
#include "layers/signature/SignatureLayer.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "foundation/FloatToInt.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/TensorField.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "foundation/PlacementGeometry.h"
#include "gpu/SpriteSheet.h"
#include "gpu/TiledImageJobs.h"
#include "foundation/CImgLibrary.h"
#include <cmath>

using namespace drawingsteps;

namespace
{
    // The weights sum to 1, so white gives 1 and a grey of level 51 gives 51 / 255 = 0.2. Pure
    // green gives the root of 0.691, about 0.83. The limit absorbs rounding at the top.
    float brightnessOf (PackedColor c) noexcept
    {
        const float r = packed::red (c), g = packed::green (c), b = packed::blue (c);
        return juce::jlimit (0.0f, 1.0f, std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) / 255.0f);
    }

    // Limits the position while it is still a float, so a far outlier cannot overflow the cast.
    // With size 100, -3 gives 0, 41.8 gives 41 and 250 gives 99.
    int lookupIndex (float position, int size) noexcept
    {
        return position < 0.0f ? 0 : (int) juce::jmin ((float) (size - 1), position);
    }

    // Null when the atlas cannot be loaded or holds no frames; drawStrokes then draws nothing.
    // atlasScale and description are filled by the two lookups and must reach the sheet together
    // with the picture.
    std::unique_ptr<SpriteSheet> loadSignatureAtlas (const LayerRenderContext& context)
    {
        float atlasScale = 1.0f;
        juce::String description;
        const auto category = chalksettings::getStrokeAtlasCategory (context, atlasScale);
        auto* atlas = chalksettings::loadStrokeAtlas (category, "charcoal_brushes", "Charcoal_brushes_atlas", description);

        if (atlas == nullptr)
            return nullptr;

        auto sheet = std::make_unique<SpriteSheet>();
        sheet->loadSpriteSheet (atlas, description, atlasScale);
        return sheet->getNumFrames() > 0 ? std::move (sheet) : nullptr;
    }
}

// Keeps the strokes in strokeImage, apart from the output, so that getRenderedImage can blend them
// again at another opacity without drawing them anew.
void SignatureLayer::render (LayerRenderContext& context)
{
    Layer::render (context);

    const GLLock::ScopedLockType lock (glLock);
    textChangePending = false;

    // Layer::render has just sized the output to the input, so a missing output here means an
    // empty input or a failed allocation.
    if (outputImage == nullptr || ! outputImage->hasPixels() || ! hasPixels (context.inputImage))
        return releaseImages();

    const auto& input = *context.inputImage;
    outputImage->copyPixelsFrom (input);

    releaseAndClear (strokeImage);
    // The clone gives the strokes the input's size, which getRenderedImage checks before it blends
    // them.
    strokeImage = outputImage->clone();

    // Without a GPU nothing can be drawn: the layer passes the picture below on.
    if (strokeImage == nullptr || ! strokeImage->hasPixels() || ! GPUImageOpenGLESContext::useContext())
        return releaseAndClear (strokeImage);

    // A layer that never had a picture of its own signs in the middle of this one.
    {
        // The check and the default placing share one hold of the lock, so an edit made under it
        // cannot come between them.
        const juce::ScopedLock sl (contentLock);

        if (! placed)
            placeDefault (&input);
    }

    // A local copy: the corrections to centre, angle and scale below leave the layer's own
    // placement as it was.
    auto placement = getPlacement();
    const auto maskSize = getMaskSize (placement, juce::jmax (input.width, input.height));
    OwnedAlpha signature (buildSignatureMask (maskSize.x, maskSize.y));

    releaseAndClear (placementSizeMask);

    // The layer keeps its own copy because the mask itself dies with this call. drawStrokes reads
    // its width without a null test, which holds because it is called only when the mask exists.
    if (signature)
        placementSizeMask = new SxImageAlphaByte (*signature);

    OwnedAlpha coverage (new SxImageAlphaByte (strokeImage->width, strokeImage->height));

    if (signature && coverage)
    {
        // A placement that is not finite stands where the mask was sized: at the default.
        if (! std::isfinite (placement.center.x) || ! std::isfinite (placement.center.y)
             || ! std::isfinite (placement.orientation))
        {
            placement.center = { (float) input.width * 0.5f, (float) input.height * 0.5f };
            placement.orientation = 0.0;
        }

        // The mask was built at its final size, so the scale is set to exactly its pixels. The
        // corners depend on centre, angle and scale and must be updated after the last change to
        // them and before the warp.
        placement.scale = { (float) maskSize.x, (float) maskSize.y };
        placement.updateCorners();
        placement.warpAlphaImage (*coverage, *signature, std::nullopt, false, context.releaseBuffers, 1.0f);
        drawStrokes (context, *coverage);
    }

    // Blended at full strength here; the layer's opacity comes in when getRenderedImage restores
    // the input and blends again.
    outputImage->compositeOver (*strokeImage);
    GPUImageOpenGLESContext::useContext();
}

void SignatureLayer::drawStrokes (const LayerRenderContext& context, const SxImageAlphaByte& coverage)
{
    auto& strokes = *strokeImage;
    const auto& input = *context.inputImage;
    const int Ws = strokes.width, Hs = strokes.height;
    const float s = context.renderScale;

    OwnedRgba colourSource (new SxImageRgbaBytes (input.width, input.height));

    if (! colourSource)
        return;

    // The field comes from the coverage and not from the picture, so edges in the picture below do
    // not turn the strokes.
    const auto tensors = computeDiffusionTensorField (coverage, context.preview, false, 1.75f, 1.0f);
    colourSource->fill (sigColor);

    // Where the base image is transparent the stroke colour becomes transparent too.
    if (hasPixels (context.baseImage))
        colourSource->multiplyAlphaByImageAlpha (*context.baseImage);

    // q converts a position in the strokes image to one in the colour image, which may be smaller
    // than the input after the fitting. With q = 0.5, x = 300 reads colour column 150.
    const float q = context.preview ? 1.0f : fitToWorkingSize (colourSource, input);
    const auto sheet = loadSignatureAtlas (context);

    strokes.copyPixelsFrom (input);
    strokes.fadeAlpha (std::nullopt, 1.0f);

    const float density = brushThickness * 0.6f + 0.8f;
    const float k = juce::jmin (juce::jmax ((float) placementSizeMask->width / (float) Ws, 0.125f), 1.0f);
    // The brush grows with the signature's share of the picture's width, held between 1/8 and 1. A
    // mask 500 wide in a picture 2000 wide gives k = 0.25; with mBrushSize 0.5 and s = 1, B is
    // 0.25 * 37.5 = 9.375 pixels. The test below is written as not greater than zero so that it
    // catches NaN as well.
    const float B = k * (mBrushSize * 25.0f + 25.0f) * s;

    // Nothing to draw with, or a picture too small for one cell: the input stays as it is.
    if (sheet == nullptr || tensors.is_empty() || ! (B > 0.0f))
        return;

    const float F = sheet->getSmallestFittedDimension (B, B);
    // Halves away from zero; the seed stays within the int range.
    const int seed = truncToInt (std::round ((double) strokeSeed));
    setStrokeSeed (seed);

    // Density works on both axes, so the number of strokes grows with its square. For Ws = 1000, F
    // = 12 and brushThickness 0, this is 83.3 * 1.45 * 0.8, cut to 96 columns.
    const int cols = F > 0.0f ? (int) ((float) Ws / F * 1.45f * density) : 0;
    const int rows = F > 0.0f ? (int) ((float) Hs / F * 1.45f * density) : 0;

    if (cols < 1 || rows < 1)
        return;

    SpriteList sprites;
    sprites.reserve ((size_t) (rows + 2) * (size_t) (cols + 2));

    // The first two numbers after seeding. Braced initialisers run left to right, so x takes the
    // first; moving this line would change the whole drawing for a given seed.
    const float paperOffset[2] = { nextStrokeRandom() * (float) Ws, nextStrokeRandom() * (float) Hs };
    const float cw = (float) Ws / (float) cols, ch = (float) Hs / (float) rows;
    const int numFrames = sheet->getNumFrames();
    const int tw = tensors.width(), th = tensors.height();
    const auto& colours = *colourSource;

    // Both loops include their upper bound, so the last row and column sit on the far edges of the
    // picture.
    for (int row = 0; row <= rows; ++row)
    {
        for (int col = 0; col <= cols; ++col)
        {
            const float r1 = nextStrokeRandom();
            const float r2 = nextStrokeRandom();

            // At this strength no sprite could pass the opacity test at the end of the loop, so
            // none is built.
            if (sigColorStrength <= 0.01f)
                continue;

            auto sprite = std::make_unique<Sprite>();
            // The limit keeps a random value that rounds up to numFrames on the last frame.
            const int frame = juce::jmin ((int) (nextStrokeRandom() * (float) numFrames), numFrames - 1);
            const auto fitted = sheet->fitSizeToFrame (frame, B, B);
            const float v = nextStrokeRandom() * 0.2f * strokeVariation;
            sprite->setFrame (*sheet, frame);
            sprite->setSize (fitted.x * (1.0f + v), fitted.y * (1.0f + v));

            // Shifts the centre by up to half of B either way from the grid point. With B = 10, r1
            // = 0.8 and col * cw = 37.6, x is 8 - 5 + 37 = 40. setPosition takes the top left
            // corner, hence the half size taken off.
            const int x = (int) (r1 * B - 0.5f * B + (float) (int) ((float) col * cw));
            const int y = (int) (r2 * B - 0.5f * B + (float) (int) ((float) row * ch));
            sprite->setPosition ((float) x - sprite->size[0] / 2.0f, (float) y - sprite->size[1] / 2.0f);
            sprite->setTextureStrength (nextStrokeRandom() * 0.85f + 0.15f);
            // Two numbers are drawn and dropped. A cell uses seven in all, whether or not its
            // sprite is kept, so leaving these out would shift the look of the cells that follow.
            nextStrokeRandom();
            nextStrokeRandom();

            const auto c = colours.getPixel (lookupIndex (q * (float) x, colours.width),
                                             lookupIndex (q * (float) y, colours.height));
            sprite->setColor (c);
            sprite->setOptions (brightnessOf (c), 0.0f, 0.0f);

            // A jittered centre may lie outside the picture; it then takes coverage and direction
            // from the nearest edge pixel.
            const int wx = x < 0 ? 0 : juce::jmin (Ws - 1, x);
            const int wy = y < 0 ? 0 : juce::jmin (Hs - 1, y);
            sprite->setOpacity (sigColorStrength * (float) coverage.getRow (wy)[wx] / 255.0f);

            // The tensor field may differ in size from the picture: with Ws = 1000 and tw = 250,
            // wx = 500 reads column 125.
            const int tx = juce::jmin (tw - 1, (int) ((float) wx * (float) tw / (float) Ws));
            const int ty = juce::jmin (th - 1, (int) ((float) wy * (float) th / (float) Hs));
            // The tensor's (a, b) already points along the contour, and the
            // atlas's strokes lie along x: turned by that angle they follow the letters.
            sprite->setRotation (std::atan2 (tensors (tx, ty, 0, 1), tensors (tx, ty, 0, 0)));

            // Cells off the signature have coverage 0 and end here, which keeps the list short.
            if (sprite->opacity > 0.01f && sprite->size[0] >= 1.0f && sprite->size[1] >= 1.0f)
                sprites.push_back (std::move (sprite));
        }
    }

    const int n = (int) sprites.size();

    // Shuffles the sprites, as grid order would let later rows and columns always overlap earlier
    // ones. With no sprites the loop does not run.
    for (int i = 0; i < n; ++i)
        std::swap (sprites[(size_t) i], sprites[(size_t) juce::jmin ((int) (nextStrokeRandom() * (float) n), n - 1)]);

    OwnedAlpha paper (chalksettings::copyPaperGrain (textureSize != 0 ? "SketchPaper_t" : "Charcoal_Uneven_t"));

    if (sheet->atlas != nullptr)
        drawSprites (strokes, drawsAboveWorkingSize (context), *sheet, sprites, paperOffset, paper.get(), colours, s * 0.25f, 0.0f, 1.0f, &strokes);

    // The reference named colours points into this image, so it can go only after the sprites are
    // drawn.
    colourSource.reset();
    restartStrokesAfterRender (seed);
    sprites.clear();

    if (paper)
        applyPaperLightingDefaultLight (strokes, *paper, s * 0.25f, 0.375f, 1.0f, 1.0f);
}

// Draws the strokes only when something they depend on has changed. Otherwise it just rebuilds the
// asked region from the input and the kept strokes, which makes an opacity change cheap.
SxImageRgbaBytes* SignatureLayer::getRenderedImage (LayerRenderContext& context)
{
    const auto* input = context.inputImage;

    // A full-size render dropped the strokes: the preview needs them drawn again.
    if (isDirty() || outputImage == nullptr || strokeImage == nullptr || input == nullptr
         || outputImage->width != input->width || outputImage->height != input->height)
    {
        render (context);
        setDirty (false);
    }

    if (outputImage == nullptr || ! hasPixels (context.inputImage)
         || outputImage->width != input->width || outputImage->height != input->height)
        return outputImage;

    // The bounds name the last pixel, not one past it: a picture 800 wide ends at 799.
    auto region = context.region;
    clipRegionToBounds (region, ImageRegion::of (0.0f, 0.0f, (float) input->width - 1.0f, (float) input->height - 1.0f));
    // Puts the plain input back first; without this, strokes from the previous call would stay and
    // build up with each blend.
    outputImage->copyRegion (*input, region, { region.left, region.top });

    if (strokeImage != nullptr && strokeImage->width == input->width && strokeImage->height == input->height)
        outputImage->compositeOverWithOpacity (*strokeImage, region, opacity);

    // The next call finds no strokes and renders again, even if the layer is clean.
    if (context.releaseBuffers)
        releaseAndClear (strokeImage);

    return outputImage;
}
