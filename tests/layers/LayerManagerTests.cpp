/*
 * Checks how a stack of layers is ordered, selected, invalidated and composed into one picture.
 * The fixture puts a base layer over a small photo and test layers above it; composeLayers then
 * passes the image upwards from layer to layer, after which a visible paper layer runs a second
 * pass over the result. Layers render only when dirty and record what they were given, so tests
 * set or clear the dirty marks before the call they examine. Who frees an image depends on the
 * last argument of composeLayers: with true the caller owns the result, with false it only borrows
 * it.
 */
#include <gtest/gtest.h>
#include "TestLayers.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/StaticImageLayer.h"
#include "layers/stack/SubLayer.h"
#include "foundation/SxImageAlphaByte.h"
#include <thread>

namespace
{
    // Members are destroyed in reverse order, so the manager goes before the photo its base layer
    // points to and before the host it calls back. Keep photo, host and app declared above it.
    class LayerManagerTest : public ::testing::Test
    {
    protected:
        LayerManagerTest()
        {
            // The class names must be registered before a test creates layers by name or reads a
            // stack from properties.
            registerTestLayers();
            manager.setCallback (&host);
        }

        // Base layer over the photo, then the given layers bottom to top.
        void buildStack (std::initializer_list<Layer*> above)
        {
            // The base takes index 0, so the first layer of the list lands at index 1. The photo
            // stays owned by the fixture; the base gets only a pointer.
            base = new StaticImageLayer();
            base->setImage (photo.get());
            manager.appendLayer (base);

            for (auto* layer : above)
                manager.appendLayer (layer);
        }

        // Clears the marks left by building the stack, so that a dirty layer afterwards can only
        // come from the call under test.
        void markAllClean()
        {
            for (auto* layer : manager.getLayers())
                layer->setDirty (false);
        }

        RecordingAppComponent app;
        RecordingManagerCallback host;
        OwnedImage photo { makeTestPhoto (4, 3) };
        LayerManager manager;
        StaticImageLayer* base = nullptr;
    };

    // Hand-worked pixels of the photo (red 10x, green 10y, blue 200) after each step.
    PackedColor tinted (int x, int y, int tint, int blue)
    {
        // A tint averages each channel with its value in whole numbers: tint 100 at (2, 1) gives
        // red (20 + 100) / 2 = 60 and green (10 + 100) / 2 = 55. Blue is passed in because a
        // paper's second pass replaces it; without paper it is (200 + 100) / 2 = 150.
        return packed::make (255, (uint8_t) ((10 * x + tint) / 2), (uint8_t) ((10 * y + tint) / 2), (uint8_t) blue);
    }

    void expectImage (const SxImageRgbaBytes* image, int width, int height, std::function<PackedColor (int, int)> expected)
    {
        // A failed ASSERT returns from this helper only, which keeps the loops off a null or
        // wrongly sized image; the calling test carries on. The image is only read, never freed
        // here.
        ASSERT_NE (image, nullptr);
        ASSERT_EQ (image->width, width);
        ASSERT_EQ (image->height, height);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ (image->getPixel (x, y), expected (x, y)) << "pixel " << x << ", " << y;
    }

    SxPropertySet effectWith (const char* key, int value)
    {
        SxPropertySet effect;
        effect.setInt (key, value);
        return effect;
    }
}

//==============================================================================
TEST_F (LayerManagerTest, InsertLayerGoesDirectlyAboveTheSelection)
{
    // Indices count from the base at 0, so a, b and c start at 1, 2 and 3, and each insertion
    // shifts the layers above it.
    auto* a = new TintTestLayer();
    auto* b = new TintTestLayer();
    auto* c = new TintTestLayer();
    buildStack ({ a, b, c });

    auto* nothingSelected = new TintTestLayer();
    manager.insertLayer (nothingSelected);
    // With nothing selected the new layer goes on top.
    EXPECT_EQ (manager.indexOfLayer (nothingSelected), 4);
    EXPECT_EQ (nothingSelected->getLayerManager(), &manager);

    manager.selectLayer (b, true);
    auto* aboveSelected = new TintTestLayer();
    manager.insertLayer (aboveSelected);
    EXPECT_EQ (manager.indexOfLayer (aboveSelected), 3);

    // A selected sub-layer places the new layer above its parent.
    auto* sub = new SubLayer();
    sub->setParentLayer (a);
    a->addSubLayer (sub);
    manager.selectLayer (sub, true);
    EXPECT_EQ (manager.getSelectedLayer(), sub);

    auto* aboveParent = new TintTestLayer();
    manager.insertLayer (aboveParent);
    // The parent a is at index 1, so the new layer gets 2, below the layers inserted earlier.
    EXPECT_EQ (manager.indexOfLayer (aboveParent), 2);

    auto* aboveBase = new TintTestLayer();
    manager.insertLayerAfterIndex (aboveBase, 0);
    EXPECT_EQ (manager.indexOfLayer (aboveBase), 1);

    auto* belowC = new TintTestLayer();
    manager.insertLayerBefore (belowC, c);
    // Compared with c's index after the call, since inserting below c moves c up by one.
    EXPECT_EQ (manager.indexOfLayer (belowC), manager.indexOfLayer (c) - 1);

    EXPECT_TRUE (host.requests.empty());
}

