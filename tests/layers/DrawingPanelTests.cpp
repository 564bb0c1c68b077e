/*
 * Drives the adjust panels, tool strips and layer rows of the drawing layers without a window or
 * message loop, and checks what reaches the layer, its saved state, the shared settings and the
 * undo count. A test hands a new layer to the fixture, builds its page, finds a control by name,
 * moves it with a synchronous notification and reads the result back at once. The brush and colour
 * enhance settings are shared by all layers, so the fixture resets them around each test. Rows
 * that appear or vanish do so through an animation, which has to be run to its end before their
 * visibility means anything.
 */
#include <gtest/gtest.h>
#include "LayerControlsTestSupport.h"
#include "TestDrawingLayers.h"
#include "layers/chalk/ChalkSmudgeEffect.h"
#include "layers/chalk/CharcoalEffect.h"
#include "layers/chalk/ColoredPencilEffect.h"
#include "layers/chalk/CrayonEffect.h"
#include "layers/chalk/GraphitePencilEffect.h"
#include "layers/conte/ConteEffect.h"
#include "layers/paper/CanvasEffectV2.h"
#include "layers/pastel/PastelEffect.h"
#include "layerpanel/LayerItem.h"
#include "document/SxBrushLineTool.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxPropertySet.h"
#include "platform/SxResourcePack.h"
#include "ui/GenericImageList.h"
#include "ui/SxColorPicker.h"
#include "ui/SxLabel.h"
#include "ui/SxLabelColorPicker.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxLabelSlider.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxScroller.h"
#include <functional>
#include <memory>

namespace
{
    // The first component named so (or with that component ID) below root.
    template <class Type = juce::Component>
    Type* findNamed (juce::Component& root, const juce::String& name)
    {
        // Searches depth first, testing a child before what lies inside it; root itself is not
        // tested. A component with the right name but the wrong type does not end the search: it
        // goes on inside that component and then among its siblings.
        for (auto* child : root.getChildren())
        {
            if (child->getName() == name || child->getComponentID() == name)
                if (auto* match = dynamic_cast<Type*> (child))
                    return match;

            if (auto* below = findNamed<Type> (*child, name))
                return below;
        }

        return nullptr;
    }


    // One drawing layer to run the tests over. The name is the key the case tables use, and make
    // returns a new layer that the caller must take ownership of.
    struct DrawingKind
    {
        const char* name;
        std::function<StudioBaseEffect*()> make;
    };

    // The tests that loop over this table cover a new entry without further change, so its page
    // needs the opacity, brush size and seed sliders that the load test looks up without a null
    // check.
    const DrawingKind drawingKinds[] = {
        { "Chalk",          [] { return new ChalkEffect(); } },
        { "Charcoal",       [] { return new CharcoalEffect(); } },
        { "Fill Brush",     [] { return new ChalkSmudgeEffect(); } },
        { "Colored Pencil", [] { return new ColoredPencilEffect(); } },
        { "Pencil",         [] { return new GraphitePencilEffect(); } },
        { "Crayon",         [] { return new CrayonEffect(); } },
        { "Conte",          [] { return new ConteEffect(); } },
        { "Pastel",         [] { return new PastelEffect(); } },
    };

    // The name must match the table exactly, capitals and spaces included. An unknown name gives
    // null, which adopt() would dereference, so the case tables may hold only names listed above.
    StudioBaseEffect* makeKind (const juce::String& name)
    {
        for (const auto& kind : drawingKinds)
            if (name == kind.name)
                return kind.make();

        return nullptr;
    }

    class DrawingPanelTest : public ::testing::Test
    {
    protected:
        // New layers draw some settings at random; seeded, no case starts at
        // the value its control is moved to (a move that would change nothing).
        DrawingPanelTest()
        {
            // These settings are static and outlive any one layer: without the reset, a link or
            // brush size set by one test would carry over into the next.
            resetSharedDrawingSettings();
            seedEveryGenerator (1);
        }

        ~DrawingPanelTest() override
        {
            // The controls go while every layer is still alive, before the vector starts to
            // destroy them one by one.
            for (auto& layer : layers)
                layer->releaseControls();

            resetSharedDrawingSettings();
        }

