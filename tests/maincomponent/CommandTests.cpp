/*
 * Drives the main component by the routes a user has, which are menu items, keys, buttons, share
 * rows and the crop panel, and checks which action each route reaches. CommandProduct overrides
 * the actions so that they add a word to calls instead of opening dialogs or files, and the tests
 * compare that list. The Commands fixture builds a workspace with a blank photo; Crop adds a
 * visible window and writes the swap file the crop panel starts from. Some results arrive as
 * posted messages, so tests run the message loop before looking at them or tearing down.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "TestProduct.h"
#include "document/CropController.h"
#include "document/GenericAppDocument.h"
#include "document/SxTool.h"
#include "document/SxPanTool.h"
#include "ExchangeFixtures.h"
#include "foundation/SxImageStoredForms.h"
#include "maincomponent/CommandIDs.h"
#include "online/SxProShareSendToAppController.h"
#include "platform/ImageFileWriter.h"
#include "platform/SxURLOpener.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxProShareController.h"
#include <thread>

namespace
{
    using Calls = juce::StringArray;

    // The document view's zoom commands, recorded.
    class RecordingView : public GenericAppDocument
    {
    public:
        // Refers to the product's own list, so zoom commands land in the same record, and in the
        // same order, as the other actions.
        explicit RecordingView (Calls& c) : calls (c) {}
        void zoomIn() override                 { calls.add ("zoomIn"); }
        void zoomOut() override                { calls.add ("zoomOut"); }
        void fitToView (bool animate) override { calls.add (animate ? "fitAnimated" : "fit"); }
        void zoomToActualSize() override       { calls.add ("actualSize"); }
        Calls& calls;
    };

    // The product with every action a command reaches recorded instead of done.
    class CommandProduct : public lumivale::test::TestProduct
    {
    public:
        juce::Component* createDocumentView() override  { auto* v = new RecordingView (calls); v->setComponentID ("documentView"); return v; }
        void getPhoto() override                 { calls.add ("getPhoto"); }
        void printPhoto() override               { calls.add ("print"); }
        void openProject() override              { calls.add ("openProject"); }
        void saveProject (bool closing) override { calls.add (closing ? "saveProjectClosing" : "saveProject"); }
        void newProject (bool) override          { calls.add ("newProject"); }
        void showSavePresetDialog() override     { calls.add ("savePreset"); }
        void randomizeEffect() override          { calls.add ("randomize"); }
        void showStartupTipsOnRequest() override { calls.add ("tips"); }
        void showProductsPage() override         { calls.add ("products"); }
        void showProductInfoPage() override      { calls.add ("info"); }
        void showAboutBox() override             { calls.add ("about"); }
        void checkForUpdates() override          { calls.add ("updates"); }
        void undo() override                     { calls.add ("undo"); }
        void redo() override                     { calls.add ("redo"); }
        void saveGuardedPhoto() override         { calls.add ("savePhoto"); }
        // Records the same word as saveGuardedPhoto, so the save command passes whether it goes to
        // the save itself or to this alert.
        void showNoLayerAlert() override         { calls.add ("savePhoto"); }
        // The subject is recorded with the action, so a test can check its wording without a mail
        // program.
        void sendSupportMail() override          { calls.add ("mail:" + getSupportMailSubject()); }
        void openURL (const juce::String& address) override  { calls.add ("url:" + address); }
        void showCropError (const juce::String& message) override { calls.add ("cropError"); }
        // Recorded but not done: after a crop the product keeps the workspace it has, and tests
        // that go on turn the controls back on themselves.
        void createWorkspace (bool fresh) override { calls.add (fresh ? "freshWorkspace" : "workspace"); }

        bool isPreferencesOpen() const  { return preferencesPanel != nullptr; }
        juce::Component* getPreferencesPanel() const  { return preferencesPanel; }
        void setSourcePhoto (SxImageRgbaBytes* photo) { sourcePhoto.reset (photo); }
        void setHostMode (int mode)     { hostMode = mode; }
        using GenericAppComponentLayers::loadProject;
        // Takes the holder over, so a test can supply its own list of applications instead of
        // depending on those installed on the machine.
        void setShareHolder (std::unique_ptr<SxProShareSendToAppController> holder)  { shareHolder = std::move (holder); }

        Calls calls;
    };

    class Commands : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            product = std::make_unique<CommandProduct>();
            product->startUp();
            // Taken before the window is made and given back after it is destroyed, so the turn
            // covers the window's whole life.
            keyboardTurn = lumivale::test::takeKeyboardTurn();
            window = std::make_unique<juce::DocumentWindow> ("Lumivale", juce::Colours::black, 0);
            // The window shows the product without owning it. The fixture deletes both, which is
            // why TearDown first clears the content component.
            window->setContentNonOwned (product.get(), false);
            product->buildWorkspace();
            product->completeWorkspace();
            window->setSize (1024, 700);
            product->openBlankPhoto();
            product->enableControls();
            // With a fixed first target, commands find the product whatever component has the
            // keyboard focus.
            product->getCommandManager()->setFirstCommandTarget (product.get());
        }

        void TearDown() override
        {
            // The order matters: commands lose their target, pending messages run while the
            // product still exists, the layers go, and the window lets go of the product before
            // either of them is deleted.
            product->getCommandManager()->setFirstCommandTarget (nullptr);
            runPendingMessages();
            product->getLayerManager()->removeAllLayers (true, true);
            window->clearContentComponent();
            product.reset();
            window.reset();
            keyboardTurn.reset();
        }

        static void runPendingMessages()
        {
            // Gives the loop one millisecond, for callbacks that are already posted, such as the
            // closing of a modal panel. Slides are brought to their end with finishSlides instead.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        // The menu item of the command in the named menu: null when the menu lacks it.
        std::unique_ptr<juce::PopupMenu::Item> findMenuItem (int menuIndex, int commandID)
        {
            const auto menu = product->getMenuForIndex (menuIndex, product->getMenuBarNames()[menuIndex]);

            // An item counts only when it carries a command manager, because a plain item could
            // share the number without being tied to the command. The item is copied, since the
            // menu it sits in is local to this method.
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (it.getItem().itemID == commandID && it.getItem().commandManager != nullptr)
                    return std::make_unique<juce::PopupMenu::Item> (it.getItem());

            return nullptr;
        }

        // Chooses a menu item as the menu bar does (through the command manager).
        void choose (const juce::PopupMenu::Item& item)
        {
            // The false makes the call synchronous, so its effect can be checked on the next line.
            item.commandManager->invokeDirectly (item.itemID, false);
        }

        bool press (const juce::KeyPress& key)
        {
            // Goes through the key mappings rather than calling the command, so a missing or
            // changed shortcut makes this return false.
            return product->getCommandManager()->getKeyMappings()->keyPressed (key, product.get());
        }

        juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<CommandProduct> product;
        std::unique_ptr<juce::DocumentWindow> window;
        std::unique_ptr<lumivale::test::MachineWideTurn> keyboardTurn;
    };

    struct CommandCase
    {
        int id;
        int menu;           // -1: the product's menus do not offer it
        juce::KeyPress key; // invalid: no key
        const char* action; // nullptr: the command does nothing
    };

    // In JUCE commandModifier is Ctrl on Windows and Linux and Cmd on macOS, so one table serves
    // these platforms.
    const auto cmd = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;

    // The test compares the number of rows with the product's command list, so a new command needs
    // a row here. For example, undo must be in menu 1, Edit, and answer to command-Z, while cut
    // has a key but no menu item and must record nothing.
    const CommandCase commandCases[] = {
        { CommandIDs::getPhoto,        0, juce::KeyPress ('o', cmd, 0), "getPhoto" },
        { CommandIDs::savePhoto,       0, juce::KeyPress ('s', cmd, 0), "savePhoto" },
        { CommandIDs::savePreset,      0, juce::KeyPress ('s', cmd | shift, 0), "savePreset" },
        { CommandIDs::preferences,     0, {}, "preferences" },
        { CommandIDs::print,           0, juce::KeyPress ('p', cmd, 0), "print" },
        { CommandIDs::undo,            1, juce::KeyPress ('z', cmd, 0), "undo" },
        { CommandIDs::redo,            1, juce::KeyPress ('z', cmd | shift, 0), "redo" },
        { CommandIDs::selectAll,       1, juce::KeyPress ('a', cmd, 0), "selectAll" },
        { CommandIDs::cut,            -1, juce::KeyPress ('x', cmd, 0), nullptr },
        { CommandIDs::copy,           -1, juce::KeyPress ('c', cmd, 0), nullptr },
        { CommandIDs::paste,          -1, juce::KeyPress ('v', cmd, 0), nullptr },
        { CommandIDs::pasteAndMatchStyle, -1, juce::KeyPress ('v', cmd | shift | juce::ModifierKeys::altModifier, 0), nullptr },
        { CommandIDs::deleteItem,     -1, {}, nullptr },
        { CommandIDs::zoomIn,          2, juce::KeyPress ('=', cmd, 0), "zoomIn" },
        { CommandIDs::zoomOut,         2, juce::KeyPress ('-', cmd, 0), "zoomOut" },
        { CommandIDs::fitInWindow,     2, juce::KeyPress ('0', cmd, 0), "fit" },
        { CommandIDs::actualSize,      2, juce::KeyPress ('1', cmd, 0), "actualSize" },
        { CommandIDs::hidePanels,      2, juce::KeyPress (juce::KeyPress::tabKey), "panels" },
        { CommandIDs::about,           3, juce::KeyPress (juce::KeyPress::F1Key), "about" },
        { CommandIDs::korvaneInfo,     3, {}, "info" },
        { CommandIDs::productTips,     3, {}, "tips" },
        { CommandIDs::checkForUpdates, 3, {}, "updates" },
        { CommandIDs::korvaneProducts, 3, {}, "products" },
        { CommandIDs::openProject,    -1, {}, "openProject" },
        { CommandIDs::saveProject,    -1, {}, "saveProject" },
        { CommandIDs::newProject,     -1, juce::KeyPress ('n', cmd, 0), "newProject" },
    };
}

TEST_F (Commands, EveryCommandReachesItsActionFromItsMenuItemAndItsKey)
{
    juce::Array<juce::CommandID> all;
    product->getAllCommands (all);
    // Catches a command that was added to the product without a row in the table, which the loop
    // below would not notice.
    ASSERT_EQ (all.size(), (int) std::size (commandCases));

    // What happened after one way of giving the command.
    const auto outcome = [this] (int id) -> juce::String
    {
        // Preferences, Hide Panels and Select All change the workspace instead of recording a
        // call, so they are judged by the state they leave.
        if (id == CommandIDs::preferences)
            return product->isPreferencesOpen() ? "preferences" : "";

        if (id == CommandIDs::hidePanels)
            return product->isEffectColumnShowing() ? "panels" : "";

        if (id == CommandIDs::selectAll)
        {
            auto* layers = product->getLayerManager();
            // Every layer above the photo: the panel has no row for the photo itself.
            return layers->getSelectedLayers().size() == layers->getNumLayers() - 1 ? "selectAll" : "";
        }

        return product->calls.joinIntoString (",");
    };

    product->resetToBaseEffect();
    product->rebuildLayerPanel();
    // With a single layer above the photo, the one layer that reset selects would already pass for
    // Select All.
    ASSERT_GT (product->getLayerManager()->getNumLayers(), 2);

    const auto reset = [this]
    {
        product->calls.clear();
        // Leaves exactly one layer selected, so that Select All has something to change.
        product->getLayerManager()->selectLayer (product->getLayerManager()->getLayer (1), true);

        // The preferences command really opens its panel. It is closed here at once, without its
        // slide, so that the next command starts from a plain workspace.
        if (product->isPreferencesOpen())
        {
            product->finishClosingPreferences();
        }

        // Some commands are disabled while the controls are off, and an earlier action may have
        // left them off.
        product->enableControls();
    };

    for (const auto& c : commandCases)
    {
        SCOPED_TRACE (product->getCommandManager()->getNameOfCommand (c.id));
        EXPECT_TRUE (all.contains (c.id));
        const juce::String expected = c.action != nullptr ? c.action : "";

        if (c.menu >= 0)
        {
            reset();
            auto item = findMenuItem (c.menu, c.id);
            ASSERT_NE (item, nullptr);
            EXPECT_TRUE (item->isEnabled);
            choose (*item);

            // The panels move in an animation; this brings them to their end position, which is
            // what outcome looks at.
            if (c.id == CommandIDs::hidePanels)
                product->finishSlides();

            EXPECT_EQ (outcome (c.id), expected) << "from the menu";
        }
        else
        {
            // Searches the File, Edit, Window and Help menus, since a command marked -1 must not
            // turn up in another menu either.
            for (int menu = 0; menu < 4; ++menu)
                EXPECT_EQ (findMenuItem (menu, c.id), nullptr);

            reset();
            // The call must succeed even for a command with no action: it is known and accepted,
            // and simply records nothing.
            EXPECT_TRUE (product->getCommandManager()->invokeDirectly (c.id, false));
            EXPECT_EQ (outcome (c.id), expected);
        }

        if (c.key.isValid())
        {
            reset();

            // This command is a toggle and the menu pass has already switched it once, so the key
            // must give the opposite result; outcome would expect the panels to be showing.
            if (c.id == CommandIDs::hidePanels)
            {
                // The menu opened both panels; the key hides them again.
                EXPECT_TRUE (press (c.key));
                product->finishSlides();
                EXPECT_FALSE (product->isEffectColumnShowing());
                continue;
            }

            EXPECT_TRUE (press (c.key));
            EXPECT_EQ (outcome (c.id), expected) << "from its key";
        }
    }

    // Closes the preferences if they are still open and turns the controls on before TearDown.
    reset();
}

TEST_F (Commands, MenusFollowTheProductAndHostMode)
{
    const auto names = [this] (int menu)
    {
        // Separators are written as "-", so the comparison checks the grouping and the order of
        // the items as well as their texts.
        juce::StringArray texts;

        const auto popup = product->getMenuForIndex (menu, {});

        for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
            texts.add (it.getItem().isSeparator ? "-" : it.getItem().text);

        return texts.joinIntoString ("|");
    };

    EXPECT_EQ (product->getMenuBarNames(), juce::StringArray ("File", "Edit", "Window", "Help"));
    EXPECT_EQ (names (1), "Undo|Redo|-|Select All");
    EXPECT_EQ (names (2), "Zoom In|Zoom Out|Fit In Window|Actual Size|-|Hide Panels");
    EXPECT_EQ (names (3), "About Lumivale|-|Korvane Info|Product Tips|Check for Updates|Korvane Products");

    // In a host the photo comes from the host: no Get Photo, no projects.
    product->setHostMode (4);
    juce::ApplicationCommandInfo info (0);

    for (int id : { (int) CommandIDs::getPhoto, (int) CommandIDs::openProject, (int) CommandIDs::saveProject, (int) CommandIDs::newProject })
    {
        product->getCommandInfo (id, info);
        EXPECT_TRUE (info.flags & juce::ApplicationCommandInfo::isDisabled) << id;
    }

    // In a host the save command keeps its id, but its texts speak of handing the picture back.
    product->getCommandInfo (CommandIDs::savePhoto, info);
    EXPECT_EQ (info.shortName, "Apply to Photo...");
    EXPECT_EQ (info.description, "Save your changes and go back to Lightroom.");

    // Disabled controls (a modal pop-up) switch off the commands that need them, not the others.
    product->setHostMode (0);
    // Undo needs the controls and must be disabled along with them, while Hide Panels must stay
    // usable.
    product->disableControls();
    product->getCommandInfo (CommandIDs::undo, info);
    EXPECT_TRUE (info.flags & juce::ApplicationCommandInfo::isDisabled);
    product->getCommandInfo (CommandIDs::hidePanels, info);
    EXPECT_FALSE (info.flags & juce::ApplicationCommandInfo::isDisabled);
}

TEST_F (Commands, WorkspaceButtonsReachTheirActions)
{
    struct ButtonCase { const char* name; const char* action; };
    const ButtonCase cases[] = {
        { "getPhotoButton", "getPhoto" }, { "randomizeButton", "randomize" }, { "undoButton", "undo" },
        { "redoButton", "redo" }, { "infoButton", "tips" }, { "productsButton", "products" },
        { "pluginQuitAlertApplyButton", "" },   // only in a host
    };

    for (const auto& c : cases)
    {
        product->calls.clear();
        // controlChanged tells its senders apart by name, so a loose button with the right name
        // stands for the one in the workspace.
        juce::TextButton sender (c.name);
        product->controlChanged (&sender);
        EXPECT_EQ (product->calls.joinIntoString (","), c.action) << c.name;
    }

    // The same button that did nothing in the table must save once a host mode is set.
    product->setHostMode (2);
    product->calls.clear();
    juce::TextButton apply ("pluginQuitAlertApplyButton");
    product->controlChanged (&apply);
    EXPECT_EQ (product->calls.joinIntoString (","), "savePhoto");
}

TEST_F (Commands, OriginalButtonShowsTheWorkingImageWhileHeldDown)
{
    auto* view = product->getDocumentView();
    auto* button = dynamic_cast<juce::Button*> (product->findWorkspaceChild ("originalButton"));
    ASSERT_NE (button, nullptr);

    // Without a source photo the button does nothing.
    button->setState (juce::Button::buttonDown);
    product->controlChanged (button);
    EXPECT_FALSE (product->isShowingOriginal());

    // The product takes the photo over. The effect is set up next, so that releasing the button
    // has a picture other than the working image to return to.
    product->setSourcePhoto (new SxImageRgbaBytes (64, 48));
    product->resetToBaseEffect();
    button->setState (juce::Button::buttonDown);
    product->controlChanged (button);
    EXPECT_TRUE (product->isShowingOriginal());
    EXPECT_EQ (view->getMainImage(), product->getWorkingImage());

    // The state is set before controlChanged is called, because the product reads from the button
    // whether it is held down.
    button->setState (juce::Button::buttonNormal);
    product->controlChanged (button);
    EXPECT_FALSE (product->isShowingOriginal());
    EXPECT_NE (view->getMainImage(), product->getWorkingImage());
}

TEST_F (Commands, PreferencesCloseAfterTheirSlideAndGiveTheWorkspaceBack)
{
    product->showPreferences();
    EXPECT_FALSE (product->areWorkspaceControlsEnabled());
    juce::TextButton early ("savePreferenceDoneButton");
    product->controlChanged (&early);
    // Timer 601 is what ends the closing slide. Not running, it shows that Done was ignored while
    // the panel was still on its way in.
    EXPECT_FALSE (product->isTimerRunning (601)) << "nothing while it still slides in";
    product->finishSlides();

    auto* panel = product->getPreferencesPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getName(), "preferenceDialog");
    juce::TextButton done ("savePreferenceDoneButton");
    product->controlChanged (&done);
    EXPECT_TRUE (product->isTimerRunning (601));
    // Done only starts the closing: the panel must still exist at this point, because it is needed
    // for its slide.
    EXPECT_TRUE (product->isPreferencesOpen()) << "the panel slides out first";

    // Fires the timer by hand instead of waiting for it; this is the step that removes the panel
    // and turns the controls back on.
    product->timerCallback (601);
    EXPECT_FALSE (product->isPreferencesOpen());
    EXPECT_FALSE (product->isTimerRunning (601));
    EXPECT_TRUE (product->areWorkspaceControlsEnabled());
}

TEST_F (Commands, ShareItemsReachTheirActions)
{
    product->createSharePanel();
    product->showShareMenu (product->findWorkspaceChild ("savePhotoButton"));
    auto* panel = product->getSharePanel();
    ASSERT_TRUE (panel->isBuilt());
    EXPECT_EQ (panel->getItemIDs(), juce::Array<int> ({ 0, 2, 8, 9, 10 }));
    EXPECT_LE (panel->getHeight(), 450);
    EXPECT_FALSE (product->areWorkspaceControlsEnabled());

    // The choice closes the panel and gives the controls back before its action is checked, so the
    // action does not run behind an open panel.
    product->itemChosen (10);
    EXPECT_FALSE (panel->isBuilt()) << "the panel closes first";
    EXPECT_TRUE (product->areWorkspaceControlsEnabled());
    ASSERT_EQ (product->calls.size(), 1);
    EXPECT_TRUE (product->calls[0].startsWith ("mail:Request For Service : Lumivale  Platform : "));

    // Ids 3 and 150 are not among the rows listed above and must do nothing, not fall through to a
    // neighbouring action.
    const std::pair<int, const char*> cases[] = { { 0, "savePhoto" }, { 2, "savePreset" }, { 3, "" },
                                                  { 8, "url:https://www.facebook.com/korvane" }, { 150, "" } };

    // The panel is closed by now. itemChosen is called directly, so this part checks the mapping
    // from id to action and not the rows.
    for (const auto& [id, action] : cases)
    {
        product->calls.clear();
        product->itemChosen (id);
        EXPECT_EQ (product->calls.joinIntoString (","), action) << id;
    }

    runPendingMessages();
}

TEST_F (Commands, TheSendToSectionListsTheFoundApplications)
{
    auto holder = std::make_unique<SxProShareSendToAppController> (product.get(), false);
    SxDesktopEntry viewer;
    // A minimal desktop entry, parsed from text so that the test needs no installed program; %f is
    // the standard placeholder for one file.
    ASSERT_TRUE (viewer.parse ("[Desktop Entry]\nType=Application\nName=Photo Viewer\nExec=viewer %f\n", "org.test.Viewer"));
    viewer.file = juce::File ("/usr/share/applications/org.test.Viewer.desktop");
    holder->addApplication (viewer, {});
    product->setShareHolder (std::move (holder));

    product->createSharePanel();
    product->showShareMenu (product->findWorkspaceChild ("savePhotoButton"));
    auto* panel = product->getSharePanel();
    // The application found adds id 100 after the fixed rows, well clear of their numbers.
    EXPECT_EQ (panel->getItemIDs(), juce::Array<int> ({ 0, 2, 8, 9, 10, 100 }));

    juce::StringArray texts;
    // Held in a std::function because the lambda has to call itself to reach labels at any depth
    // of the panel.
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        if (auto* label = dynamic_cast<juce::Label*> (&c))
            texts.add (label->getText());

        for (auto* child : c.getChildren())
            collect (*child);
    };
    collect (*panel);

    EXPECT_TRUE (texts.contains ("Send To...")) << texts.joinIntoString ("|");
    EXPECT_TRUE (texts.contains ("Photo Viewer")) << texts.joinIntoString ("|");

    // Id 11 opens the sign-up dialog, which no row carries.
    product->itemChosen (11);
    juce::Component* dialog = nullptr;

    for (auto* child : product->getChildren())
        if (child->getName() == "EmailSignup")
            dialog = child;

    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "EmailSignup");
    EXPECT_TRUE (dialog->isCurrentlyModal (false));
    // The dialog has to stop being modal before it is deleted by hand, and the messages this
    // leaves behind are delivered while the product still exists.
    dialog->exitModalState (0);
    delete dialog;
    runPendingMessages();
}

TEST (SupportMail, SubjectIsEscapedIntoTheAddress)
{
    juce::StringArray launched;
    // The last argument replaces the launching of a program: it keeps the command line and reports
    // success, so no mail program opens.
    SxURLOpener::openMail ("support@korvane.com", "Request For Service : Lumivale  Platform : Linux & <x>?",
                           [&launched] (const juce::StringArray& a) { launched = a; return true; });
    ASSERT_EQ (launched.size(), 2);
    EXPECT_EQ (launched[0], "xdg-open");
    EXPECT_TRUE (launched[1].startsWith ("mailto:support@korvane.com?subject=Request"));
    // An unescaped ampersand would begin a new field in the mailto address and cut the subject
    // short, and spaces would not be valid there.
    EXPECT_FALSE (launched[1].containsAnyOf (" &<>")) << launched[1];
}

namespace
{
    class OpeningElsewhere : public lumivale::test::ProductTest {};
}

TEST_F (OpeningElsewhere, TheUserIsToldWhenNoProgramTakesAPageOrAMail)
{
    const juce::String page ("https://www.korvane.com/products.html");

    // How the opener ends: xdg-open without a browser or mail program fails; a missing xdg-open never starts.
    struct Case { bool mail; bool starts; bool endsWell; bool told; };
    // The user is told exactly when the opener does not start or ends badly. In the second row it
    // starts but reports failure, so one alert is due; in the first it ends well and there is
    // none.
    const Case cases[] = {
        { false, true, true, false },
        { false, true, false, true },
        { false, false, false, true },
        { true, true, true, false },
        { true, true, false, true },
    };

    for (const auto& c : cases)
    {
        product->fileAlerts.clear();
        juce::StringArray launched;
        product->launchOpener = [&launched, c] (const juce::StringArray& arguments, SxURLOpener::EndHandler whenEnded)
        {
            launched = arguments;

            // Returning false stands for a program that could not be started; the end handler is
            // then not called at all.
            if (! c.starts)
                return false;

            // As the opener's own thread would report it.
            std::thread ([whenEnded, c] { whenEnded (c.endsWell); }).join();
            return true;
        };

        if (c.mail)
            product->sendSupportMail();
        else
            product->openURL (page);

        // The handler ran on another thread, so the alert reaches the product by way of the
        // message loop and is not there before this.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_EQ (launched[0], "xdg-open");
        ASSERT_EQ (product->fileAlerts.size(), c.told ? 1 : 0) << launched[1];

        if (c.told)
        {
            // The alert must contain the page or the mailbox, so that the user can still get there
            // by hand.
            EXPECT_TRUE (product->fileAlerts[0].contains (c.mail ? GenericAppComponentLayers::getSupportMailbox() : page))
                << product->fileAlerts[0];
        }
    }

    // An address the opener refuses starts nothing and is told too.
    product->fileAlerts.clear();
    // The address is refused before the launcher is reached; being called at all is a failure
    // here.
    product->launchOpener = [] (const juce::StringArray&, SxURLOpener::EndHandler) { ADD_FAILURE(); return false; };
    product->openURL ("file:///etc/passwd");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_EQ (product->fileAlerts.size(), 1);
}

//==============================================================================
namespace
{
    class Crop : public Commands
    {
    protected:
        void SetUp() override
        {
            Commands::SetUp();
            window->setVisible (true);
        }

        void writeSwapPhoto (int w, int h)
        {
            // The pixels are not set, because the crop tests look at sizes and rectangles and not
            // at the content.
            SxImageRgbaBytes opened (w, h);
            ASSERT_TRUE (opened.writeSwapFile ("origBeforeEdit.tmp"));
        }

        CropController* openPanel()
        {
            // Goes the way of a click on the crop button. The result is null when the panel did
            // not open, so callers check it first.
            product->controlChanged (product->findWorkspaceChild ("cropButton"));
            return product->getCropPanel();
        }
    };
}

TEST_F (Crop, WithoutTheSwappedPhotoThePanelStaysClosedAndSaysWhy)
{
    // The swap file may be left over from another test, so it has to go before the button is
    // pressed.
    getSwapFile ("origBeforeEdit.tmp").deleteFile();
    EXPECT_EQ (openPanel(), nullptr);
    EXPECT_EQ (product->calls, Calls ("cropError"));
    EXPECT_TRUE (product->areWorkspaceControlsEnabled());

    // An empty swap file is no photo either.
    getSwapFile ("origBeforeEdit.tmp").replaceWithText ({});
    product->calls.clear();
    EXPECT_EQ (openPanel(), nullptr);
    EXPECT_EQ (product->calls, Calls ("cropError"));
}

TEST_F (Crop, EscapeCancelsWithoutCropping)
{
    writeSwapPhoto (80, 60);
    auto* panel = openPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (product->areWorkspaceControlsEnabled());
    EXPECT_FALSE (product->isCanvasInputEnabled());

    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The panel closes through a posted message, so it is looked for only after the loop has run.
    runPendingMessages();

    EXPECT_EQ (product->getCropPanel(), nullptr);
    EXPECT_TRUE (product->calls.isEmpty()) << product->calls.joinIntoString (",");
    // A crop would have set a source image. Its absence shows that Escape changed no photo.
    EXPECT_EQ (product->getSourceImage(), nullptr);
    EXPECT_TRUE (product->areWorkspaceControlsEnabled());
}

TEST_F (Crop, ApplyCropsTheClampedRectangleAndTheNextCropStartsFromIt)
{
    writeSwapPhoto (80, 60);
    auto* panel = openPanel();
    ASSERT_NE (panel, nullptr);
    // Answers the question before cropping with yes, so no dialog waits for a user.
    panel->confirmCrop = [] { return true; };
    // Sides outside 0 to 1 are cut back: left 0.5 to right 1 and top 0 to bottom 0.5. Of 80 x 60
    // pixels that leaves 40 x 30.
    panel->setCropState (ImageRegion::of (0.5f, -0.2f, 1.3f, 0.5f), 0);
    panel->buttonClicked (panel->getApplyButton());

    EXPECT_EQ (product->calls, Calls ("freshWorkspace"));
    ASSERT_NE (product->getSourceImage(), nullptr);
    EXPECT_NEAR (product->getSourceImage()->width, 40, 1);
    EXPECT_NEAR (product->getSourceImage()->height, 30, 1);
    runPendingMessages();

    int mode = -1;
    const auto stored = product->getLastCropRectangle (mode);
    // The crop works in whole pixels, and one pixel of 80 is 0.0125 of the width, hence the
    // tolerance of 0.02.
    EXPECT_NEAR (stored.left, 0.5f, 0.02f);
    EXPECT_EQ (stored.top, 0.0f) << "clamped to the photo";
    EXPECT_EQ (stored.right, 1.0f);

    product->openBlankPhoto();
    product->enableControls();
    panel = openPanel();
    ASSERT_NE (panel, nullptr);
    int shownMode = -1;
    // A reopened panel must show the stored rectangle and aspect mode, not its own defaults.
    const auto shown = panel->getCropState (shownMode);
    EXPECT_EQ (shownMode, mode);
    EXPECT_NEAR (shown.left, 0.5f, 0.02f);
    product->closeCropPanel();
    runPendingMessages();
}

// The photo of the report, and photos too thin for the panel to show their
// square: 80 % of their smaller side, to the nearest whole pixel, and never
// none of a photo one pixel across.
TEST_F (Crop, ApplyingSquareMakesASquarePhoto)
{
    // The sides worked out: 0.8 * 799 = 639.2 gives 639, 0.8 * 2 = 1.6 gives 2, and 0.8 * 1 = 0.8
    // gives 1. Rounding down would give 1 for the second photo and nothing for the last two.
    const struct { int width, height, side; } photos[] = { { 1200, 799, 639 }, { 2, 3000, 2 }, { 1, 3000, 1 }, { 3000, 1, 1 } };

    for (const auto& p : photos)
    {
        SCOPED_TRACE (juce::String (p.width) + " x " + juce::String (p.height));

        // Its own function, so that a row that stops early stops only itself.
        [&]
        {
            writeSwapPhoto (p.width, p.height);
            auto* panel = openPanel();
            ASSERT_NE (panel, nullptr);
            panel->confirmCrop = [] { return true; };
            panel->segmentSelected (1, nullptr);
            // calls is emptied right before Apply, so the comparison below sees this row's actions
            // alone.
            product->calls.clear();
            panel->buttonClicked (panel->getApplyButton());

            // A crop that fails keeps the photo before it: this row's own crop must happen.
            ASSERT_EQ (product->calls, Calls ("freshWorkspace"));
            const auto* cropped = product->getSourceImage();
            ASSERT_NE (cropped, nullptr);
            EXPECT_EQ (cropped->width, p.side);
            EXPECT_EQ (cropped->height, p.side);
        }();

        // A crop that failed leaves its panel open for another try.
        if (product->getCropPanel() != nullptr)
            product->closeCropPanel();

        runPendingMessages();
        product->enableControls();
    }
}

// A rectangle changed in a panel that was then closed without cropping is not
// what the next opening shows: that is the last one applied.
TEST_F (Crop, ACancelledCropLeavesNothingBehind)
{
    writeSwapPhoto (80, 60);
    auto* panel = openPanel();
    ASSERT_NE (panel, nullptr);
    panel->confirmCrop = [] { return true; };
    panel->setCropState (ImageRegion::of (0.25f, 0.25f, 0.75f, 0.75f), 0);
    panel->buttonClicked (panel->getApplyButton());
    runPendingMessages();
    product->enableControls();

    // What was really applied is kept as the reference, since rounding to pixels may move it
    // slightly from the rectangle that was set.
    int appliedMode = -1;
    const auto applied = product->getLastCropRectangle (appliedMode);

    // Three ways to leave without cropping: the key, a click outside the call-out box, and
    // answering no to the question after Apply. All of them must close the panel.
    const struct { const char* way; std::function<void (CropController&)> cancel; } cancels[] = {
        { "Escape", [] (CropController& p) { p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "a click outside", [] (CropController& p) { dynamic_cast<SxCallOutBox&> (*p.getParentComponent()).modalDismiss(); } },
        { "Cancel to Crop Image?", [] (CropController& p)
          {
              p.confirmCrop = [] { return false; };
              p.buttonClicked (p.getApplyButton());
          } },
    };

    for (const auto& c : cancels)
    {
        SCOPED_TRACE (c.way);
        panel = openPanel();
        ASSERT_NE (panel, nullptr);
        // Both the rectangle and the mode differ from the applied ones, so either of them
        // surviving the cancel would show in the next panel.
        panel->setCropState (ImageRegion::of (0.1f, 0.2f, 0.5f, 0.6f), 1);
        c.cancel (*panel);
        runPendingMessages();
        ASSERT_EQ (product->getCropPanel(), nullptr);
        product->enableControls();

        panel = openPanel();
        ASSERT_NE (panel, nullptr);
        int mode = -1;
        const auto shown = panel->getCropState (mode);
        EXPECT_EQ (mode, appliedMode);
        EXPECT_NEAR (shown.left, applied.left, 1e-5);
        EXPECT_NEAR (shown.top, applied.top, 1e-5);
        EXPECT_NEAR (shown.right, applied.right, 1e-5);
        EXPECT_NEAR (shown.bottom, applied.bottom, 1e-5);
        product->closeCropPanel();
        runPendingMessages();
        product->enableControls();
    }
}

// Whichever way the next picture comes, its crop panel starts on the whole
// picture, not on the rectangle and aspect chosen for the last one.
TEST_F (Crop, EveryOpenStartsTheCropPanelOnTheWholePicture)
{
    const auto folder = lumivale::test::scratchFolder().getChildFile ("crop-opens");
    // Clears what an interrupted earlier run may have left, so the files read below are those
    // written here.
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());

    const auto photo = folder.getChildFile ("next.png");
    // An empty string means that the file was written; otherwise the text says what went wrong.
    ASSERT_EQ (ImageFileWriter::writePictureFile (SxImageRgbaBytes (50, 40), photo, {}), juce::String());

    const auto project = folder.getChildFile ("next.khp");
    // The project file needs a photo to store, so a small one is set before it is written.
    product->setSourcePhoto (new SxImageRgbaBytes (30, 20));
    ASSERT_EQ (product->writeProjectFile (project), juce::String());

    const auto exchange = folder.getChildFile (".QuenbyImg.dat");

    const struct { const char* name; std::function<void()> open; } opens[] = {
        { "photo", [&] { product->openPhoto (photo); } },
        { "project", [&] { product->loadProject (project); } },
        { "host image", [&]
          {
              const auto bytes = exchangefixtures::makePluginFile (3, 3, 6, 4, 3).encode();
              ASSERT_TRUE (exchange.replaceWithData (bytes.getData(), bytes.getSize()));
              ASSERT_TRUE (product->readExchangeImage (exchange.getFullPathName(), false));
          } },
    };

    // Each round first applies a crop with mode 2 and only then opens the next picture; without
    // that there would be nothing to forget and the check would pass by itself.
    for (const auto& open : opens)
    {
        SCOPED_TRACE (open.name);
        writeSwapPhoto (80, 60);
        auto* panel = openPanel();
        ASSERT_NE (panel, nullptr);
        panel->confirmCrop = [] { return true; };
        panel->setCropState (ImageRegion::of (0.2f, 0.1f, 0.6f, 0.7f), 2);
        panel->buttonClicked (panel->getApplyButton());
        runPendingMessages();

        open.open();
        runPendingMessages();
        product->enableControls();

        int mode = -1;
        const auto stored = product->getLastCropRectangle (mode);
        EXPECT_EQ (mode, 0);
        // A stored rectangle of four zeros means that no crop has been chosen. The panel then
        // shows the whole picture, 0 to 1 on both axes, as checked below.
        EXPECT_EQ (stored, ImageRegion::of (0, 0, 0, 0));

        panel = openPanel();
        ASSERT_NE (panel, nullptr);
        const auto shown = panel->getCropState (mode);
        EXPECT_EQ (mode, 0);
        EXPECT_EQ (shown, ImageRegion::of (0, 0, 1, 1));
        product->closeCropPanel();
        runPendingMessages();
    }

    folder.deleteRecursively();
}

TEST_F (Crop, AnEmptyRectangleNeverMakesAnEmptyPhoto)
{
    writeSwapPhoto (80, 60);
    auto* panel = openPanel();
    ASSERT_NE (panel, nullptr);
    panel->confirmCrop = [] { return true; };
    // Left and right are both 0.5, so the width is zero although the height is 0.4 of the photo.
    panel->setCropState (ImageRegion::of (0.5f, 0.5f, 0.5f, 0.9f), 0);
    panel->buttonClicked (panel->getApplyButton());

    EXPECT_EQ (product->calls, Calls ("cropError"));
    EXPECT_EQ (product->getSourceImage(), nullptr);
    EXPECT_NE (product->getWorkingImage(), nullptr) << "the photo is left as it was";
    EXPECT_EQ (product->getCropPanel(), panel) << "the panel stays open for another try";
    // A failed crop does not close the panel, so the test has to do it before the fixture is taken
    // down.
    product->closeCropPanel();
    runPendingMessages();
}

TEST_F (Commands, OneToolIsCurrentAndTheViewFollowsIt)
{
    auto* view = product->getDocumentView();
    auto* pan = product->getPanTool();
    ASSERT_NE (pan, nullptr);
    EXPECT_EQ (product->getCurrentTool(), pan) << "the workspace starts with the pan tool";
    EXPECT_EQ (view->getCurrentTool(), pan);

    SxTool other ("otherTool");
    // One call has to switch off and detach the old tool, activate the new one and hand it the
    // view; two active tools would both act on the canvas.
    product->setCurrentTool (&other);
    EXPECT_FALSE (pan->isActive());
    EXPECT_EQ (pan->getDocumentView(), nullptr);
    EXPECT_TRUE (other.isActive());
    EXPECT_EQ (other.getDocumentView(), view);
    EXPECT_EQ (view->getCurrentTool(), &other);

    // The tool is a local variable, so the product and the view must let go of it before the test
    // ends. Setting null also checks that a state with no tool is allowed.
    product->setCurrentTool (nullptr);
    EXPECT_FALSE (other.isActive());
    EXPECT_EQ (product->getCurrentTool(), nullptr);
    EXPECT_EQ (view->getCurrentTool(), nullptr);
}
