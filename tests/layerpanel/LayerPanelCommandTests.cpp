/*
 * Runs the layer panel's commands (add, duplicate, remove, hide, rename, reset and select) and
 * checks the rows, the layer stack, the composed picture and the undo count after them. Commands
 * go in through the panel's own handlers, mostly without opening a menu, so the results can be
 * checked on the next line. Layer 0 of the stack is the base and has no row: row i shows layer i +
 * 1, and a stack with three rows counts four layers. Whatever the panel leaves to a timer or a
 * posted message has to be fired or dispatched by the test itself.
 */
#include "LayerPanelTestFixture.h"
#include "layers/stack/LayerRegistry.h"
#include "foundation/UiImageTable.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxImageButton.h"
#include "ui/SxLabel.h"
#include <tuple>

using lumivale::test::LayerPanelTest;

namespace
{
    // Searches depth first and returns the first match, or null when there is none. The root
    // itself is not tested, just what lies below it.
    juce::Button* findButtonNamed (juce::Component& root, const juce::String& name)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == name)
                return button;

            if (auto* below = findButtonNamed (*child, name))
                return below;
        }

        return nullptr;
    }

    // Two short passes, so that a message posted while the first one runs gets its turn in the
    // second.
    void runPendingMessages()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // Everything a stack dictionary holds, as one comparable text.
    juce::String describe (LayerManager& manager)
    {
        SxPropertySet dictionary;
        manager.writeLayerStack (dictionary, {});
        juce::String text;

        // The text follows the order of the keys, so two stacks compare equal only when keys,
        // values and order all agree.
        for (auto& key : dictionary.getAllProperties().getAllKeys())
            text << key << "=" << dictionary.getValue (key) << "\n";

        return text;
    }
}

TEST_F (LayerPanelTest, AddsEachKindOfLayerAndTheStackLoadsBackTheSame)
{
    const auto& styles = product->getCurrentCategory()->prototypes;
    // The row count further down rests on this: one canvas effect, eight styles and one signature
    // make ten.
    ASSERT_EQ (styles.size(), 8);

    // An ASSERT inside a lambda leaves just the lambda. A missing class therefore fails the test
    // without a null layer being used, and the steps below still run.
    auto addByClassName = [this] (const char* className)
    {
        auto* layer = createLayerByClassName (className);
        ASSERT_NE (layer, nullptr) << className;
        layer->setLayerCallback (product.get());
        panel->addItemForLayer (layer, -1);
    };

    addByClassName ("CanvasEffectV2");

    for (int i = 0; i < styles.size(); ++i)
    {
        const int stepsBefore = undoSteps();
        // The pop-up lists the styles in the order of the prototypes, so the index chosen is also
        // the index of the name to expect.
        choose ("addLayerButtonComboBox", i);

        // The new layer is on top of the one added before (it was selected), selected and fading in.
        auto* row = panel->getItems().getLast();
        EXPECT_EQ (row->getLayer()->getDisplayName(), styles[i]->getDisplayName());
        EXPECT_TRUE (row->getLayer()->isSelected());
        // Still fully transparent, because no messages are dispatched here and the fade-in timer
        // has not fired.
        EXPECT_EQ (row->getAlpha(), 0.0f);
        EXPECT_EQ (undoSteps(), stepsBefore + 1);
    }

    // The signature follows the media in the add pop-up.
    choose ("addLayerButtonComboBox", styles.size());
    EXPECT_EQ (panel->getItems().getLast()->getLayer()->getDisplayName(), "Signature");

    // Ten rows: the product's maximum.
    EXPECT_EQ (panel->getItems().size(), 10);
    EXPECT_EQ (rowNamesTopDown(), stackNamesTopDown());
    EXPECT_FALSE (panel->getButton ("addLayerButton")->isEnabled());
    EXPECT_FALSE (panel->getButton ("duplicateLayerButton")->isEnabled());

    // Fires the fade-in timer by hand, then ends the animations at their final values, so the test
    // needs no waiting.
    panel->timerCallback (LayerController::fadeInTimerId);
    panel->getAnimator().cancelAllAnimations (true);

    for (auto* row : panel->getItems())
        EXPECT_EQ (row->getAlpha(), 1.0f);

    const auto written = describe (stack());
    SxPropertySet dictionary;
    stack().writeLayerStack (dictionary, {});
    stack().readLayerStack (dictionary, product.get(), {});
    // The rows have to be made anew from the stack just read before the two can be compared.
    panel->rebuild();
    EXPECT_EQ (describe (stack()), written);
    EXPECT_EQ (rowNamesTopDown(), stackNamesTopDown());

    // Removing one makes room again.
    panel->controlChanged (panel->getButton ("removeLayerButton"));
    EXPECT_EQ (panel->getItems().size(), 9);
    EXPECT_TRUE (panel->getButton ("addLayerButton")->isEnabled());
    EXPECT_TRUE (panel->getButton ("duplicateLayerButton")->isEnabled());

    // A stack restored by undo and redo sets the buttons for its own count.
    for (const auto& [restore, rows, roomLeft] : { std::tuple<bool, int, bool> { true, 10, false }, { false, 9, true } })
    {
        // Undo takes back the removal, giving ten rows and no room; redo removes the layer again,
        // giving nine rows and room for one.
        restore ? product->undo() : product->redo();
        EXPECT_EQ (panel->getItems().size(), rows);
        EXPECT_EQ (panel->getButton ("addLayerButton")->isEnabled(), roomLeft) << rows;
        EXPECT_EQ (panel->getButton ("duplicateLayerButton")->isEnabled(), roomLeft) << rows;
    }
}

