/*
 * Checks the state a layer keeps and how it reaches other objects: property sets on load and save,
 * the manager and host on render requests, and the app component on direct renders. The tests
 * observe layers through their getters and through the counters and lists of recording doubles.
 * The dirty flag ties many steps together: loading and copying set it and rendering clears it, so
 * tests reset it by hand just before the step they measure. A layer must have rendered once, with
 * an input image in its context, before renderAllNow has an area to ask for.
 */
#include <gtest/gtest.h>
#include "TestLayers.h"

namespace
{
    class LayerTest : public ::testing::Test
    {
    protected:
        // Google Test builds a new fixture for each test, so the recorded switches and areas never
        // carry over from one test to the next.
        RecordingAppComponent app;
    };

    // Lets a case hold raw text as a file would, such as "nan" or "7". A key left out stays
    // absent, which is a different case from a key with empty text.
    SxPropertySet dictionaryOf (std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        SxPropertySet set;
        for (auto& [key, value] : pairs)
            set.setString (key, value);
        return set;
    }
}

TEST_F (LayerTest, CommonSettingsLoadWithTheirDefaults)
{
    // stored is the input to loadState; the other three are what the layer must hold afterwards.
    struct Case
    {
        SxPropertySet stored;
        const char* name;
        float opacity;
        bool visible;
    };

    // Absent keys give an empty name, opacity 1 and a visible layer. Opacity is held to 0..1, so 7
    // becomes 1 and -3 becomes 0, while "nan" falls back to 1.
    const Case cases[] = {
        { dictionaryOf ({}), "", 1.0f, true },
        { dictionaryOf ({ { "visible", "0" } }), "", 1.0f, false },
        { dictionaryOf ({ { "visible", "1" }, { "layerName", "Sky" }, { "layerOpacity", "0.25" } }), "Sky", 0.25f, true },
        // From a damaged file: out of range or not a number.
        { dictionaryOf ({ { "layerOpacity", "nan" } }), "", 1.0f, true },
        { dictionaryOf ({ { "layerOpacity", "inf" } }), "", 1.0f, true },
        { dictionaryOf ({ { "layerOpacity", "7" } }), "", 1.0f, true },
        { dictionaryOf ({ { "layerOpacity", "-3" } }), "", 0.0f, true },
    };

    for (auto& c : cases)
    {
        // The layer starts with values that differ from the expected ones: 0.5 is in no row and
        // the visibility is inverted. A setting that loadState left alone would show as a stale
        // value instead of passing by chance.
        Layer layer;
        layer.setName ("before");
        layer.setOpacity (0.5f);
        layer.setVisible (! c.visible);
        layer.setDirty (false);

        layer.loadState (c.stored, {});

        EXPECT_EQ (layer.getName(), juce::String (c.name)) << c.stored.toXmlString();
        // Exact comparison works here because 0, 0.25 and 1 have exact binary forms.
        EXPECT_EQ (layer.getOpacity(), c.opacity) << c.stored.toXmlString();
        EXPECT_EQ (layer.isVisible(), c.visible) << c.stored.toXmlString();
        EXPECT_TRUE (layer.isDirty());
    }
}

TEST_F (LayerTest, SavesTheThreeCommonKeysAsText)
{
    Layer layer;
    layer.setName ("Sky");
    // A third has no finite decimal form, so this shows how far the text is cut. Reading
    // "0.333333" back gives a slightly different float.
    layer.setOpacity (1.0f / 3.0f);
    layer.setVisible (false);

    SxPropertySet stored;
    layer.saveState (stored, {});

    // StringArray compares element by element, so an extra key or another order fails too.
    EXPECT_EQ (stored.getAllProperties().getAllKeys(), juce::StringArray ({ "layerName", "layerOpacity", "visible" }));
    EXPECT_EQ (stored.getValue ("layerName"), "Sky");
    EXPECT_EQ (stored.getValue ("layerOpacity"), "0.333333");
    EXPECT_EQ (stored.getValue ("visible"), "0");
}

TEST_F (LayerTest, LayerNameFallsBackToTheDisplayName)
{
    Layer layer;
    EXPECT_EQ (layer.getLayerName(), "Layer");

    layer.setName ("Portrait");
    EXPECT_EQ (layer.getLayerName(), "Portrait");

    // A stored empty name counts as no name: loading it drops "Portrait" and the fallback returns.
    layer.loadState (dictionaryOf ({ { "layerName", "" } }), {});
    EXPECT_EQ (layer.getLayerName(), "Layer");
}

TEST_F (LayerTest, WithoutControlsEveryPanelOperationDoesNothing)
{
    // Headless programs install no controls factory: a layer has no widgets.
    TintTestLayer layer;

    layer.buildAdjustPanel();
    EXPECT_EQ (layer.buildToolPanel(), nullptr);
    layer.controlChanged (nullptr);
    layer.refreshControls();
    layer.releaseControls();

    EXPECT_EQ (layer.getLayerControls(), nullptr);
    EXPECT_TRUE (layer.getTabPages().isEmpty());
    EXPECT_TRUE (layer.getTools().isEmpty());
    EXPECT_EQ (layer.getToolStrip(), nullptr);
    EXPECT_EQ (layer.createLayerItem(), nullptr);
    // Without tools even a null tool is accepted, and no tool switch reaches the app.
    EXPECT_TRUE (layer.acceptsTool (nullptr));
    EXPECT_EQ (app.toolSwitches, 0);
}

TEST_F (LayerTest, SelectedTabPageIsTheDefaultUntilOneIsStored)
{
    Layer layer;
    EXPECT_EQ (layer.getSelectedTabPage(), 0);

    // No panel has been built, yet the index is kept as given.
    layer.setSelectedTabPage (2);
    EXPECT_EQ (layer.getSelectedTabPage(), 2);
}