TEST_F (LayerManagerTest, SelectionAndItsNotices)
{
    auto* a = new TintTestLayer();
    auto* b = new TintTestLayer();
    buildStack ({ a, b });

    // Index 0 is returned both for no selection and for a selected base; only getSelectedLayer
    // tells them apart.
    EXPECT_EQ (manager.getSelectedLayerIndex(), 0);
    EXPECT_EQ (manager.getSelectedLayer(), nullptr);

    manager.selectLayer (base, true);
    EXPECT_EQ (manager.getSelectedLayerIndex(), 0);

    manager.selectLayer (b, true);
    // True replaces the selection and false adds to it. The list comes back in stack order, a
    // before b, although b was selected first, and the index is that of the lowest one, a at 1.
    manager.selectLayer (a, false);
    EXPECT_EQ (manager.getSelectedLayers(), juce::Array<Layer*> ({ a, b }));
    EXPECT_EQ (manager.getSelectedLayerIndex(), 1);
    EXPECT_EQ (host.selectionChanges, 3);

    // With true everything but b is deselected, with false b itself. Neither call sends a notice,
    // so the count stays at the 3 made by selectLayer.
    manager.deselectLayers (b, true);
    EXPECT_EQ (manager.getSelectedLayers(), juce::Array<Layer*> ({ b }));

    manager.deselectLayers (b, false);
    EXPECT_TRUE (manager.getSelectedLayers().isEmpty());
    EXPECT_EQ (host.selectionChanges, 3);
}

TEST_F (LayerManagerTest, CanvasLayerMovesDirectlyAboveTheBase)
{
    auto* first = new StrokeTestLayer();
    auto* second = new StrokeTestLayer();
    auto* paper = new PaperTestLayer();
    buildStack ({ first, second, paper });

    EXPECT_EQ (manager.getCanvasLayer(), paper);
    manager.moveCanvasLayerToBottom();

    // Only the paper moves; the two drawing layers keep their order above it.
    EXPECT_EQ (manager.getLayers(), juce::Array<Layer*> ({ base, paper, first, second }));
    EXPECT_EQ (manager.getFirstEffectLayer(), paper);
}

TEST_F (LayerManagerTest, DeletingALayerMarksTheDependentLayersAboveWithoutARenderRequest)
{
    auto* a = new TintTestLayer();
    auto* doomed = new TintTestLayer();
    auto* drawing = new StrokeTestLayer();
    auto* dependent = new TintTestLayer();
    buildStack ({ a, doomed, drawing, dependent });
    markAllClean();

    manager.deleteLayer (doomed);

    EXPECT_EQ (manager.getLayers(), juce::Array<Layer*> ({ base, a, drawing, dependent }));
    // The layer below the deleted one is untouched, and the drawing above stays clean because it
    // does not read its input. The mark still passes over it to the tint on top.
    EXPECT_FALSE (a->isDirty());
    EXPECT_FALSE (drawing->isDirty());
    EXPECT_TRUE (dependent->isDirty());
    EXPECT_TRUE (host.requests.empty());
}