TEST_F (LayerPanelTest, HidingALayerRecomposesAndRecordsAnUndoStep)
{
    addTint (0);
    auto* top = addTint (200);
    const auto shown = composedPixel();
    const int stepsBefore = undoSteps();
    auto* row = panel->findItemForLayer (top);

    // Calls the handler directly instead of clicking, so the box has not flipped its own toggle
    // state. That lets the check further down prove that the state is taken from the layer.
    row->buttonClicked (row->getVisibilityBox());

    EXPECT_FALSE (top->isVisible());
    EXPECT_NE (composedPixel(), shown);
    EXPECT_EQ (undoSteps(), stepsBefore + 1);

    // The box's toggle state follows the layer; switching it on shows the layer again.
    EXPECT_FALSE (row->getVisibilityButton().getToggleState());
    // The synchronous notification makes the row react before the next line looks at the layer.
    row->getVisibilityButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (top->isVisible());
    EXPECT_EQ (composedPixel(), shown);
}

TEST_F (LayerPanelTest, TheVisibilityBoxShowsTheEyeOfTheLayersState)
{
    auto* layer = addTint (0);
    auto* row = panel->findItemForLayer (layer);
    auto& box = *row->getVisibilityBox();

    // What a plain button with only the given image draws at the box's size.
    auto drawnWith = [&box] (const char* imageName)
    {
        SxImageButton reference ("reference");
        const auto image = UiImageTable::getImage (imageName);
        reference.setImages (false, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
        reference.setSize (box.getWidth(), box.getHeight());
        return reference.createComponentSnapshot (reference.getLocalBounds(), false);
    };

    // Walks the size of the first image, so both must be equally large. Here they are, since the
    // reference button is given the size of the box. Two empty images would count as the same.
    auto samePixels = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    // Guards against a test that cannot fail: an empty box has no pixels to differ, and two equal
    // eye images would match in either state.
    ASSERT_FALSE (box.getBounds().isEmpty());
    ASSERT_FALSE (samePixels (drawnWith ("layer_show"), drawnWith ("layer_hide")));

    const struct { bool visible; const char* image; } cases[] = { { true, "layer_show" }, { false, "layer_hide" } };

    for (const auto& c : cases)
    {
        layer->setVisible (c.visible);
        row->updateFromLayer();
        // Set without notification, so this changes what the box draws and does not act on the
        // layer a second time.
        box.setToggleState (c.visible, juce::dontSendNotification);
        const auto drawn = box.createComponentSnapshot (box.getLocalBounds(), false);
        EXPECT_TRUE (samePixels (drawn, drawnWith (c.image))) << (c.visible ? "visible" : "hidden");
    }
}

TEST_F (LayerPanelTest, ARowShowsAnOpacitySliderOnlyForLayersThatAskForOne)
{
    // The flag is set in the constructor, so it is already in place when the panel makes the row.
    struct TintWithOpacity : public TintTestLayer
    {
        TintWithOpacity() { opacityControl = true; }
    };

    auto* plain = addTint (0);
    auto* layer = new TintWithOpacity();
    layer->setLayerCallback (product.get());
    panel->addItemForLayer (layer, -1);

    EXPECT_EQ (panel->findItemForLayer (plain)->getOpacitySlider(), nullptr);
    auto* slider = panel->findItemForLayer (layer)->getOpacitySlider();
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (192, 15, 33, 14));

    slider->setValue (0.4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (layer->getOpacity(), 0.4f);
}

TEST_F (LayerPanelTest, DuplicatesTheSelectedLayerDirectlyAboveIt)
{
    auto* low = addTint (40);
    addTint (200);
    panel->selectLayer (low, false);
    const int stepsBefore = undoSteps();

    // Index 0 of this pop-up duplicates and index 1 resets the layers.
    choose ("duplicateLayerPopoverBox", 0);

    ASSERT_EQ (stack().getNumLayers(), 4);
    // The stack is now base, Tint 40, its copy, Tint 200: the copy took place 2 and moved Tint 200
    // up to 3.
    auto* copy = dynamic_cast<TintTestLayer*> (stack().getLayer (2));
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->tint, 40);
    EXPECT_EQ (copy->getLayerName(), "Tint 40 copy");
    EXPECT_TRUE (copy->isSelected());
    EXPECT_FALSE (low->isSelected());
    EXPECT_EQ (panel->getItems()[1]->getLayer(), copy);
    EXPECT_EQ (panel->getItems()[1]->getAlpha(), 0.0f);
    EXPECT_EQ (undoSteps(), stepsBefore + 1);
}