        // Takes ownership of the layer and routes its undo calls to the fixture's counter. The
        // returned reference stays valid while more layers are adopted, because a growing vector
        // moves the owning pointers and not the layers.
        template <class LayerType>
        LayerType& adopt (LayerType* layer)
        {
            layer->setLayerCallback (&undo);
            layers.emplace_back (layer);
            return *layer;
        }

        // Builds the controls from the layer's present values, so settings a test wants shown from
        // the start must be made before this call. Only the first tab page is returned, sized to a
        // column 256 wide and 1000 high.
        SxMainTabComponent& buildPage (Layer& layer)
        {
            layer.buildAdjustPanel();
            auto* page = layer.getTabPages().getFirst();
            page->setBounds (0, 0, 256, 1000);
            return *page;
        }

        // Runs the page's animated relayout to its end on a clock of our own.
        static void finishRelayout (SxMainTabComponent& page)
        {
            // Both the timers and the clock are worked by hand, so the result does not depend on
            // real time. Each pass fires the timers that are due and then lets 60 ticks of 10 ms
            // go by, 600 ms in all; 20 passes make 12 simulated seconds.
            auto* controller = page.getController();
            juce::uint32 now = 0;
            controller->getAnimator().clock = [&now] { return now; };

            for (int pass = 0; pass < 20; ++pass)
            {
                // Only running timers are fired, so no step happens that the controller has not
                // scheduled. A timer started by a callback later in this list than itself waits
                // for the next pass, which is one reason for having several passes.
                for (int id : { SxLayoutController::slideAndShowTimerId, SxLayoutController::fadeInTimerId,
                                SxLayoutController::slideTimerId, SxLayoutController::finishTimerId })
                    if (controller->isTimerRunning (id))
                        controller->timerCallback (id);

                for (int tick = 0; tick < 60; ++tick)
                {
                    // The time must move on before the animator is called, since it reads the
                    // clock to tell how far a movement has come.
                    now += 10;
                    controller->getAnimator().timerCallback();
                }
            }

            controller->getAnimator().clock = [] { return juce::Time::getMillisecondCounter(); };
        }

        static bool isLaidOut (SxMainTabComponent& page, juce::Component* row)
        {
            // The row's state is read only after the animation has ended, as a row may still be
            // visible or partly faded on its way out. A null row counts as not laid out.
            finishRelayout (page);
            return row != nullptr && row->isVisible() && row->getAlpha() > 0.0f && ! page.getController()->isExcluded (row);
        }

        // The synchronous notification runs the slider's listeners before setValue returns, so
        // callers can check the layer on the next line. Setting the value the slider already has
        // notifies nobody. A failed ASSERT here leaves only this helper, and the calling test goes
        // on.
        static void moveSlider (SxMainTabComponent& page, const juce::String& name, double value)
        {
            auto* slider = findNamed<SxSliderBase> (page, name);
            ASSERT_NE (slider, nullptr) << name.toStdString();
            slider->setValue (value, juce::sendNotificationSync);
        }

        // Calls the row's own handler directly, as if the segment had been picked, so no mouse
        // event or segment bounds are needed.
        static void chooseSegment (SxMainTabComponent& page, const juce::String& name, int index)
        {
            auto* row = findNamed<SxLabelSegmentController> (page, name);
            ASSERT_NE (row, nullptr) << name.toStdString();
            row->segmentSelected (index, &row->getSegments());
        }

        // Members are destroyed in reverse order, so the layers go first while the undo callback
        // they point to still exists. Keep layers declared last.
        RecordingAppComponent app;
        RecordingLayerCallback undo;
        std::vector<std::unique_ptr<Layer>> layers;
    };

    // Reads a setting through saveState, so a test sees what a document would hold and not just
    // the field in memory. A key that was never written shows up as "<missing>" in the failure
    // message.
    juce::String storedValue (Layer& layer, const char* key)
    {
        SxPropertySet dictionary;
        layer.saveState (dictionary, {});
        return dictionary.getValue (key, "<missing>");
    }
}