TEST_F (LayerTest, RenderedImageIsReusedWhileCleanAndSizedLikeTheInput)
{
    OwnedImage small (makeTestPhoto (4, 3));
    OwnedImage large (makeTestPhoto (5, 3));

    TintTestLayer layer;
    LayerRenderContext context;
    context.inputImage = small.get();

    auto* first = layer.getRenderedImage (context);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (layer.renders, 1);
    EXPECT_FALSE (layer.isDirty());

    // The same pointer comes back and the render count stands still, so the layer answers from the
    // image it kept.
    EXPECT_EQ (layer.getRenderedImage (context), first);
    EXPECT_EQ (layer.renders, 1);

    // The layer is still clean, so the new width, 5 instead of 4, is enough to force a render.
    // first is not used from here on, as its image may be gone.
    context.inputImage = large.get();
    auto* second = layer.getRenderedImage (context);
    EXPECT_EQ (layer.renders, 2);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->width, 5);

    // A plain layer renders a transparent black image of the input's size.
    Layer plain;
    auto* blank = plain.getRenderedImage (context);
    ASSERT_NE (blank, nullptr);
    // (4, 2) is the last pixel of a 5 x 3 image, so this read also depends on the size being
    // right.
    EXPECT_EQ (blank->getPixel (4, 2), 0u);
}

TEST_F (LayerTest, RequestRenderAsksForExactlyOneRender)
{
    LayerManager manager;
    RecordingManagerCallback host;
    manager.setCallback (&host);

    auto* below = new TintTestLayer();
    auto* layer = new TintTestLayer();
    auto* dependent = new TintTestLayer();
    auto* drawing = new StrokeTestLayer();

    // Append order matters: below goes in before the requesting layer, dependent and drawing after
    // it. The flags are cleared after each append so that later readings come from requestRender.
    for (auto* l : std::initializer_list<Layer*> { below, layer, dependent, drawing })
    {
        manager.appendLayer (l);
        l->setDirty (false);
    }

    // A null region arrives as an empty optional. Two layers become dirty, yet the host gets one
    // request.
    layer->requestRender (nullptr);
    ASSERT_EQ (host.requests.size(), 1u);
    EXPECT_FALSE (host.requests[0].region.has_value());
    EXPECT_TRUE (layer->isDirty());
    EXPECT_TRUE (dependent->isDirty());
    // This layer also sits above the requesting one but stays clean, so position alone does not
    // decide which layers are dirtied.
    EXPECT_FALSE (drawing->isDirty());
    EXPECT_FALSE (below->isDirty());

    const auto region = ImageRegion::of (1, 2, 3, 4);
    layer->requestRender (&region);
    ASSERT_EQ (host.requests.size(), 2u);
    EXPECT_EQ (host.requests[1].region, region);
}

TEST_F (LayerTest, CopyTakesTheSourcesSettingsButNotItsSelection)
{
    LayerManager manager;
    RecordingLayerCallback host;

    TintTestLayer source;
    source.setLayerManager (&manager);
    source.setLayerCallback (&host);
    source.setName ("Warm");
    source.setOpacity (0.75f);
    source.setVisible (false);
    source.setSelected (true);
    source.exportable = false;
    source.tint = 90;

    std::unique_ptr<Layer> copy (source.createInstance());
    // Cleared so that the flag checked below can only come from copyFrom.
    copy->setDirty (false);
    copy->copyFrom (&source);

    auto* tinted = dynamic_cast<TintTestLayer*> (copy.get());
    ASSERT_NE (tinted, nullptr);
    EXPECT_EQ (tinted->tint, 90);
    EXPECT_EQ (copy->getName(), "Warm");
    EXPECT_EQ (copy->getOpacity(), 0.75f);
    EXPECT_FALSE (copy->isVisible());
    EXPECT_FALSE (copy->isSelected());
    EXPECT_TRUE (copy->isDirty());
    EXPECT_FALSE (copy->exportable);
    // The copy was not appended to the manager; it gets the manager and callback pointers from the
    // source.
    EXPECT_EQ (copy->getLayerManager(), &manager);
    EXPECT_EQ (copy->getLayerCallback(), &host);

    copy->addUndoState();
    EXPECT_EQ (host.undoStates, 1);
}

TEST_F (LayerTest, RenderAllNowAsksForTheOutputsWholeRectangle)
{
    Layer layer;
    // Nothing has been rendered yet, so there is no output rectangle and no request is made.
    layer.renderAllNow (true);
    EXPECT_TRUE (app.renderedAreas.empty());

    OwnedImage input (makeTestPhoto (6, 4));
    LayerRenderContext context;
    context.inputImage = input.get();
    layer.getRenderedImage (context);

    layer.renderAllNow (true);
    ASSERT_EQ (app.renderedAreas.size(), 1u);
    // The last two numbers are the last column and row, not a size: 6 x 4 gives 5 and 3.
    EXPECT_EQ (app.renderedAreas[0], ImageRegion::of (0, 0, 5, 3));
}

TEST_F (LayerTest, EffectPresetsFolderLivesInTheProductFolder)
{
    TintTestLayer layer;
    const auto folder = layer.getEffectPresetsFolder();

    EXPECT_EQ (folder, juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                           .getChildFile ("Lumivale/EffectPresets/Tint"));
    // Asking for the path must not create the folder.
    EXPECT_FALSE (layer.hasEffectPresetsFolder());

    ASSERT_TRUE (folder.createDirectory());
    EXPECT_TRUE (layer.hasEffectPresetsFolder());
    // Removed again because the next run expects the folder to be absent at the start.
    folder.deleteRecursively();
}