TEST_F (LayerPanelTest, DuplicatingSeveralLayersStopsAtTheMaximum)
{
    // The paper is added first and so is layer 1, with the six tints at 2 to 7: seven rows before
    // anything is copied.
    auto* paper = addPaper();
    std::vector<TintTestLayer*> tints;

    for (int i = 0; i < 6; ++i)
        tints.push_back (addTint (i * 30));

    // Two layers and the paper selected: two copies fit (9 rows), the paper is not copied.
    panel->selectLayer (tints[0], false);
    panel->selectLayer (tints[3], true);
    panel->selectLayer (paper, true);
    choose ("duplicateLayerPopoverBox", 0);

    EXPECT_EQ (panel->getItems().size(), 9);
    // The copies stand together at 2 and 3, directly above the selected paper at 1, and not each
    // above its own original. "Tint 0" itself has moved from 2 to 4.
    EXPECT_EQ (stack().getLayer (2)->getLayerName(), "Tint 0 copy");
    EXPECT_EQ (stack().getLayer (3)->getLayerName(), "Tint 90 copy");
    EXPECT_EQ (rowNamesTopDown(), stackNamesTopDown());

    // Three more would make twelve: refused with an alert, nothing copied.
    panel->selectLayer (tints[1], false);
    panel->selectLayer (tints[2], true);
    panel->selectLayer (tints[4], true);
    const auto before = stackNamesTopDown();
    const int stepsBefore = undoSteps();
    choose ("duplicateLayerPopoverBox", 0);

    EXPECT_EQ (stackNamesTopDown(), before);
    EXPECT_EQ (undoSteps(), stepsBefore);
    // The alert is looked up by its component name among the direct children of the product.
    bool alertShown = false;

    for (auto* child : product->getChildren())
        alertShown = alertShown || child->getName() == "ExceededLayers";

    EXPECT_TRUE (alertShown);
}