// A column shorter than the page, as at the smallest window with the style
// browser open, scrolls down to the page's last row.
TEST_F (DrawingPanelTest, AShortColumnScrollsToTheLastRowOfEveryPage)
{
    for (const auto& kind : drawingKinds)
    {
        auto& layer = adopt (kind.make());
        auto& page = buildPage (layer);
        // Replaces the height of 1000 from buildPage with 250, and the layout is then run again
        // for the new size.
        page.setBounds (0, 0, 256, 250);
        page.layoutControls();

        auto* scroller = page.getScroller();
        ASSERT_NE (scroller, nullptr) << kind.name;
        auto* content = scroller->getViewedComponent();
        ASSERT_NE (content, nullptr) << kind.name;
        // If everything fitted, there would be nothing to scroll and the checks below would prove
        // nothing.
        ASSERT_GT (content->getHeight(), scroller->getHeight()) << kind.name;

        // Asks for a position past the end on purpose; the viewport limits it to the content
        // height less the view height. With content 700 high in a view of 250, asking for 700 must
        // end at 450.
        scroller->setViewPosition (0, content->getHeight());
        EXPECT_EQ (scroller->getViewPositionY(), content->getHeight() - scroller->getViewHeight()) << kind.name;
        EXPECT_TRUE (scroller->getVerticalScrollBar().isVisible()) << kind.name;
    }
}

// Every control writes its setting, records one undo step and marks the layer for a render.
// A picker squeezed into a box smaller than its place in the row loses its frame's edges.
TEST_F (DrawingPanelTest, EveryImagePickerShowsWholeInsideItsRow)
{
    // The canvas layer is not in the table of drawing kinds, so it is added by hand.
    std::vector<Layer*> kinds { &adopt (new CanvasEffectV2()) };

    for (const auto& kind : drawingKinds)
        kinds.push_back (&adopt (kind.make()));

    for (auto* layer : kinds)
    {
        auto& page = buildPage (*layer);
        // Held in a std::function because the lambda calls itself by name to reach pickers nested
        // at any depth.
        std::function<void (juce::Component&)> checkPickersIn = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (dynamic_cast<GenericImageList*> (child) != nullptr)
                {
                    // A child's bounds are in its parent's coordinates, so they are compared with
                    // the parent's local bounds, which start at 0, 0.
                    EXPECT_TRUE (parent.getLocalBounds().contains (child->getBounds()))
                        << layer->getDisplayName() << " " << child->getName() << " at " << child->getBounds().toString()
                        << " in " << parent.getLocalBounds().toString();
                }

                checkPickersIn (*child);
            }
        };

        checkPickersIn (page);
    }
}

TEST_F (DrawingPanelTest, ControlsChangeTheirSettingAndAskForARender)
{
    // The key is the name in the saved state and need not resemble the control: the Pastel
    // colorEnhanceSlider is stored as "saturation". The last field is the value as saved text, so
    // 0.62 is expected as "0.62".
    struct Case { const char* kind; const char* control; double value; const char* key; const char* stored; };

    const Case cases[] = {
        { "Chalk",          "brushSizeSlider",           0.62, "mBrushSize",        "0.62" },
        { "Chalk",          "spillSlider",               0.11, "spill",             "0.11" },
        { "Chalk",          "seedSlider",                73.5, "seed",              "73.5" },
        { "Charcoal",       "backgroundStrengthSlider",  0.44, "backgroundStrength", "0.44" },
        { "Fill Brush",     "bristleStrengthSlider",     0.9,  "bristleStrength",   "0.9" },
        { "Colored Pencil", "outlineSizeSlider",         0.33, "outlineSize",       "0.33" },
        { "Crayon",         "strokeColorVariationSlider", 0.2, "strokeColorShift",  "0.2" },
        { "Conte",          "blendAreaSlider",           0.7,  "blendArea",         "0.7" },
        { "Conte",          "brushThicknessSlider",      0.15, "brushThickness",    "0.15" },
        { "Pastel",         "brushSizeSlider",           0.81, "mBrushSize",        "0.81" },
        { "Pastel",         "colorEnhanceSlider",        0.55, "saturation",        "0.55" },
        { "Pencil",         "artisticFinishStrengthSlider", 0.4, "overlayStrength", "0.4" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kind) + " " + c.control);

        auto& layer = adopt (makeKind (c.kind));
        auto& page = buildPage (layer);
        // Clears the flag after the page is built, so that the check below can only see what the
        // move itself did.
        layer.setDirty (false);
        // The counter is shared by all layers adopted in this test and keeps growing from case to
        // case, so only the difference counts. A table value equal to the control's starting value
        // would add no step and fail the case.
        const int undoBefore = undo.undoStates;

        moveSlider (page, c.control, c.value);

        EXPECT_EQ (storedValue (layer, c.key), c.stored);
        EXPECT_TRUE (layer.isDirty());
        EXPECT_EQ (undo.undoStates, undoBefore + 1);
    }
}