TEST_F (LayerManagerTest, InvalidationMarksOnlyLayersThatReadTheirInput)
{
    auto* a = new TintTestLayer();
    auto* drawing = new StrokeTestLayer();
    auto* dependent = new TintTestLayer();
    buildStack ({ a, drawing, dependent });

    markAllClean();
    // The result tells whether a layer above was marked: the tint on top makes it true here, and
    // with nothing above that tint it is false below.
    EXPECT_TRUE (manager.invalidateAbove (a, false));
    EXPECT_FALSE (a->isDirty());
    EXPECT_FALSE (drawing->isDirty());
    EXPECT_TRUE (dependent->isDirty());

    markAllClean();
    EXPECT_FALSE (manager.invalidateAbove (dependent, true));
    // The one request comes from the second call, whose last argument asks for it, and it is sent
    // although no layer was marked.
    EXPECT_EQ (host.requests.size(), 1u);

    // A layer outside the stack only marks itself.
    markAllClean();
    TintTestLayer outsider;
    outsider.setDirty (false);
    manager.invalidateFrom (&outsider, false);
    EXPECT_TRUE (outsider.isDirty());
    EXPECT_FALSE (dependent->isDirty());
}

TEST_F (LayerManagerTest, IsLayerAboveVisible)
{
    auto* a = new TintTestLayer();
    auto* b = new TintTestLayer();
    buildStack ({ a, b });

    // The layer itself does not count: b is visible but has nothing above it, so it gives false.
    EXPECT_TRUE (manager.isLayerAboveVisible (a));
    EXPECT_FALSE (manager.isLayerAboveVisible (b));

    b->setVisible (false);
    EXPECT_FALSE (manager.isLayerAboveVisible (a));

    TintTestLayer outsider;
    EXPECT_FALSE (manager.isLayerAboveVisible (&outsider));
}

TEST_F (LayerManagerTest, RemoveAllLayersKeepsOrFreesAsAsked)
{
    // One way of calling removeAllLayers and the number of layers it should leave: 1 when the base
    // stays, otherwise 0.
    struct Case
    {
        bool includeBase, deleteLayers;
        int remaining;
    };

    for (auto c : { Case { true, true, 0 }, Case { true, false, 0 }, Case { false, true, 1 }, Case { false, false, 1 } })
    {
        // A stack of its own for each case, so that the fixture's manager never holds these
        // layers.
        LayerManager stack;
        auto* bottom = new StaticImageLayer();
        auto* a = new TintTestLayer();
        auto* b = new TintTestLayer();

        for (auto* layer : std::initializer_list<Layer*> { bottom, a, b })
            stack.appendLayer (layer);

        stack.removeAllLayers (c.includeBase, c.deleteLayers);
        EXPECT_EQ (stack.getNumLayers(), c.remaining);

        // Layers that were only taken out belong to the caller now.
        if (! c.deleteLayers)
        {
            delete a;
            delete b;

            // A base that was not included is still in the stack and must not be freed here.
            if (c.includeBase)
                delete bottom;
        }
    }
}

TEST_F (LayerManagerTest, ReplaceFirstEffectLayerSwapsTheSingleLayerAboveTheBase)
{
    auto* old = new TintTestLayer();
    buildStack ({ old });

    auto* replacement = new StrokeTestLayer();
    // Cleaned first, so that the dirty mark checked below must come from the replacement.
    replacement->setDirty (false);
    manager.replaceFirstEffectLayer (replacement, true);

    EXPECT_EQ (manager.getLayers(), juce::Array<Layer*> ({ base, replacement }));
    EXPECT_TRUE (replacement->isDirty());
    EXPECT_EQ (replacement->getLayerManager(), &manager);
}

TEST_F (LayerManagerTest, RegistryCreatesLayersByExactClassName)
{
    std::unique_ptr<Layer> tint (createLayerByClassName ("TintTestLayer"));
    ASSERT_NE (dynamic_cast<TintTestLayer*> (tint.get()), nullptr);
    // The registry only makes the layer: it belongs to no manager until it is added to one, and
    // the caller owns it.
    EXPECT_EQ (tint->getLayerManager(), nullptr);
    EXPECT_EQ (tint->getClassName(), "TintTestLayer");

    // Names must match to the letter, so a change of case or a trailing space finds nothing, nor
    // does a layer class that was not registered.
    for (auto* unknown : { "StaticImageLayer", "tinttestlayer", "TintTestLayer ", "", "Layer" })
        EXPECT_EQ (std::unique_ptr<Layer> (createLayerByClassName (unknown)), nullptr) << unknown;
}