TEST_F (LayerPanelTest, RemovingSelectsTheRowBelowAndUndoBringsTheLayerBack)
{
    auto* a = addTint (0);
    addTint (100);
    addTint (200);

    // "Tint 0" is the lowest row, so there is none below it to select. The selection goes to "Tint
    // 100", which takes over place 1.
    panel->selectLayer (a, false);
    panel->controlChanged (panel->getButton ("removeLayerButton"));
    EXPECT_EQ (stackNamesTopDown(), juce::StringArray ({ "Tint 200", "Tint 100" }));
    EXPECT_EQ (stack().getSelectedLayers(), juce::Array<Layer*> ({ stack().getLayer (1) }));

    product->undo();
    EXPECT_EQ (stackNamesTopDown(), juce::StringArray ({ "Tint 200", "Tint 100", "Tint 0" }));
    EXPECT_EQ (rowNamesTopDown(), stackNamesTopDown());

    // With nothing selected nothing goes, but an undo step is still recorded.
    panel->selectItem (nullptr, false, false);
    const int stepsBefore = undoSteps();
    panel->controlChanged (panel->getButton ("removeLayerButton"));
    // The base and the three restored tints.
    EXPECT_EQ (stack().getNumLayers(), 4);
    EXPECT_EQ (undoSteps(), stepsBefore + 1);

    // Several selected go together; the top-most remaining is selected.
    panel->selectLayer (stack().getLayer (3), false);
    panel->selectLayer (stack().getLayer (1), true);
    panel->controlChanged (panel->getButton ("removeLayerButton"));
    EXPECT_EQ (stackNamesTopDown(), juce::StringArray ({ "Tint 100" }));
    EXPECT_TRUE (stack().getLayer (1)->isSelected());

    panel->controlChanged (panel->getButton ("removeLayerButton"));
    // The base stays when the last row has gone, and the button stays enabled with no rows left.
    EXPECT_EQ (stack().getNumLayers(), 1);
    EXPECT_TRUE (panel->getItems().isEmpty());
    EXPECT_TRUE (panel->getButton ("removeLayerButton")->isEnabled());
}

TEST_F (LayerPanelTest, SelectionFollowsClicksAndThePaperRowDisablesRemoval)
{
    auto* paper = addPaper();
    auto* tint = addTint (0);
    auto* paperRow = panel->findItemForLayer (paper);
    auto* tintRow = panel->findItemForLayer (tint);
    auto* remove = panel->getButton ("removeLayerButton");
    auto* duplicate = panel->getButton ("duplicateLayerButton");

    // Points are in the coordinates of the row container. 20 px below the top of a 42 px row is
    // near its middle, and the same point for press and release makes a click.
    const juce::Point<int> onPaper (40, paperRow->getY() + 20);
    paperRow->mouseUp (eventOn (*paperRow, onPaper, onPaper));
    EXPECT_TRUE (paper->isSelected());
    EXPECT_FALSE (remove->isEnabled());
    EXPECT_FALSE (duplicate->isEnabled());

    // A command-click adds the other layer; the buttons keep their state.
    const juce::Point<int> onTint (40, tintRow->getY() + 20);
    tintRow->mouseUp (eventOn (*tintRow, onTint, onTint, juce::ModifierKeys::commandModifier));
    EXPECT_EQ (stack().getSelectedLayers().size(), 2);
    // The paper is still part of the selection, so removal stays off although a removable layer
    // has joined it.
    EXPECT_FALSE (remove->isEnabled());

    // A plain click selects one row alone; clicking it again tells the main component nothing new.
    tintRow->mouseUp (eventOn (*tintRow, onTint, onTint));
    EXPECT_EQ (stack().getSelectedLayers(), juce::Array<Layer*> ({ tint }));
    EXPECT_TRUE (remove->isEnabled());
    EXPECT_TRUE (duplicate->isEnabled());

    // Counted after the click that selected the row, so a repeated click must leave the number as
    // it is.
    const int reports = app().selectionReports;
    tintRow->mouseUp (eventOn (*tintRow, onTint, onTint));
    EXPECT_EQ (app().selectionReports, reports);
}