TEST_F (DrawingPanelTest, SegmentRowsChangeTheirSetting)
{
    // The segment's index is itself the stored value, so choosing index 3 must save "3".
    struct Case { const char* kind; const char* control; int index; const char* key; const char* stored; };

    const Case cases[] = {
        { "Chalk",          "drawTypeSegmentController",     1, "drawType",            "1" },
        { "Fill Brush",     "effectStyleSegmentController",  2, "effectStyleType",     "2" },
        { "Colored Pencil", "pencilStyleSegmentController",  1, "brushStyle",          "1" },
        { "Conte",          "shadeStyleSegmentController",   3, "shadeStyle",          "3" },
        { "Conte",          "shadeAreaSegmentController",    1, "shadeArea",           "1" },
        { "Conte",          "colorSegment",                  5, "currentSegmentColor", "5" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kind) + " " + c.control);

        auto& layer = adopt (makeKind (c.kind));
        auto& page = buildPage (layer);
        layer.setDirty (false);

        chooseSegment (page, c.control, c.index);

        EXPECT_EQ (storedValue (layer, c.key), c.stored);
        EXPECT_TRUE (layer.isDirty());
    }
}

TEST_F (DrawingPanelTest, PanelBuiltAfterALoadShowsTheLoadedValues)
{
    for (const auto& kind : drawingKinds)
    {
        SCOPED_TRACE (kind.name);

        // A second layer serves only to produce a complete saved state. Opacity and colour enhance
        // go in through the layer, while the other three values are written over its keys.
        std::unique_ptr<StudioBaseEffect> source (kind.make());
        source->setOpacity (0.35f);
        source->colorEnhance = 0.45f;
        SxPropertySet stored;
        source->saveState (stored, {});
        stored.setFloat ("mBrushSize", 0.71f);
        stored.setFloat ("seed", 42.0f);
        stored.setInt ("drawType", 1);

        auto& layer = adopt (kind.make());
        layer.loadState (stored, {});
        // The page is built after the load, so the controls must take the loaded values when they
        // are created; no refresh of existing controls is tested here.
        auto& page = buildPage (layer);

        // The settings are floats and the slider gives a double: 0.35f widens to about 0.34999999,
        // so an exact comparison with 0.35 would fail.
        EXPECT_NEAR (findNamed<SxSliderBase> (page, "layerOpacitySlider")->getValue(), 0.35, 1.0e-6);
        EXPECT_NEAR (findNamed<SxSliderBase> (page, "brushSizeSlider")->getValue(), 0.71, 1.0e-6);
        EXPECT_NEAR (findNamed<SxSliderBase> (page, "seedSlider")->getValue(), 42.0, 1.0e-6);

        if (auto* enhance = findNamed<SxSliderBase> (page, "colorEnhanceSlider"))
        {
            EXPECT_NEAR (enhance->getValue(), 0.45, 1.0e-6);
        }

        if (auto* style = findNamed<SxLabelSegmentController> (page, "drawTypeSegmentController"))
        {
            EXPECT_EQ (style->getCurrentIndex(), 1);
        }
    }
}

TEST_F (DrawingPanelTest, OutlineRowsShowOnlyForDetailStrokes)
{
    auto& chalk = adopt (new ChalkEffect());
    auto& page = buildPage (chalk);
    // One pointer is enough for all the checks, since a change of draw type hides and shows the
    // row without making it anew.
    auto* outline = findNamed (page, "outlineSizeSlider");

    EXPECT_FALSE (isLaidOut (page, outline));

    chooseSegment (page, "drawTypeSegmentController", 1);
    EXPECT_TRUE (isLaidOut (page, outline));

    chooseSegment (page, "drawTypeSegmentController", 0);
    EXPECT_FALSE (isLaidOut (page, outline));

    auto& pencil = adopt (new ColoredPencilEffect());
    // Set before the page is built, so its first layout must already show the detail rows without
    // any segment being chosen.
    pencil.drawType = 1;
    auto& pencilPage = buildPage (pencil);

    EXPECT_TRUE (isLaidOut (pencilPage, findNamed (pencilPage, "outlineSizeSlider")));
    EXPECT_TRUE (isLaidOut (pencilPage, findNamed (pencilPage, "pencilStyleSegmentController")));

    chooseSegment (pencilPage, "drawTypeSegmentController", 0);
    EXPECT_FALSE (isLaidOut (pencilPage, findNamed (pencilPage, "pencilStyleSegmentController")));
}

