/*
 * Tests the row that shows the main component's tools, then the layer's tools, a divider and the
 * current tool's options. The fixture swaps in a main component with two tools and selects a layer
 * with three; each test then calls buildToolRow to lay them out. The row listens to the tools, so
 * switching one on changes the options shown. Other tests cover shrinking the options to fit,
 * covering a disabled row and deleting the row before its tools.
 */
#include <gtest/gtest.h>
#include "UiTestFixture.h"
#include "document/SxTool.h"
#include "document/SxToolTabController.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "ui/SxImageComponent.h"

namespace
{
    // A main component with canvas tools of its own.
    class ToolsAppComponent : public lumivale::test::UiTestAppComponent
    {
    public:
        juce::Array<SxTool*> getTools() const override  { return tools; }
        SxTool* getPanTool() const override              { return tools.getFirst(); }
        void setCurrentTool (SxTool* tool) override      { current = tool; }

        // Plain pointers; the fixture's mainTools owns the tools and has to outlive their use
        // here.
        juce::Array<SxTool*> tools;
        SxTool* current = nullptr;
    };

    class SxToolTabControllerTest : public lumivale::test::UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            // The main component made by the base class goes first, so two of them never exist at
            // once.
            app.reset();
            auto tooled = std::make_unique<ToolsAppComponent>();
            // Taken before the move, because app is then used through its base type and the tests
            // need the tools and current members.
            toolsApp = tooled.get();
            app = std::move (tooled);

            // The vector may move its unique_ptrs as it grows, but the tools themselves stay put,
            // so the pointers handed to the main component remain valid.
            for (auto name : { "panTool", "zoomTool" })
                toolsApp->tools.add (mainTools.emplace_back (std::make_unique<SxTool> (name)).get());

            layer = new Layer();
            for (auto name : { "brushOnTool", "brushOffTool", "smudgeTool" })
                layer->addTool (new SxTool (name));

            manager.appendLayer (layer);
            manager.selectLayer (layer, true);

            tab = new SxToolTabController (&manager);
            app->addAndMakeVisible (tab);
            tab->setBounds (10, 10, 500, 30);
        }

        // The order matters: layers go while the main component still exists, and mainTools is
        // emptied last so that the main component's tool pointers hold throughout the base class's
        // teardown.
        void TearDown() override
        {
            manager.removeAllLayers (true, true);
            UiTest::TearDown();
            mainTools.clear();
        }

        ToolsAppComponent* toolsApp = nullptr;
        std::vector<std::unique_ptr<SxTool>> mainTools;
        LayerManager manager;
        Layer* layer = nullptr;
        SxToolTabController* tab = nullptr;
    };
}

TEST_F (SxToolTabControllerTest, ToolsDividerAndOptionsLineUp)
{
    tab->buildToolRow (true, true);

    juce::Array<int> xs;

    for (auto* tool : toolsApp->tools)
        xs.add (tool->getX());

    for (auto* tool : layer->getTools())
        xs.add (tool->getX());

    // Each tool takes a step of 39 pixels, counted on from the main tools into the layer's without
    // a gap.
    EXPECT_EQ (xs, juce::Array<int> ({ 0, 39, 78, 117, 156 }));
    EXPECT_EQ (layer->getTools()[2]->getBounds(), juce::Rectangle<int> (156, 3, 24, 24));
    // Five tools end at 5 x 39 = 195, and the divider stands 3 further on. It is 2 wide, and the
    // options begin 18 after its right edge, at 218.
    EXPECT_EQ (tab->getDivider()->getBounds(), juce::Rectangle<int> (198, 3, 2, 23));
    EXPECT_EQ (tab->getOptionsContainer()->getX(), 218);
    EXPECT_TRUE (tab->getOptionsContainer()->isVisible());

    // The layer's current tool (its first) becomes the main component's.
    EXPECT_EQ (toolsApp->current, layer->getTools()[0]);
    EXPECT_EQ (layer->getTools()[0]->getControlHolder()->getParentComponent(), tab->getOptionsContainer());
}

TEST_F (SxToolTabControllerTest, AClickOnAToolButtonReachesThatTool)
{
    tab->buildToolRow (true, true);

    // getComponentAt returns the topmost component at a point, so anything lying over a button
    // would be found instead of the tool.
    for (auto* tool : layer->getTools())
        EXPECT_EQ (tab->getComponentAt (tool->getBounds().getCentre()), tool) << tool->getName();
}

TEST_F (SxToolTabControllerTest, WithoutLayerToolsOnlyTheMainToolsShow)
{
    tab->buildToolRow (false, false);

    EXPECT_EQ (layer->getTools()[0]->getParentComponent(), nullptr);
    EXPECT_EQ (tab->getDivider()->getX(), 2 * 39 + 3);
    EXPECT_FALSE (tab->getOptionsContainer()->isVisible());
}

