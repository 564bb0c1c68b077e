/*
 * Checks how keys change the brush and the current tool, and how the choice of tool passes from
 * one tool panel to the next. Brush size and the remembered tool live in the process-wide shared
 * settings: releaseControls records which kind of tool was on, and the next buildToolPanel reads
 * that to select one, even on another layer. Tools exist once buildToolPanel has run, so the tests
 * build the panel before they ask for a tool.
 */
#include <gtest/gtest.h>
#include "DrawingLayerTest.h"
#include "LayerControlsTestSupport.h"

// The brush keys, and which brush tool the next tool panel selects.

TEST_F (DrawingLayerTest, BracketKeysStepTheSharedBrushWithinTheSliderRange)
{
    TestMedium layer;
    layer.setLayerCallback (&host);
    layer.buildToolPanel();
    auto& shared = StudioBaseEffect::getSharedSettings();

    struct Case
    {
        float before;
        char key;
        bool consumed;
        float after;
    };

    // A step is 20 and stops at the ends of the range, 10 and 400: 25 - 20 = 5 becomes 10, and 390
    // + 20 = 410 becomes 400. A key that changes nothing, such as ] at 400, is not consumed and
    // adds no undo state.
    for (auto c : { Case { 390, ']', true, 400 }, Case { 400, ']', false, 400 }, Case { 120, ']', true, 140 },
                    Case { 25, '[', true, 10 }, Case { 10, '[', false, 10 }, Case { 120, '[', true, 100 } })
    {
        shared.brushSize = c.before;
        const int undoBefore = host.undoStates;
        EXPECT_EQ (layer.keyPressed (juce::KeyPress (c.key, 0, (juce::juce_wchar) c.key)), c.consumed) << c.before << c.key;
        EXPECT_EQ (shared.brushSize, c.after) << c.before << c.key;
        EXPECT_EQ (brushPanelOf (layer).getRestoreTool()->getBrushSize(), c.after);
        EXPECT_EQ (brushPanelOf (layer).getEraseTool()->getBrushSize(), c.after);
        EXPECT_EQ (host.undoStates - undoBefore, c.consumed ? 1 : 0);
    }

    // Another drawing layer's tools take the same brush.
    TestMedium other;
    other.buildToolPanel();
    // The last case above left the shared brush at 120 - 20 = 100, and a panel built later starts
    // from it.
    EXPECT_EQ (brushPanelOf (other).getEraseTool()->getBrushSize(), 100.0f);
}

TEST_F (DrawingLayerTest, LetterKeysSwitchBrushToolsWithoutConsumingTheKey)
{
    TestMedium layer;
    layer.setLayerCallback (&host);
    EXPECT_FALSE (layer.keyPressed (juce::KeyPress ('b', 0, 'b'))) << "no tool panel";

    layer.buildToolPanel();
    ASSERT_EQ (app.currentTool, brushPanelOf (layer).getEraseTool());

    EXPECT_FALSE (layer.keyPressed (juce::KeyPress ('b', 0, 'b')));
    EXPECT_EQ (app.currentTool, brushPanelOf (layer).getRestoreTool());

    const int switches = app.toolSwitches;
    EXPECT_FALSE (layer.keyPressed (juce::KeyPress ('B', juce::ModifierKeys::shiftModifier, 'B')));
    EXPECT_EQ (app.toolSwitches, switches) << "the restore tool is already on";

    EXPECT_FALSE (layer.keyPressed (juce::KeyPress ('e', 0, 'e')));
    EXPECT_EQ (app.currentTool, brushPanelOf (layer).getEraseTool());

    // While a stroke is painted the keys are left alone.
    auto context = firstLayerContext();
    layer.getRenderedImage (context);
    layer.drawBrushSegment (brushPanelOf (layer).getEraseTool(), { 2, 2 }, { 2, 2 }, nullptr, true);
    // 120 is well inside the range, so ] would make it 140 if the unfinished stroke did not hold
    // the key back.
    StudioBaseEffect::getSharedSettings().brushSize = 120;
    EXPECT_FALSE (layer.keyPressed (juce::KeyPress (']', 0, ']')));
    EXPECT_EQ (StudioBaseEffect::getSharedSettings().brushSize, 120.0f);
    layer.brushLineFinished (brushPanelOf (layer).getEraseTool(), pointsOf ({ { 2, 2 } }));
}

TEST_F (DrawingLayerTest, TheNextToolPanelSelectsTheRememberedKindOfTool)
{
    struct Case
    {
        const char* what;
        bool restore, erase, smudge, smudgeRestore;
        bool layerHasSmudge;
        const char* expected;
    };

    // Without a smudge mask the remembered kind falls back to its plain partner: smudge to restore
    // (brushOnTool), smudge restore to erase (brushOffTool). With nothing remembered the eraser is
    // chosen.
    const Case cases[] = {
        { "nothing remembered", false, false, false, false, true, "brushOffTool" },
        { "restore", true, false, false, false, false, "brushOnTool" },
        { "smudge on a layer with a smudge mask", false, false, true, false, true, "brushOnTool2" },
        { "smudge on a layer without one", false, false, true, false, false, "brushOnTool" },
        { "smudge restore on a layer without one", false, false, false, true, false, "brushOffTool" },
    };

    for (const auto& c : cases)
    {
        auto& shared = StudioBaseEffect::getSharedSettings();
        shared.restoreToolRemembered = c.restore;
        shared.eraseToolRemembered = c.erase;
        shared.smudgeToolRemembered = c.smudge;
        shared.smudgeRestoreToolRemembered = c.smudgeRestore;

        TestMedium layer;
        layer.withSmudge = c.layerHasSmudge;
        layer.buildToolPanel();
        ASSERT_NE (app.currentTool, nullptr) << c.what;
        EXPECT_EQ (app.currentTool->getName(), c.expected) << c.what;
        EXPECT_EQ (layer.getCurrentTool(), app.currentTool) << c.what;

        // Releasing rewrites the remembered flags, so the loop sets all four again for the next
        // case. The app outlives the layer, and its tool pointer is cleared before the layer goes.
        layer.releaseControls();
        app.currentTool = nullptr;
    }
}

TEST_F (DrawingLayerTest, ReleasingTheControlsRemembersTheToolThatWasOn)
{
    auto& shared = StudioBaseEffect::getSharedSettings();

    TestMedium chalkLike;
    chalkLike.withSmudge = true;
    chalkLike.buildToolPanel();
    app.setCurrentTool (brushPanelOf (chalkLike).getSmudgeRestoreTool());
    chalkLike.releaseControls();
    EXPECT_FALSE (shared.restoreToolRemembered);
    EXPECT_FALSE (shared.eraseToolRemembered);
    EXPECT_TRUE (shared.smudgeRestoreToolRemembered);
    EXPECT_EQ (app.currentTool, nullptr) << "the layer's own tool is switched off";

    // A layer without a smudge mask whose brush tools were all off falls back to the eraser.
    TestMedium plain;
    plain.buildToolPanel();
    app.setCurrentTool (nullptr);
    plain.releaseControls();
    EXPECT_TRUE (shared.eraseToolRemembered);

    // Building the panel again replaces the brush tools instead of piling them up.
    plain.buildToolPanel();
    plain.buildToolPanel();
    // Two tools, restore and erase. If the second build had added to the first, there would be
    // four.
    EXPECT_EQ (plain.getTools().size(), 2);
}