TEST_F (DrawingPanelTest, MediaColourPickersFollowTheStyle)
{
    auto& chalk = adopt (new ChalkEffect());
    EXPECT_EQ (findNamed (buildPage (chalk), "mediaColorPicker"), nullptr);

    auto& charcoal = adopt (new CharcoalEffect());
    auto* picker = findNamed (buildPage (charcoal), "mediaColorPicker");
    ASSERT_NE (picker, nullptr);
    EXPECT_TRUE (picker->isVisible());

    auto& fill = adopt (new ChalkSmudgeEffect());
    auto& fillPage = buildPage (fill);
    auto* fillPicker = findNamed (fillPage, "charcoalColorPicker");
    ASSERT_NE (fillPicker, nullptr);

    // The picker exists for all four styles and only its visibility changes; styles 1 and 3,
    // Charcoal and Pencil, show it. The same number indexes the label texts below.
    const std::pair<int, bool> pickerShown[] = { { 0, false }, { 1, true }, { 2, false }, { 3, true } };
    const char* const labels[] = { "Style: Chalk", "Style: Charcoal", "Style: Colored Pencil", "Style: Pencil" };

    for (auto [style, shown] : pickerShown)
    {
        chooseSegment (fillPage, "effectStyleSegmentController", style);
        EXPECT_EQ (fillPicker->isVisible(), shown) << style;
        EXPECT_EQ (findNamed<SxLabelSegmentController> (fillPage, "effectStyleSegmentController")->getLabel().getText(),
                   labels[style]);
    }
}

TEST_F (DrawingPanelTest, ConteShowsTheShadeStyleAndHidesTheDirectionForFill)
{
    auto& conte = adopt (new ConteEffect());
    auto& page = buildPage (conte);
    auto* direction = findNamed (page, "shadeDirectionComponent");
    auto* shadeStyle = findNamed<SxLabelSegmentController> (page, "shadeStyleSegmentController");

    EXPECT_FALSE (isLaidOut (page, direction));
    EXPECT_TRUE (isLaidOut (page, shadeStyle));
    EXPECT_EQ (shadeStyle->getLabel().getText(), "Shade Style: Fill");

    // Style 0, Fill, has no direction row, while 4, Scumble, brings it in; the row's label has to
    // follow the choice as well.
    chooseSegment (page, "shadeStyleSegmentController", 4);
    EXPECT_TRUE (isLaidOut (page, direction));
    EXPECT_EQ (shadeStyle->getLabel().getText(), "Shade Style: Scumble");

    // A palette swatch sets colour and band; the picker shows the colour.
    chooseSegment (page, "colorSegment", 1);
    EXPECT_EQ (conte.color, ConteEffect::getPaletteColour (1));
    EXPECT_EQ (conte.shadeArea, (int) ConteEffect::shadows);
    EXPECT_EQ (SxColorPicker::pack (findNamed<SxColorPicker> (page, "ConteColorPicker")->getColour()),
               ConteEffect::getPaletteColour (1));
}

TEST_F (DrawingPanelTest, ConteLoadLimitsStylesBeforeThePanelShowsThem)
{
    auto& conte = adopt (new ConteEffect());
    // Unlike the test of a panel built after a load, the page already exists here, so loadState
    // has to refresh its controls too.
    auto& page = buildPage (conte);

    SxPropertySet stored;
    conte.saveState (stored, {});
    // Only these two keys are pushed out of range in an otherwise valid state. They are limited to
    // the last choice of each, 9 to 4 and 7 to 1, and the rows must show the limited values.
    stored.setInt ("shadeStyle", 9);
    stored.setInt ("drawType", 7);
    conte.loadState (stored, {});

    auto* shadeStyle = findNamed<SxLabelSegmentController> (page, "shadeStyleSegmentController");
    EXPECT_EQ (conte.shadeStyle, 4);
    EXPECT_EQ (conte.drawType, 1);
    EXPECT_EQ (shadeStyle->getCurrentIndex(), 4);
    EXPECT_EQ (shadeStyle->getLabel().getText(), "Shade Style: Scumble");
    EXPECT_EQ (findNamed<SxLabelSegmentController> (page, "drawTypeSegmentController")->getCurrentIndex(), 1);
}