TEST_F (SxToolTabControllerTest, SwitchingAToolOnShowsItsOptions)
{
    tab->buildToolRow (true, true);
    auto* zoom = toolsApp->tools[1];

    zoom->setActive (true);
    EXPECT_EQ (tab->getCurrentTool(), zoom);
    EXPECT_EQ (zoom->getControlHolder()->getParentComponent(), tab->getOptionsContainer());
    // A count of one shows that the options of the layer's tool were taken out when zoom's went
    // in.
    EXPECT_EQ (tab->getOptionsContainer()->getNumChildComponents(), 1);

    zoom->setActive (false);
    EXPECT_EQ (tab->getOptionsContainer()->getNumChildComponents(), 0);
}

TEST_F (SxToolTabControllerTest, OptionsTooWideForTheRowAreDrawnSmallerBeforeTheCoveredEnd)
{
    // A bar of options that ends 300 pixels in, as a brush's option bar does.
    auto* holder = layer->getTools()[0]->getControlHolder();
    auto* lastWidget = new SxComponent ("invertButton1");
    holder->addAndMakeVisible (lastWidget);
    lastWidget->setBounds (245, 5, 55, 20);

    auto* row = new SxComponent ("subToolHolder");
    app->addAndMakeVisible (row);
    row->addAndMakeVisible (tab);
    tab->setCoveredRightWidth (41);

    // The options start at 218 in the row, which starts 4 pixels into its holder.
    struct Case { int holderWidth; bool shrunk; };
    // The first width leaves exactly the 300 pixels needed, so nothing shrinks. The second leaves
    // 250, which calls for a scale of about 0.83.
    const Case cases[] = { { 4 + 218 + 300 + 41, false }, { 4 + 218 + 250 + 41, true }, { 900, false } };

    for (const auto& c : cases)
    {
        row->setBounds (0, 0, c.holderWidth, 30);
        tab->setBounds (4, 0, c.holderWidth, 30);
        tab->buildToolRow (true, true);

        const auto* options = tab->getOptionsContainer();
        // The right edge of the last widget as it appears in the tab, after the container's
        // transform. At width 513 it may reach 513 - 4 - 41 = 468, which is 218 + 250.
        const auto shown = (options->getPosition().toFloat() + juce::Point<float> ((float) lastWidget->getRight(), 0.0f))
                               .transformedBy (options->getTransform());
        EXPECT_EQ (! options->getTransform().isIdentity(), c.shrunk) << c.holderWidth;
        EXPECT_LE (shown.x, (float) (c.holderWidth - 4 - 41) + 0.5f) << c.holderWidth;
        // The shrinking must be anchored at the left edge: a plain scale about the tab's origin
        // would pull the options in over the divider.
        EXPECT_FLOAT_EQ (options->getPosition().toFloat().transformedBy (options->getTransform()).x, 218.0f) << c.holderWidth;
    }

    // Narrowing the window later fits the options again.
    row->setBounds (0, 0, 4 + 218 + 200 + 41, 30);
    // Setting the bounds alone has to refit the options, as buildToolRow is not called again here.
    tab->setBounds (4, 0, row->getWidth(), 30);
    const auto* options = tab->getOptionsContainer();
    EXPECT_NEAR (options->getTransform().mat00, 200.0f / 300.0f, 0.01f);

    // The tab returns to the main component before the row is deleted, leaving it parented as
    // SetUp had it.
    row->removeChildComponent (tab);
    app->addAndMakeVisible (tab);
    delete row;
}

TEST_F (SxToolTabControllerTest, DisablingCoversTheRow)
{
    tab->buildToolRow (true, true);
    sx::setEnabled (*tab, false);

    auto* cover = tab->getBlockingComponent();
    ASSERT_NE (cover, nullptr);
    EXPECT_EQ (cover->getName(), "blockingComponent");
    EXPECT_EQ (cover->getBounds(), tab->getLocalBounds());
    // The point lies on the second tool, which spans x 39 to 63, so getting the cover back shows
    // that clicks no longer reach the tool.
    EXPECT_EQ (tab->getComponentAt (40, 10), cover);

    // Rebuilding adds the tools to the row again, and the cover must still end up above them.
    tab->buildToolRow (true, true);
    EXPECT_EQ (tab->getComponentAt (40, 10), cover);

    sx::setEnabled (*tab, true);
    EXPECT_EQ (tab->getBlockingComponent(), nullptr);
    EXPECT_TRUE (tab->isEnabled());
}

TEST_F (SxToolTabControllerTest, ToolsForgetARowThatIsGone)
{
    tab->buildToolRow (true, true);
    auto* zoom = toolsApp->tools[1];
    ASSERT_EQ (zoom->getListener(), tab);

    delete tab;
    EXPECT_EQ (zoom->getListener(), nullptr);
    // Switching a tool on would notify its listener, so this call must run without a row to tell.
    zoom->setActive (true);
}