//==============================================================================
TEST_F (LayerManagerTest, StackMadeFromClassNamesComposesThePhotoBottomToTop)
{
    buildStack ({});

    // The numbered keys start at 1 and match the indices in the stack, since the base already
    // holds 0: the paper becomes layer 1 and the tint layer 2.
    SxPropertySet stack;
    stack.setInt ("LayerCount", 3);
    stack.setString ("ClassName1", "PaperTestLayer");
    stack.setValue ("EffectDictionary1", effectWith ("depth", 7).createXml ("Effect").get());
    stack.setString ("ClassName2", "TintTestLayer");
    stack.setValue ("EffectDictionary2", effectWith ("tint", 100).createXml ("Effect").get());
    stack.setString ("ClassName3", "StrokeTestLayer");
    stack.setValue ("EffectDictionary3", effectWith ("column", 1).createXml ("Effect").get());
    manager.readLayerStack (stack, nullptr, {});
    ASSERT_EQ (manager.getNumLayers(), 4);

    // Tint over the photo, the stroke column over that, then the paper's second pass.
    OwnedImage composed (manager.composeLayers (nullptr, false, true));
    expectImage (composed.get(), 4, 3, [] (int x, int y)
    {
        // At (2, 1) the tint gives 60, 55, 150 and the paper's second pass then sets blue to its
        // depth of 7. It runs over the stroke as well, so column 1 also ends with blue 7.
        return x == 1 ? packed::make (255, 255, 0, 7) : tinted (x, y, 100, 7);
    });

    auto* tint = dynamic_cast<TintTestLayer*> (manager.getLayer (2));
    ASSERT_NE (tint, nullptr);
    EXPECT_EQ (tint->lastContext.renderScale, 1.5f);
    // A region holds its first and last column and row, so the whole 4 x 3 photo is 0, 0, 3, 2.
    EXPECT_EQ (tint->lastContext.region, ImageRegion::of (0, 0, 3, 2));
    EXPECT_EQ (tint->lastContext.baseImage, photo.get());
    EXPECT_EQ (tint->lastContext.baseMask, base->getBaseMask());
    EXPECT_NE (tint->lastContext.baseMask, nullptr);

    // Without a copy the caller borrows the paper's second-pass image.
    auto* borrowed = manager.composeLayers (nullptr, false, false);
    // The paper layer keeps this image, so it must not be put in an OwnedImage.
    EXPECT_EQ (borrowed, manager.getLayer (1)->getSecondImage());
    EXPECT_EQ (borrowed->getPixel (1, 0), packed::make (255, 255, 0, 7));
}

TEST_F (LayerManagerTest, HiddenLayersAreSkippedAndKeepTheirCache)
{
    auto* hidden = new TintTestLayer();
    hidden->tint = 100;
    hidden->setVisible (false);
    buildStack ({ hidden });

    OwnedImage copy (manager.composeLayers (nullptr, false, true));
    ASSERT_NE (copy, nullptr);
    // With no layer drawn the result is the photo's content, but the caller asked for an image to
    // own, so it must be a copy and not the photo itself.
    EXPECT_NE (copy.get(), photo.get());
    expectImage (copy.get(), 4, 3, [this] (int x, int y) { return photo->getPixel (x, y); });
    EXPECT_EQ (hidden->renders, 0);

    // Without a copy the same stack returns the photo itself, still owned by the fixture.
    EXPECT_EQ (manager.composeLayers (nullptr, false, false), photo.get());

    // A hidden layer that renders when hidden takes part all the same.
    hidden->renderWhenHidden = true;
    OwnedImage shown (manager.composeLayers (nullptr, false, true));
    EXPECT_EQ (shown->getPixel (2, 1), tinted (2, 1, 100, 150));
}

TEST_F (LayerManagerTest, HiddenPaperTakesNoPartInTheSecondPass)
{
    auto* paper = new PaperTestLayer();
    paper->depth = 9;
    paper->setVisible (false);
    auto* tint = new TintTestLayer();
    tint->tint = 50;
    buildStack ({ paper, tint });

    OwnedImage composed (manager.composeLayers (nullptr, false, true));
    // Blue is (200 + 50) / 2 = 125; had the hidden paper run its second pass, it would be the
    // depth of 9.
    expectImage (composed.get(), 4, 3, [] (int x, int y) { return tinted (x, y, 50, 125); });
    EXPECT_EQ (paper->secondPasses, 0);
}

