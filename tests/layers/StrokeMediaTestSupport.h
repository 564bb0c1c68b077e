#pragma once

// What the tests of the stroke media (chalk family, conte, pastel) share:
// owners of images, small working bounds, and a stack of a small photo with
// the media above it, rendered on the GPU.
#include "TestLayers.h"
#include "layers/stack/StaticImageLayer.h"
#include "layers/drawing/StudioBaseEffect.h"
#include "foundation/SxImageAlphaByte.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using RgbaPtr = SxOwned<SxImageRgbaBytes>;
using AlphaPtr = SxOwned<SxImageAlphaByte>;

// The first count draws of the stroke generator after seeding it.
std::vector<float> strokeSequence (int seed, int count);

class Sprite;

// Two sprites alike bit for bit (a flat spot of a direction map turns a
// sprite by NaN, which no comparison of values finds equal).
bool sameSprite (const Sprite& a, const Sprite& b);

// Working bounds of side x side, so that every render stays quick.
class SmallAppComponent : public GenericAppComponent
{
public:
    explicit SmallAppComponent (int workingSide) : side ((float) workingSide) { setAppComponent (this); }
    ~SmallAppComponent() override { setAppComponent (nullptr); }

    ImageRegion getWorkingImageBounds() const override { return ImageRegion::of (0, 0, side, side); }
    int getMaximumLayerCount() const override          { return 10; }

private:
    const float side;
};

struct RenderHost : public LayerCallback,
                    public LayerManagerCallback
{
    SxImageRgbaBytes* getWorkingImage() override  { return photo; }
    float getRenderScale() override               { return renderScale; }
    SxImageRgbaBytes* photo = nullptr;
    float renderScale = 0.5f;
};

// A stack of the photo (which the fixture owns) under the media a test adds.
class CanvasEffectV2;

class StrokeRenderTest : public ::testing::Test
{
protected:
    StrokeRenderTest (SxImageRgbaBytes* photoToOwn, int workingSide);
    ~StrokeRenderTest() override;

    // A medium above the others with seed 7, no colour enhance and no overlay.
    template <class Kind>
    Kind* addMedium()
    {
        auto* layer = new Kind();
        layer->setLayerCallback (&host);
        layer->seed = 7.0f;
        layer->colorEnhance = 0.0f;
        layer->overlayStrength = 0.0f;
        manager.appendLayer (layer);
        return layer;
    }

    // A paper of one colour (its canvasColor) and no edge, above the layers so
    // far, as the drawing's ground.
    CanvasEffectV2* addPlainPaper();

    // Renders the stack (as a preview at half scale when asked) and answers a
    // copy of the medium's stroke image; empty when it has none.
    std::vector<uint8_t> renderStrokes (StudioBaseEffect& medium, bool preview = false);

    // The alpha byte of a stroke image of the photo's size.
    int alphaAt (const std::vector<uint8_t>& bytes, int x, int y) const;

    // Without a GPU a medium directly above the base passes on the picture
    // below it, which is transparency, and keeps no stroke image.
    void expectTransparencyWithoutGpu (StudioBaseEffect& medium);

    SmallAppComponent app;
    RenderHost host;
    LayerManager manager;
    StaticImageLayer* base = nullptr;
    SxImageRgbaBytes* photo = nullptr;
};
