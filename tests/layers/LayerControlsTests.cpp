/*
 * Checks the tools, tab pages and panel row of single layers, with no layer manager. Each test
 * builds its layer on the stack and drives it directly, then reads the result from the layer or
 * from the fixture's recording component, which counts tool switches and cleared pointers. Tools
 * are made with new: one taken out by removeTool is freed by the test, while deleteUiComponents
 * destroys those still in the layer.
 */
#include <gtest/gtest.h>
#include "LayerControlsTestSupport.h"
#include "TestLayers.h"
#include "layerpanel/LayerItem.h"
#include "ui/SxMainTabComponent.h"

// The widgets every layer has: its canvas tools, its tab pages and its row in
// the layer panel.
namespace
{
    class LayerTest : public ::testing::Test
    {
    protected:
        RecordingAppComponent app;
    };

    class CountedPagesLayer : public Layer
    {
    public:
        explicit CountedPagesLayer (int pages, bool scrollable = false) : count (pages), scroll (scrollable) {}
        int getTabPageCount() override    { return count; }
        bool tabPagesScrollable() override { return scroll; }
        int count;
        bool scroll;
    };
}

TEST_F (LayerTest, ToolListKeepsTheFirstToolCurrent)
{
    // The first tool added becomes current by itself, and removing it passes the role to the next.
    Layer layer;
    auto* a = new SxTool ("a");
    auto* b = new SxTool ("b");

    layer.addTool (a);
    layer.addTool (b);
    EXPECT_EQ (layer.getCurrentTool(), a);

    layer.removeTool (a);
    EXPECT_EQ (layer.getCurrentTool(), b);
    delete a;

    layer.removeTool (b);
    EXPECT_EQ (layer.getCurrentTool(), nullptr);
    EXPECT_FALSE (layer.hasTools());

    // On an empty list nothing changes, the current tool included.
    layer.activateTool (b);
    layer.removeTool (b);
    // The current tool was null before activateTool, so a tool outside the list can become
    // current, and removing it from an empty list does not clear it.
    EXPECT_EQ (layer.getCurrentTool(), b);
    delete b;
}

TEST_F (LayerTest, ActivatingAToolAsksTheMainComponentOnlyWhenItIsOff)
{
    Layer layer;
    auto* brush = new SxTool ("brush");
    layer.addTool (brush);

    layer.activateTool (brush);
    EXPECT_EQ (app.toolSwitches, 1);
    EXPECT_EQ (app.currentTool, brush);

    // The brush was current from addTool on, yet the first call still switched because it was not
    // active; now it is, so the count stays at 1.
    layer.activateTool (brush);
    EXPECT_EQ (app.toolSwitches, 1);
    EXPECT_EQ (layer.getCurrentTool(), brush);

    // Released controls leave no tool of the layer current in the main component.
    layer.releaseControls();
    EXPECT_EQ (app.currentTool, nullptr);
    EXPECT_FALSE (brush->isActive());
}

TEST_F (LayerTest, DestroyingTheCurrentToolClearsTheMainComponentsPointer)
{
    Layer layer;
    auto* other = new SxTool ("other");
    auto* brush = new SxTool ("brush");
    layer.addTool (other);
    layer.addTool (brush);
    layer.activateTool (brush);

    layer.deleteUiComponents();

    EXPECT_EQ (app.currentTool, nullptr);
    // Two tools are destroyed but only the brush was the main component's current one, hence a
    // single clear.
    EXPECT_EQ (app.pointerClears, 1);
    EXPECT_FALSE (layer.hasTools());
    EXPECT_EQ (layer.getCurrentTool(), nullptr);
}

TEST_F (LayerTest, TabPagesAreNamedByIndexAndOnlyTheFirstIsShown)
{
    for (int count : { 0, 1, 3 })
    {
        CountedPagesLayer layer (count, count == 3);
        layer.buildAdjustPanel();
        const auto pages = layer.getTabPages();

        // A layer that reports 0 pages still gets one, so the counts 0, 1 and 3 give 1, 1 and 3
        // pages.
        ASSERT_EQ (pages.size(), juce::jmax (1, count));

        for (int i = 0; i < pages.size(); ++i)
        {
            EXPECT_EQ (pages[i]->getName(), juce::String (i));
            EXPECT_EQ (pages[i]->isVisible(), i == 0);
            EXPECT_EQ (pages[i]->getBounds(), juce::Rectangle<int> (0, 0, 256, 1000));
            EXPECT_EQ (pages[i]->hasScrollBar(), count == 3);
            EXPECT_FALSE (pages[i]->isFullWidth());
        }

        layer.releaseControls();
        EXPECT_TRUE (layer.getTabPages().isEmpty());
    }
}

TEST_F (LayerTest, LayerPanelRowHidesTheVisibilityButtonOfLayersThatRenderWhenHidden)
{
    TintTestLayer shown, alwaysRendered;
    alwaysRendered.renderWhenHidden = true;

    // The rows are declared after their layers and so are destroyed before them.
    std::unique_ptr<LayerItem> a (shown.createLayerItem());
    std::unique_ptr<LayerItem> b (alwaysRendered.createLayerItem());

    EXPECT_EQ (a->getLayer(), &shown);
    EXPECT_FALSE (a->isVisibilityButtonHidden());
    EXPECT_TRUE (b->isVisibilityButtonHidden());
}
