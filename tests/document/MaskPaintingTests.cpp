// A restore stroke painted through a real window into a Fill Brush layer.
#include "DocumentTestSupport.h"
#include "document/SxBrushLineTool.h"
#include "layers/chalk/ChalkSmudgeEffect.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManagerCallback.h"
#include "layers/stack/StaticImageLayer.h"
#include <cstring>

using namespace lumivale::test;

namespace
{
    struct Host : public LayerCallback,
                  public LayerManagerCallback
    {
        SxImageRgbaBytes* getWorkingImage() override  { return photo; }
        float getRenderScale() override               { return 0.5f; }
        SxImageRgbaBytes* photo = nullptr;
    };

    // Whether any pixel outside the region differs between the pictures, and
    // how many inside do.
    struct Difference { int inside = 0, outside = 0; };

    // Walks the size of the first picture, so the second must be at least as large. Callers pass
    // the earlier copy as the first and the working picture as the second.
    Difference compare (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, const ImageRegion& region)
    {
        Difference d;

        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (a.getPixel (x, y) != b.getPixel (x, y))
                {
                    // All four bounds of the region are inclusive: a pixel at x == region.right
                    // still counts as inside.
                    const bool in = x >= region.left && x <= region.right && y >= region.top && y <= region.bottom;
                    ++(in ? d.inside : d.outside);
                }

        return d;
    }

    struct MaskPaintingTest : public DocumentUiTest {};
}

TEST_F (MaskPaintingTest, ARestoreStrokePaintsTheFillBrushLayerOnlyUnderTheStroke)
{
    SxOwned<SxImageRgbaBytes> photo (makeTestPicture (160, 120));
    Host host;
    host.photo = photo.get();
    LayerManager manager;
    manager.setCallback (&host);
    auto* base = new StaticImageLayer();
    base->setImage (photo.get());
    manager.appendLayer (base);
    auto* fill = new ChalkSmudgeEffect();
    fill->setLayerCallback (&host);
    fill->seed = 7.0f;
    manager.appendLayer (fill);
    docApp->layers = &manager;

    SxOwned<SxImageRgbaBytes> composed (manager.composeLayers (nullptr, false, true));
    ASSERT_NE (composed, nullptr);
    docApp->showPicture (*composed);
    showInWindow();

    // A brush small beside the picture.
    auto& shared = StudioBaseEffect::getSharedSettings();
    // The brush settings are shared beyond this layer, so the old size is kept here and put back
    // at the end.
    const float sharedSize = shared.brushSize;
    shared.brushSize = 16.0f;
    fill->buildToolPanel();
    // Layers are indexed from the bottom: 0 is the photo and 1 the fill layer, whose tools are
    // looked up after its tool panel has been built.
    auto* restore = dynamic_cast<SxBrushLineTool*> (manager.getLayers()[1]->getTools()[0]);
    ASSERT_NE (restore, nullptr);
    ASSERT_EQ (restore->getName(), "brushOnTool");
    docApp->setCurrentTool (restore);
    ASSERT_EQ (docApp->getCurrentTool(), restore);

    // The stroke writes into the working picture itself, so a separate copy is needed to compare
    // against.
    SxOwned<SxImageRgbaBytes> before (docApp->working->clone());
    const auto shownBefore = paintToImage (*view).createCopy();
    const auto from = view->documentToView ({ 40, 60 }).toInt(), to = view->documentToView ({ 100, 60 }).toInt();
    press (*view, from);
    // Halfway between the ends lies document point (70, 60), the spot sampled in the view further
    // down.
    drag (*view, (from + to) / 2);
    drag (*view, to);

    // The picture changes while the stroke runs, and only under it.
    const auto stroke = restore->getStrokeRegion();
    // The region is read before the release and used for both comparisons, so the release may add
    // changes only within it.
    const auto during = compare (*before, *docApp->working, stroke);
    EXPECT_GT (during.inside, 100);
    EXPECT_EQ (during.outside, 0);

    release (*view, to);
    const auto after = compare (*before, *docApp->working, stroke);
    EXPECT_GE (after.inside, during.inside);
    EXPECT_EQ (after.outside, 0);

    // The view shows the change under the stroke and nothing elsewhere.
    const auto shownAfter = paintToImage (*view);
    // The second point is 40 pixels right of the stroke's end and 50 above its line, well beyond a
    // brush of size 16.
    const auto under = view->documentToView ({ 70, 60 }).toInt(), away = view->documentToView ({ 140, 10 }).toInt();
    EXPECT_NE (shownAfter.getPixelAt (under.x, under.y), shownBefore.getPixelAt (under.x, under.y));
    EXPECT_EQ (shownAfter.getPixelAt (away.x, away.y), shownBefore.getPixelAt (away.x, away.y));

    // The tool belongs to the fill layer and the manager is a local, so the document lets go of
    // both before the layers are removed.
    docApp->setCurrentTool (nullptr);
    docApp->layers = nullptr;
    view->setDocumentImage (nullptr);
    manager.removeAllLayers (true, true);
    shared.brushSize = sharedSize;
}
