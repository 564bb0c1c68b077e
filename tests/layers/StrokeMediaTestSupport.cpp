/*
 * Gives the stroke media tests repeatable random draws, an exact sprite comparison and a fixture
 * that composes media above a photo. The fixture marks a medium dirty, composes the stack and
 * hands back its stroke image as bytes, from which alphaAt reads single pixels.
 */
#include "StrokeMediaTestSupport.h"
#include "foundation/StrokeRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/Sprite.h"
#include "layers/paper/CanvasEffectV2.h"
#include <cstring>

std::vector<float> strokeSequence (int seed, int count)
{
    setStrokeSeed (seed);
    std::vector<float> values;

    for (int i = 0; i < count; ++i)
        values.push_back (nextStrokeRandom());

    return values;
}

bool sameSprite (const Sprite& a, const Sprite& b)
{
    // Comparing bytes makes equal NaNs match, but also tells 0.0 from -0.0.
    const auto same = [] (float x, float y) { return std::memcmp (&x, &y, sizeof (float)) == 0; };

    return a.frameIndex == b.frameIndex && a.color == b.color && same (a.rotation, b.rotation)
           && same (a.position[0], b.position[0]) && same (a.position[1], b.position[1])
           && same (a.size[0], b.size[0]) && same (a.size[1], b.size[1]) && same (a.opacity, b.opacity)
           && same (a.textureStrength, b.textureStrength) && same (a.options[0], b.options[0]);
}

StrokeRenderTest::StrokeRenderTest (SxImageRgbaBytes* photoToOwn, int workingSide)
    : app (workingSide), photo (photoToOwn)
{
    host.photo = photo;
    manager.setCallback (&host);
    base = new StaticImageLayer();
    base->setImage (photo);
    manager.appendLayer (base);
}

StrokeRenderTest::~StrokeRenderTest()
{
    // The base layer points to the photo, so the layers go before it is released.
    manager.removeAllLayers (true, true);
    photo->release();
}

CanvasEffectV2* StrokeRenderTest::addPlainPaper()
{
    auto* paper = new CanvasEffectV2();
    paper->setLayerCallback (&host);
    paper->canvasStyle = 99;
    paper->setEdgeImageName ("aNone");
    manager.appendLayer (paper);
    paper->sourceImageChanged (photo, false);
    return paper;
}

std::vector<uint8_t> StrokeRenderTest::renderStrokes (StudioBaseEffect& medium, bool preview)
{
    medium.setDirty (true);

    if (preview)
    {
        LayerRenderContext context;
        context.renderScale = 0.5f;
        context.preview = true;
        manager.setPendingRenderContext (context);
    }

    manager.composeLayers (nullptr, false, false);
    const auto* strokes = medium.getStrokeImage();

    if (strokes == nullptr || ! strokes->hasPixels())
        return {};

    // A copy, so a test can keep it while rendering again.
    return std::vector<uint8_t> (strokes->pixels, strokes->pixels + strokes->getNumBytes());
}

int StrokeRenderTest::alphaAt (const std::vector<uint8_t>& bytes, int x, int y) const
{
    // Four bytes per pixel with alpha first: at width 10, pixel (3, 2) starts at byte (2 * 10 + 3)
    // * 4 = 92.
    return bytes[(size_t) (y * photo->width + x) * 4];
}

void StrokeRenderTest::expectTransparencyWithoutGpu (StudioBaseEffect& medium)
{
    medium.setDirty (true);
    GPUImageOpenGLESContext::setDisabledForTesting (true);
    const auto* composed = manager.composeLayers (nullptr, false, false);
    // Switched back before the assertions, because a failing ASSERT returns at once and would
    // leave the GPU disabled for later tests.
    GPUImageOpenGLESContext::setDisabledForTesting (false);

    ASSERT_NE (composed, nullptr);
    EXPECT_EQ (medium.getStrokeImage(), nullptr);

    for (size_t i = 0; i < composed->getNumBytes(); i += 4)
        ASSERT_EQ (composed->pixels[i], 0) << i / 4;
}