TEST_F (LayerPanelTest, ResetLayersAsksFirst)
{
    addTint (0);
    bool answer = false;
    // Replaces the question with a fixed answer. It captures by reference, so changing the
    // variable later changes the reply.
    panel->confirmReset = [&answer] { return answer; };

    choose ("duplicateLayerPopoverBox", 1);
    // The question is not asked within the call above but through a posted message, so the
    // messages must run before the checks.
    runPendingMessages();
    EXPECT_EQ (app().workspaceResets, 0);
    EXPECT_EQ (stack().getNumLayers(), 2);

    answer = true;
    choose ("duplicateLayerPopoverBox", 1);
    runPendingMessages();
    EXPECT_EQ (app().workspaceResets, 1);

    // Chosen from the real menu, the question comes once the menu has closed.
    bool menuShownWhenAsked = true;
    panel->confirmReset = [&menuShownWhenAsked]
    {
        menuShownWhenAsked = dynamic_cast<SxCallOutBox*> (juce::Component::getCurrentlyModalComponent()) != nullptr;
        return false;
    };

    // Opens the real menu, which becomes the modal component.
    panel->controlChanged (panel->getButton ("duplicateLayerButton"));
    auto* menu = dynamic_cast<SxCallOutBox*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (menu, nullptr);
    // The rows of the menu are buttons named after their index, so "1" is the same entry as index
    // 1 above.
    auto* resetRow = findButtonNamed (*menu, "1");
    ASSERT_NE (resetRow, nullptr);
    // triggerClick posts the click instead of carrying it out. The click, the closing of the menu
    // and the question follow one another as messages, hence the repeated dispatching.
    resetRow->triggerClick();
    runPendingMessages();
    runPendingMessages();
    EXPECT_FALSE (menuShownWhenAsked);
    EXPECT_EQ (app().workspaceResets, 1);
}

TEST_F (LayerPanelTest, TheNameOfTheSelectedRowIsEditedWithoutAnUndoStep)
{
    auto* low = addTint (0);
    addTint (100);
    auto* label = panel->findItemForLayer (low)->getNameItem()->getLabel();
    // A row that is not selected must not open its editor on a click, since that click is meant to
    // select it.
    EXPECT_FALSE (label->isEditableOnSingleClick());

    panel->selectLayer (low, false);
    EXPECT_TRUE (label->isEditableOnSingleClick());

    const int stepsBefore = undoSteps();
    // Stands for a finished edit: the synchronous notification passes the new text on to the layer
    // before the next line.
    label->setText ("Sky", juce::sendNotificationSync);
    EXPECT_EQ (low->getLayerName(), "Sky");
    EXPECT_EQ (undoSteps(), stepsBefore);
}

TEST_F (LayerPanelTest, ButtonsAndDragsDoNothingWithoutAPhoto)
{
    addTint (0);
    auto* top = addTint (100);
    app().photoClosed = true;

    panel->controlChanged (panel->getButton ("removeLayerButton"));
    // The base and both tints are still there.
    EXPECT_EQ (stack().getNumLayers(), 3);

    // Two rows down would put the top layer below the other one if the drag were accepted.
    holdAndDrag (panel->findItemForLayer (top), 2 * 42);
    EXPECT_EQ (stack().getLayer (2), top);
}