TEST_F (LayerManagerTest, EveryLayerSeesTheRegionClippedToThePhoto)
{
    auto* tint = new TintTestLayer();
    buildStack ({ tint });

    // Pairs of the region asked for and the one the layer should see. Columns -5 to 10 are cut to
    // 0 to 3, the photo's width, and no region at all means the whole photo.
    const std::pair<ImageRegion, ImageRegion> cases[] = {
        { ImageRegion::of (1, 1, 2, 2), ImageRegion::of (1, 1, 2, 2) },
        { ImageRegion::of (-5, 1, 10, 2), ImageRegion::of (0, 1, 3, 2) },
        { ImageRegion::none(), ImageRegion::of (0, 0, 3, 2) },
    };

    for (auto& [asked, seen] : cases)
    {
        // A clean layer is not rendered, so without this mark lastContext would still hold the
        // previous case.
        tint->setDirty (true);
        manager.composeLayers (&asked, true, false);
        EXPECT_EQ (tint->lastContext.region, seen);
        EXPECT_TRUE (tint->lastContext.interactive);
    }
}

TEST_F (LayerManagerTest, OnlyDirtyLayersRenderAgain)
{
    auto* paper = new PaperTestLayer();
    auto* tint = new TintTestLayer();
    auto* stroke = new StrokeTestLayer();
    buildStack ({ paper, tint, stroke });

    manager.composeLayers (nullptr, false, false);
    manager.composeLayers (nullptr, false, false);
    EXPECT_EQ (tint->renders, 1);
    EXPECT_EQ (stroke->strokeDraws, 1);

    tint->requestRender (nullptr);
    manager.composeLayers (nullptr, false, false);
    // Only the tint renders again. The stroke above it does not read its input and keeps its
    // single drawing, while the paper's second pass works on the composed result and so runs in
    // each of the three compositions.
    EXPECT_EQ (tint->renders, 2);
    EXPECT_EQ (stroke->strokeDraws, 1);
    EXPECT_EQ (paper->secondPasses, 3);
}

TEST_F (LayerManagerTest, PendingContextIsUsedForTheNextCompositionOnly)
{
    auto* tint = new TintTestLayer();
    buildStack ({ tint });

    LayerRenderContext thumbnail;
    thumbnail.renderScale = 0.25f;
    thumbnail.preview = true;
    manager.setPendingRenderContext (thumbnail);

    OwnedImage thumbnailImage (manager.composeLayers (nullptr, false, true));
    EXPECT_EQ (tint->lastContext.renderScale, 0.25f);
    EXPECT_TRUE (tint->lastContext.preview);

    // Marked again so that the tint renders and records the second context; otherwise the
    // thumbnail's values would still be there.
    tint->setDirty (true);
    manager.composeLayers (nullptr, false, false);
    EXPECT_EQ (tint->lastContext.renderScale, 1.5f);
    EXPECT_FALSE (tint->lastContext.preview);
}

TEST_F (LayerManagerTest, CopiedResultPassesTheTopOutputToTheCallerOrCopiesWhatItDoesNotOwn)
{
    auto* tint = new TintTestLayer();
    tint->tint = 20;
    buildStack ({ tint });

    auto* output = manager.composeLayers (nullptr, false, false);
    OwnedImage handedOver (manager.composeLayers (nullptr, false, true));
    // The very image borrowed a line earlier changes owner: the tint's output pointer becomes
    // null, so nothing is copied and nothing is freed twice.
    EXPECT_EQ (handedOver.get(), output);
    EXPECT_EQ (tint->getOutputImage(), nullptr);

    // A top layer that hands on the image below it owns nothing to pass on.
    auto* passThrough = new PassThroughTestLayer();
    manager.appendLayer (passThrough);
    // The tint gave its output away above and needs a new one for the layer on top to hand on.
    tint->setDirty (true);
    OwnedImage copied (manager.composeLayers (nullptr, false, true));
    ASSERT_NE (copied, nullptr);
    EXPECT_NE (copied.get(), tint->getOutputImage());
    EXPECT_NE (tint->getOutputImage(), nullptr);
    // Tint 20 at (3, 2) gives red (30 + 20) / 2 = 25, green (20 + 20) / 2 = 20 and blue (200 + 20)
    // / 2 = 110.
    EXPECT_EQ (copied->getPixel (3, 2), tinted (3, 2, 20, 110));

    // Nor does one over the base image: the base keeps its photo.
    tint->setVisible (false);
    OwnedImage ofBase (manager.composeLayers (nullptr, false, true));
    EXPECT_NE (ofBase.get(), photo.get());
    EXPECT_EQ (ofBase->getPixel (3, 2), photo->getPixel (3, 2));
}