TEST_F (DrawingPanelTest, LinkedColourEnhanceSliderEditsTheSharedValue)
{
    auto& chalk = adopt (new ChalkEffect());
    chalk.colorEnhance = 0.2f;
    auto& page = buildPage (chalk);
    auto* link = findNamed<juce::Button> (page, "colorEnhanceLinkButton");
    ASSERT_NE (link, nullptr);

    // Flips whatever state the button is in, because setting the state it already has would send
    // no notification. Linking copies this layer's 0.2 into the shared settings.
    link->setToggleState (! link->getToggleState(), juce::sendNotificationSync);
    ASSERT_TRUE (StudioBaseEffect::getSharedSettings().colorEnhanceLinked);
    EXPECT_FLOAT_EQ (StudioBaseEffect::getSharedSettings().colorEnhance, 0.2f);

    moveSlider (page, "colorEnhanceSlider", 0.8);
    EXPECT_FLOAT_EQ (StudioBaseEffect::getSharedSettings().colorEnhance, 0.8f);
    // While linked, the slider writes only the shared value; the layer keeps its own 0.2.
    EXPECT_FLOAT_EQ (chalk.colorEnhance, 0.2f);

    // Another layer's page shows the shared value while linked.
    auto& pastel = adopt (new PastelEffect());
    // A value different from the shared 0.8, so the slider's reading tells which of the two it
    // shows.
    pastel.colorEnhance = 0.1f;
    EXPECT_NEAR (findNamed<SxSliderBase> (buildPage (pastel), "colorEnhanceSlider")->getValue(), 0.8, 1.0e-6);
}

TEST_F (DrawingPanelTest, ToolStripSlidersShareOneBrush)
{
    auto& chalk = adopt (new TestMedium());
    // Must be set before the tool panel is built, or there would be no smudge tool to find.
    chalk.withSmudge = true;
    chalk.buildToolPanel();

    auto* restore = brushPanelOf (chalk).getRestoreTool();
    auto* erase = brushPanelOf (chalk).getEraseTool();
    auto* smudge = brushPanelOf (chalk).getSmudgeTool();
    ASSERT_NE (smudge, nullptr);

    // Each tool has its own control holder, so equal slider names do not clash between restore and
    // erase; the smudge tool's slider carries the suffix 2.
    auto sizeSliderOf = [] (SxTool* tool, const char* name) { return findNamed<SxSliderBase> (*tool->getControlHolder(), name); };

    sizeSliderOf (restore, "manualBrushSizeSlider")->setValue (200.0, juce::sendNotificationSync);

    EXPECT_FLOAT_EQ (StudioBaseEffect::getSharedSettings().brushSize, 200.0f);
    EXPECT_EQ (sizeSliderOf (erase, "manualBrushSizeSlider")->getValue(), 200.0);
    EXPECT_EQ (sizeSliderOf (smudge, "manualBrushSizeSlider2")->getValue(), 200.0);
    EXPECT_FLOAT_EQ (erase->getBrushSize(), 200.0f);

    // "]" steps the brush by 20 and every size slider follows.
    EXPECT_TRUE (chalk.keyPressed (juce::KeyPress (']', 0, ']')));
    EXPECT_EQ (sizeSliderOf (restore, "manualBrushSizeSlider")->getValue(), 220.0);
    EXPECT_EQ (sizeSliderOf (erase, "manualBrushSizeSlider")->getValue(), 220.0);

    // Size is common to the tools but opacity is not: the erase slider writes paintOffOpacity, and
    // the restore tool keeps following paintOnOpacity.
    findNamed<SxSliderBase> (*erase->getControlHolder(), "manualBrushOpacitySliderPaintOff")
        ->setValue (0.4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (StudioBaseEffect::getSharedSettings().paintOffOpacity, 0.4f);
    EXPECT_FLOAT_EQ (erase->getOpacity(), 0.4f);
    EXPECT_FLOAT_EQ (restore->getOpacity(), StudioBaseEffect::getSharedSettings().paintOnOpacity);
}

TEST_F (DrawingPanelTest, MaskButtonsEachAddOneUndoStepButTheSmudgeResetNone)
{
    struct Case { const char* tool; const char* button; int undoSteps; };

    const Case cases[] = {
        { "brushOnTool",   "fillButton1",       1 },
        { "brushOffTool",  "clearButton2",      1 },
        { "brushOnTool",   "invertButton1",     1 },
        { "brushOnTool2",  "resetToolButton21", 0 },
        { "brushOffTool2", "resetToolButton22", 0 },
    };

    auto& medium = adopt (new TestMedium());
    medium.withSmudge = true;
    medium.buildToolPanel();

    // All cases run in turn on one medium, so each starts from the mask the one before it left and
    // counts its undo steps from there.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        SxTool* tool = nullptr;

        for (auto* t : medium.getTools())
            if (t->getName() == c.tool)
                tool = t;

        ASSERT_NE (tool, nullptr);
        auto* button = findNamed<juce::Button> (*tool->getControlHolder(), c.button);
        ASSERT_NE (button, nullptr);

        const int before = undo.undoStates;
        // Inverting the present state makes sure the button changes and its listener runs,
        // whichever state it was in.
        button->setToggleState (! button->getToggleState(), juce::sendNotificationSync);
        EXPECT_EQ (undo.undoStates, before + c.undoSteps);
    }
}

