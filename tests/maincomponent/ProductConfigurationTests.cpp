/*
 * Checks how the product sets itself up and the rules it keeps around its layer stack: names and
 * limits, the layer classes, settings, the base effect, when a photo may be saved, undo, presets
 * and the start-up tips. The fixture supplies a started product, which the tests call directly; it
 * counts alerts and saves and lists requests for the tips, so outcomes are read from those
 * records. In a stack the photo's layer is at index 0 and effects lie above it, with the paper
 * between them when there is one. The last test builds its own products, to play runs under a
 * host.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "TestProduct.h"
#include "ui/SxAlertComponent.h"

using ProductConfiguration = lumivale::test::ProductTest;

TEST_F (ProductConfiguration, AnswersTheProductsNamesAndLimits)
{
    EXPECT_EQ (getAppComponent(), product.get());
    // The rooms below ask the installed product.
    EXPECT_EQ (&getProductNames(), product.get());
    EXPECT_EQ (product->getProductName(), "Lumivale");
    EXPECT_EQ (product->getBundleIdentifier(), "com.korvane.Lumivale");
    EXPECT_EQ (product->getMaximumLayerCount(), 10);
    EXPECT_EQ (product->getWorkingImageBounds().right, 1500.0f);
    EXPECT_TRUE (product->supportsLayers());
    EXPECT_TRUE (product->cropResetsLayers());
    EXPECT_FALSE (product->rendersPresetPreviews());
    EXPECT_TRUE (product->isHostMode (0));
    EXPECT_FALSE (product->isHostMode (1));
}

TEST_F (ProductConfiguration, RegistersTheLayerClassesInOneCategory)
{
    const auto classes = LayerRegistry::getInstance().getClassNames();
    // The order is part of the check, as classes are compared by index. Further classes after
    // these nine would pass; if there were fewer, JUCE's StringArray would give empty names and
    // the comparison would fail.
    const juce::StringArray expectedOrder { "CanvasEffectV2", "PastelEffect", "ChalkEffect", "CharcoalEffect", "ConteEffect",
                                            "ColoredPencilEffect", "GraphitePencilEffect", "CrayonEffect", "ChalkSmudgeEffect" };

    for (int i = 0; i < expectedOrder.size(); ++i)
        EXPECT_EQ (classes[i], expectedOrder[i]);

    ASSERT_EQ (product->getCategories().size(), 1);
    const auto* category = product->getCurrentCategory();
    EXPECT_EQ (category->name, "Lumivale");

    juce::StringArray names;

    for (auto* prototype : category->prototypes)
        names.add (prototype->getDisplayName());

    // One fewer than the nine classes above: Paper is a layer, but is not offered as an effect.
    EXPECT_EQ (names.size(), 8);
    EXPECT_EQ (names[0], "Pastel");
    EXPECT_EQ (names[7], "Fill Brush");
    EXPECT_FALSE (names.contains ("Paper"));
}

TEST_F (ProductConfiguration, StartUpStoresTheVersionAndReadsSettings)
{
    // Nothing is triggered here: the values must already be there from the fixture's start-up.
    auto* settings = product->getSettings()->getUserSettings();
    EXPECT_EQ (settings->getIntValue ("lastVersionNumber"), 65793);
    EXPECT_EQ (settings->getFile().getFileName(), "Lumivale.plist");
}

TEST_F (ProductConfiguration, ResetToBaseEffectGivesPaperAndTheFirstEffect)
{
    product->openBlankPhoto();
    product->resetToBaseEffect();

    // Names run from the bottom up, so the selected index 2 is Pastel, the effect, not the paper
    // below it.
    EXPECT_EQ (product->getStackNames(), juce::StringArray ({ "Layer", "Paper", "Pastel" }));
    EXPECT_EQ (product->getLayerManager()->getSelectedLayerIndex(), 2);
}

TEST_F (ProductConfiguration, SavesOnlyWithAVisibleEffectLayer)
{
    product->openBlankPhoto();
    auto* manager = product->getLayerManager();

    product->addLayer (product->getCurrentCategory()->prototypes[0], false);   // paper-less stack: Pastel
    // Without paper the stack is Layer and Pastel, so the effect is at index 1. Once the base
    // effect is set further down, the paper takes 1 and Pastel moves to 2.
    manager->getLayer (1)->setVisible (false);
    product->savePhoto();
    // The refused save raises one alert and writes nothing. Both counters run on through the test,
    // so the later figures include this one.
    EXPECT_EQ (product->alerts, 1);
    EXPECT_EQ (product->saves, 0);

    manager->getLayer (1)->setVisible (true);
    product->savePhoto();
    EXPECT_EQ (product->saves, 1);

    manager->removeAllLayers (false, true);
    product->resetToBaseEffect();
    manager->getLayer (2)->setVisible (false);   // only the paper shows
    product->savePhoto();
    EXPECT_EQ (product->alerts, 2);
    EXPECT_EQ (product->saves, 1);
}

TEST_F (ProductConfiguration, UndoRestoresTheStackAndEndsTheFreshProject)
{
    auto* settings = product->getSettings()->getUserSettings();
    // Sets both values itself, so the count below starts from a known state.
    settings->setValue ("freshProject", true);
    settings->setValue ("freshProjectUndoCount", 0);

    // Without a photo no state is stored and the index stays at -1, so the later count of 2 comes
    // from the two calls made with a photo open.
    product->addUndoState();   // no photo: nothing recorded
    EXPECT_EQ (product->getUndoHistory().getCurrentIndex(), -1);

    product->openBlankPhoto();
    product->resetToBaseEffect();
    // A state holds the stack as it is after a change, so it is added after the edit. The first
    // one is the starting point and leaves the project fresh; the second, with Chalk, ends that.
    product->addUndoState();
    EXPECT_TRUE (settings->getBoolValue ("freshProject"));

    product->selectEffect (1, false);   // Chalk on top
    product->addUndoState();
    EXPECT_FALSE (settings->getBoolValue ("freshProject"));
    EXPECT_EQ (settings->getIntValue ("freshProjectUndoCount"), 2);
    EXPECT_EQ (product->getStackNames(), juce::StringArray ({ "Layer", "Paper", "Pastel", "Chalk" }));

    // Goes from the second state back to the first, which has no Chalk; redo returns to the
    // second.
    product->undo();
    EXPECT_EQ (product->getStackNames(), juce::StringArray ({ "Layer", "Paper", "Pastel" }));
    product->redo();
    EXPECT_EQ (product->getStackNames(), juce::StringArray ({ "Layer", "Paper", "Pastel", "Chalk" }));
}

TEST_F (ProductConfiguration, FactoryPresetsGoOnlyWhereTheirFolderIsMissing)
{
    const auto folder = product->getEffectPresetsFolder();
    EXPECT_EQ (folder, juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Lumivale/EffectPresets"));
    EXPECT_TRUE (folder.getChildFile ("User Presets").isDirectory());   // the start-up installed them

    const auto mine = folder.getChildFile ("User Presets/mine.pre");
    mine.replaceWithText ("user");
    folder.getChildFile ("User Presets").deleteRecursively();
    // From here the folder exists but holds just the user's own file. It must count as present,
    // and the file must keep its text whichever flag is passed.
    mine.getParentDirectory().createDirectory();
    mine.replaceWithText ("user");

    product->installFactoryPresets (false);
    EXPECT_EQ (mine.loadFileAsString(), "user");
    product->installFactoryPresets (true);
    EXPECT_EQ (mine.loadFileAsString(), "user");
}

TEST_F (ProductConfiguration, OpensTheStartUpTipsByItselfAtStartAndForcedOnRequest)
{
    product->postInitialise();
    product->showStartupTipsOnRequest();

    // Each entry tells how the tips were asked for: false by the product itself, true by the user.
    // The order follows the two calls.
    EXPECT_EQ (product->tipsRequests, juce::Array<bool> ({ false, true }));
}

// An alert open at start, ours or one of its own window (the damaged pack's),
// is read before the first start's tips come over it, and a panel window (an
// open panel asked for at once) is used first: under it the tips would be
// modal out of sight.
TEST_F (ProductConfiguration, TheFirstStartTipsWaitForAnOpenAlertOrPanelWindowToClose)
{
    keyboardTurn = lumivale::test::takeKeyboardTurn();
    product->setSize (1024, 601);
    enum class Open { alertWindow, workspaceAlert, panelWindow };

    for (const auto open : { Open::alertWindow, Open::workspaceAlert, Open::panelWindow })
    {
        product->tipsRequests.clear();
        // The test owns the window: leaving the modal state doesn't delete it, so it can be
        // dismissed and then reset at the end of the round.
        std::unique_ptr<juce::Component> waitedFor;

        if (open == Open::alertWindow)
            waitedFor = std::make_unique<juce::AlertWindow> ("Drawing Media Are Missing", "The pack is damaged.",
                                                             juce::MessageBoxIconType::WarningIcon);
        else if (open == Open::workspaceAlert)
            waitedFor.reset (new SxAlertComponent ("PackAlert", "Drawing Media Are Missing", "The pack is damaged.", nullptr));
        else
            waitedFor = std::make_unique<juce::DocumentWindow> ("Choose a photo", juce::Colours::grey, 0, true);

        waitedFor->enterModalState (false);

        // Well past the few seconds the tips wait for the panels to settle.
        for (int i = 0; i < 100; ++i)
            product->timerCallback (LumivaleAppComponent::startupTipsTimerId);

        EXPECT_TRUE (product->tipsRequests.isEmpty()) << (int) open;

        // The window stops being modal at once, without a turn of the message loop, so a single
        // tick is enough for the tips to open.
        waitedFor->exitModalState (0);
        product->timerCallback (LumivaleAppComponent::startupTipsTimerId);
        EXPECT_EQ (product->tipsRequests, juce::Array<bool> ({ false })) << (int) open;
        waitedFor.reset();
    }
}

// A host run never opens the first-start tips by itself, whichever host and
// at whichever step; the user can still ask for them.
TEST (ProductConfigurationForHosts, TheStartUpTipsStayAwayFromHostRuns)
{
    // This test doesn't use the fixture, so it starts JUCE itself, before the first product is
    // made.
    juce::ScopedJuceInitialiser_GUI gui;

    // Plays a run under a host without one being there: the parent's identity is set by the test,
    // and a failure to reach the host is ignored.
    struct HostedProduct : lumivale::test::TestProduct
    {
        juce::String getParentIdentity() const override  { return parent; }
        // Names the application's class outright, so its own workspace step runs, past anything
        // the test product would do in its place.
        void resumeWorkspace() override                  { LumivaleAppComponent::resumeWorkspace(); }
        void reportHostFailure (const juce::String&) override {}
        juce::String parent;
    };

    // Three ways a host shows itself: by a word on the command line, by the identity of the parent
    // process beside an ordinary photo path, and by a path inside the photo library's container.
    const struct { const char* commandLine; const char* parent; } hosts[] = {
        { "Photoshop", "" },
        { "/photos/a.jpg", "/opt/com.adobe.Lightroom6/lr lightroom" },
        { "/Users/a/Library/Containers/com.x.PhotosPlugin/Data/in.jpg /Users/a/x.photosData", "" },
    };

    for (const auto& host : hosts)
    {
        SCOPED_TRACE (host.commandLine);
        HostedProduct product;
        // The parent, the command line and the delay are set before startUp, so they are in place
        // for every step of the run.
        product.parent = host.parent;
        product.setLaunchCommandLine (host.commandLine);
        product.setExchangeStartDelay (0);
        product.startUp();
        product.postInitialise();
        product.resumeWorkspace();
        product.showStartupTipsOnRequest();
        // A single true is the user's own request. Tips opened by any of the earlier steps would
        // have put a false before it.
        EXPECT_EQ (product.tipsRequests, juce::Array<bool> ({ true }));
        product.stopTimer (1000);
        product.getLayerManager()->removeAllLayers (true, true);
    }
}
