/*
 * Builds a product with a blank photo and a sized layer panel for each test, and supplies the
 * steps the tests share. Layers are added through the panel, so that row and stack grow together.
 * The two name lists give both orders top-down, which lets a test compare them directly. Mouse
 * events are built by hand and passed to the panel, with its timers called in place of waiting.
 */
#include "LayerPanelTestFixture.h"
#include "ui/SxPopoverComboBox.h"

namespace lumivale::test
{
    void LayerPanelTest::SetUp()
    {
        product = std::make_unique<PanelProduct>();
        product->startUp();
        // The test layers are registered after start-up and before the workspace is built.
        registerTestLayers();
        product->buildWorkspace();
        product->completeWorkspace();
        product->setSize (1024, 900);
        product->openBlankPhoto();
        panel = product->getLayerController();
        // A fatal failure in SetUp keeps the test body from running with a null panel.
        ASSERT_NE (panel, nullptr);
        panel->setSize (256, 300);
        panel->rebuild();
    }

    TintTestLayer* LayerPanelTest::addTint (int tint)
    {
        auto* layer = new TintTestLayer();
        layer->tint = tint;
        layer->setName ("Tint " + juce::String (tint));
        layer->setLayerCallback (product.get());
        // Index -1 puts the layer on top. The test does not delete it; the returned pointer is for
        // looking at it.
        panel->addItemForLayer (layer, -1);
        return layer;
    }

    PaperTestLayer* LayerPanelTest::addPaper()
    {
        auto* layer = new PaperTestLayer();
        layer->setLayerCallback (product.get());
        panel->addItemForLayer (layer, -1);
        return layer;
    }

    juce::StringArray LayerPanelTest::rowNamesTopDown() const
    {
        juce::StringArray names;

        // Counts down because the items are kept bottom first.
        for (int i = panel->getItems().size(); --i >= 0;)
            names.add (panel->getItems()[i]->getLayer()->getLayerName());

        return names;
    }

    juce::StringArray LayerPanelTest::stackNamesTopDown()
    {
        juce::StringArray names;

        // Stops at 1, leaving out the base, which has no row.
        for (int i = stack().getNumLayers(); --i >= 1;)
            names.add (stack().getLayer (i)->getLayerName());

        return names;
    }

    PackedColor LayerPanelTest::composedPixel()
    {
        // Marks everything dirty so that the picture is composed afresh. Without an image the
        // result is 0.
        stack().markAllLayersDirty();
        OwnedImage composed (stack().composeLayers (nullptr, false, true));
        return composed != nullptr ? composed->getPixel (1, 1) : 0;
    }

    void LayerPanelTest::choose (const juce::String& popoverName, int index)
    {
        // Just the name and the index matter here: the handler is called directly and no menu
        // opens.
        auto popover = std::make_unique<SxPopoverComboBox> (popoverName, 125, 500, true);
        panel->popoverItemChosen (popover.get(), index);
    }

    juce::MouseEvent LayerPanelTest::eventOn (juce::Component& row, juce::Point<int> containerPoint,
                                              juce::Point<int> pressPoint, juce::ModifierKeys mods) const
    {
        auto* container = panel->getRowContainer();
        // Tests give points in container coordinates, while a mouse event carries them relative to
        // its row. Differing points mark the event as a drag.
        const auto local = row.getLocalPoint (container, containerPoint).toFloat();
        const auto pressLocal = row.getLocalPoint (container, pressPoint).toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &row, &row, now, pressLocal, now, 1, containerPoint != pressPoint);
    }

    void LayerPanelTest::holdAndDrag (LayerItem* row, int dy)
    {
        const juce::Point<int> press (40, row->getY() + 20);
        panel->mouseDown (eventOn (*row, press, press));
        panel->timerCallback (LayerController::armTimerId);

        // Moves about 10 px at a time and at least once: -42 gives four steps, to -10, -21, -31
        // and -42.
        const int steps = juce::jmax (1, std::abs (dy) / 10);

        for (int s = 1; s <= steps; ++s)
            panel->mouseDrag (eventOn (*row, press + juce::Point<int> (0, dy * s / steps), press));

        panel->mouseUp (eventOn (*row, press + juce::Point<int> (0, dy), press));
        panel->getAnimator().cancelAllAnimations (true);

        // A drag that was refused leaves no timer running, and then there is nothing to finish.
        if (panel->isTimerRunning (LayerController::reorderFinishedTimerId))
            panel->timerCallback (LayerController::reorderFinishedTimerId);
    }
}