TEST_F (DrawingPanelTest, LayerRowVisibilityBoxFlipsVisibilityAndRelaysTheControls)
{
    struct CountingMedium : public TestMedium
    {
        // Counts the call and does not pass it on to the base, so no built panel is needed. The
        // total of 1 after the first flip also means that making the row lays out nothing.
        void updateControlLayout() override { ++layouts; }
        int layouts = 0;
    };

    auto& medium = adopt (new CountingMedium());
    // The test owns the row, which is destroyed at the end of the test body, before the fixture
    // lets go of the layer it shows.
    std::unique_ptr<LayerItem> row (medium.createLayerItem());

    EXPECT_EQ (row->getOpacitySlider(), nullptr);

    row->getVisibilityButton().setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (medium.isVisible());
    EXPECT_EQ (medium.layouts, 1);

    row->getVisibilityButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (medium.isVisible());
    EXPECT_EQ (medium.layouts, 2);
}

TEST_F (DrawingPanelTest, LayerRowOpacitySliderSetsTheOpacityOfLayersThatAskForIt)
{
    struct MediumWithOpacity : public TestMedium
    {
        // Set in the constructor so that it is in place when createLayerItem makes the row; a
        // plain TestMedium, as in the test above, gets a row with no opacity slider.
        MediumWithOpacity() { opacityControl = true; }
    };

    auto& medium = adopt (new MediumWithOpacity());
    std::unique_ptr<LayerItem> row (medium.createLayerItem());
    ASSERT_NE (row->getOpacitySlider(), nullptr);

    const int before = undo.undoStates;
    row->getOpacitySlider()->setValue (0.4, juce::sendNotificationSync);

    EXPECT_FLOAT_EQ (medium.getOpacity(), 0.4f);
    EXPECT_EQ (undo.undoStates, before + 1);
}

TEST_F (DrawingPanelTest, OverlayListChoosesTheFinishAndShowsItAgainAfterARebuild)
{
    const auto names = resourceEntryNames ("Artistic_Overlay", false);
    // Index 2 is chosen below, so at least three overlays are needed.
    ASSERT_GE (names.size(), 3);

    auto& pastel = adopt (new PastelEffect());
    auto& page = buildPage (pastel);
    auto* list = findNamed<GenericImageList> (page, "ImageListMainComponent");
    ASSERT_NE (list, nullptr);

    // Calls the layer's handler directly, as the list would. The layer keeps the choice as a file
    // name, not as an index.
    pastel.imageChosen (list, 2);
    EXPECT_EQ (pastel.getOverlayTextureFileName(), names[2]);

    // Drops the first page and its list, so page and list must not be used after this. The rebuilt
    // list has to get its selection from what the layer itself has kept.
    pastel.releaseControls();
    auto& rebuilt = buildPage (pastel);
    EXPECT_EQ (findNamed<GenericImageList> (rebuilt, "ImageListMainComponent")->selectedIndex, 2);
}