TEST_F (LayerManagerTest, FullSizeRenderFreesIntermediateOutputsButNeverTheImageInUse)
{
    auto* paper = new PaperTestLayer();
    auto* a = new TintTestLayer();
    auto* passThrough = new PassThroughTestLayer();
    auto* b = new TintTestLayer();
    auto* c = new TintTestLayer();
    a->tint = 40;
    buildStack ({ paper, a, passThrough, b, c });

    // The pass-through layer holds an old output of its own, yet hands on a's.
    LayerRenderContext old;
    old.inputImage = photo.get();
    // This output is never part of the picture. It is there so that freeing by position in the
    // stack, instead of by the image actually in use, would release a's output while b still reads
    // it.
    passThrough->allocateOutputImage (old);

    manager.setReleaseBuffers (true);
    OwnedImage composed (manager.composeLayers (nullptr, false, true));

    // Once the picture exists, no layer keeps an output beside it, and the
    // picture the paper post-processed into passes over instead of a copy.
    for (auto* layer : std::initializer_list<Layer*> { paper, a, passThrough, b, c })
        EXPECT_EQ (layer->getOutputImage(), nullptr);

    EXPECT_EQ (paper->getSecondImage(), nullptr);

    // b read a's output even though the layer below b had an output of its own.
    expectImage (composed.get(), 4, 3, [] (int x, int y)
    {
        // The tints of b and c stay at their default and just halve what they get: at (3, 2) red
        // goes 35, 17, 8 and green 30, 15, 7, each division dropping the remainder. Blue ends at
        // 0, the paper's default depth.
        const int r1 = (10 * x + 40) / 2, g1 = (10 * y + 40) / 2;
        return packed::make (255, (uint8_t) (r1 / 2 / 2), (uint8_t) (g1 / 2 / 2), 0);
    });
}

// The host may let the photo go once every layer has drawn: only in a
// full-size render, where the next render makes everything anew.
TEST_F (LayerManagerTest, OffersTheBaseImageOnlyInAFullSizeRender)
{
    auto* a = new TintTestLayer();
    buildStack ({ new PaperTestLayer(), a });

    manager.setReleaseBuffers (false);
    OwnedImage working (manager.composeLayers (nullptr, false, true));
    EXPECT_EQ (host.baseImageDrops, 0);

    // The first render left the layers clean; the mark makes them draw again, so that the second
    // composition is a complete one.
    manager.markAllLayersDirty();
    manager.setReleaseBuffers (true);
    OwnedImage full (manager.composeLayers (nullptr, false, true));
    EXPECT_EQ (host.baseImageDrops, 1);
}

//==============================================================================
TEST_F (LayerManagerTest, StackChangesWaitForTheRunningComposition)
{
    // Two changes made from the test's thread while the other thread is inside a layer's render:
    // deleting that very layer, or clearing the stack and freeing its photo.
    enum class Change { deleteRenderingLayer, newPhoto };

    for (auto change : { Change::deleteRenderingLayer, Change::newPhoto })
    {
        LayerManager stack;
        stack.setCallback (&host);
        OwnedImage working (makeTestPhoto (64, 64));

        auto* bottom = new StaticImageLayer();
        bottom->setImage (working.get());
        auto* slow = new SlowTestLayer();
        auto* above = new TintTestLayer();

        for (auto* layer : std::initializer_list<Layer*> { bottom, slow, above })
            stack.appendLayer (layer);

        // The flag is static because it is read after the layer is gone, so it must be reset for
        // each pass.
        SlowTestLayer::destroyedWhileRendering = false;
        SxImageRgbaBytes* result = nullptr;
        // The thread writes result through a reference; it may be read only after the join below.
        std::thread renderThread ([&] { result = stack.composeLayers (nullptr, false, false); });

        // Waits until the slow layer is really rendering, at most 5 seconds; a change made earlier
        // would not meet a running composition.
        ASSERT_TRUE (slow->started.wait (5000));

        if (change == Change::deleteRenderingLayer)
        {
            stack.deleteLayer (slow);
        }
        else
        {
            stack.removeAllLayers (true, true);
            // The photo may go only after removeAllLayers has returned, since until then the
            // composition may still be reading it.
            working.reset();
        }

        renderThread.join();

        EXPECT_FALSE (SlowTestLayer::destroyedWhileRendering);
        // The change cancelled the rest of the composition.
        EXPECT_EQ (result, nullptr);

        // Only this change leaves the upper layer alive to be asked; the other one has deleted it
        // with the stack. It did not render, because the composition stopped at the slow layer.
        if (change == Change::deleteRenderingLayer)
        {
            EXPECT_EQ (above->renders, 0);
        }
    }
}
