/*
 * Drives the preset strip of a running product through its own entry points (button clicks, mouse
 * events, key presses, timer callbacks) and checks what the strip, the layer stack, the settings
 * and the preset folders hold afterwards. The fixture borrows the strip, its thumbnail list and
 * the preset operations from the product, and replaces two hooks so that a save runs inline and
 * the replace question is answered from a flag. Much of the product's work is deferred to timers:
 * a click or a load leaves a step pending, the test performs it with runStep or timerCallback, and
 * the results are read after that. Tests that write into the preset folders share them with the
 * product, so order and cleanup matter. The tests without the fixture check static rules and the
 * tile row by itself.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "TestProduct.h"
#include "../platform/PictureFixtures.h"
#include "document/GenericAppDocument.h"
#include "layers/stack/Layer.h"
#include "presets/EffectCategory.h"
#include "document/CropController.h"
#include "foundation/SxImageRgbaBytes.h"
#include "maincomponent/GenericAppComponentPresets.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolders.h"
#include "presets/PresetImageButtonHoverOverComponent.h"
#include "presets/PresetImageList.h"
#include "presets/PresetImageListButton.h"
#include "presets/PresetManagerCategory.h"
#include "presets/PresetSegmentController.h"
#include "presets/PresetStack.h"
#include "ui/SxActivityContainer.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxNamingDialog.h"
#include "ui/SxScroller.h"
#include "ui/SxRoundRectangleButton.h"
#include "ui/SxScroller.h"
#include "WindowTestSupport.h"

namespace
{
    // A file that can't be read gives an empty block, so callers check that the file exists before
    // they compare two results to see whether it was rewritten.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    // Only builds the path: the folder is neither created nor checked, and a test that needs it
    // empty deletes and creates it itself.
    juce::File categoryFolder (const juce::String& name)
    {
        return PresetFolders::getEffectPresetsFolder().getChildFile (name);
    }

    // A mouse event at the top-left corner of the component, as the mouse gives it.
    juce::MouseEvent mouseOn (juce::Component* component, juce::ModifierKeys mods = {})
    {
        // The one time serves as both event time and press time, with a click count of 1 and no
        // drag, so the event reads as a fresh single press.
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 component, component, now, {}, now, 1, false };
    }

    // The style browser of a started product in a window, with a blank photo open.
    class StyleBrowser : public lumivale::test::ProductTest
    {
    protected:
        // The workspace must be complete and the window on the desktop before the strip is
        // fetched, because the tests measure the strip against the window and send keys through
        // the window's peer.
        void SetUp() override
        {
            ProductTest::SetUp();
            product->buildWorkspace();
            product->completeWorkspace();
            product->setSize (1024, 700);
            keyboardTurn = lumivale::test::takeKeyboardTurn();
            product->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            product->setVisible (true);
            product->openBlankPhoto();
            product->enableControls();
            // Borrowed pointers: the strip, its list and the preset operations belong to the
            // product, and nothing in the fixture deletes them.
            strip = product->getPresetManager();
            ASSERT_NE (strip, nullptr);
            list = strip->getImageList();
            presets = &product->getPresetOperations();
            // Runs the job on the calling thread, so the preset file is already written when the
            // save call returns. The worker test puts a threaded runner back.
            presets->runOnWorker = [] (const juce::String&, std::function<void()> job) { job(); };
            // Answers at once from replaceAnswer instead of opening a question, and keeps the text
            // as "title: message" so that a test can compare the exact wording.
            presets->askToReplace = [this] (const juce::String& title, const juce::String& message, std::function<void (bool)> answer)
            {
                questions.add (title + ": " + message);
                answer (replaceAnswer);
            };
        }

        void TearDown() override
        {
            // The window comes off the desktop before the base fixture's own teardown runs, the
            // reverse of the order in SetUp.
            product->removeFromDesktop();
            ProductTest::TearDown();
        }

        // Looks the tile up by its displayed name, which can be shorter than the folder's name. A
        // failed assertion leaves this helper but not the calling test, which then goes on with
        // the old category.
        void chooseTile (const juce::String& name)
        {
            auto* row = strip->getTileRow();
            const int index = row->getTileNames().indexOf (name);
            ASSERT_GE (index, 0) << name;
            row->selectTile (-1);   // so that the tile reports even when it is the selected one
            row->buttonClicked (row->getTile (index));
        }

        // The names keep the order of the thumbnails, so an index found here also serves for the
        // delete buttons and the stars. The extension is dropped: "One.pre" and "One.prel" would
        // both read "One".
        juce::StringArray shownNames() const
        {
            juce::StringArray names;

            for (auto* button : list->getThumbnails())
                names.add (juce::File (button->presetFile).getFileNameWithoutExtension());

            return names;
        }

        PresetImageListButton* thumbnailOf (const juce::String& name) const
        {
            for (auto* button : list->getThumbnails())
                if (juce::File (button->presetFile).getFileNameWithoutExtension() == name)
                    return button;

            return nullptr;
        }

        // The strip slides up as the show button asks, and its slide ends.
        void showStrip()
        {
            product->pressStyleBrowserButton ("upArrowButton");
            // Passing true moves the strip to the end of its slide instead of leaving it halfway.
            // The timer step that follows a slide is then fired by hand, so no test waits for real
            // time.
            strip->getAnimator().cancelAllAnimations (true);
            strip->timerCallback (PresetManager::showTimerId);
        }

        // A click inside the list: its press reaches the list first, as the mouse delivers it.
        void clickInList (juce::Button* button, bool releaseReachesList = true)
        {
            // The list decides from the press whether a later click counts, so a click sent
            // without a press would be judged by whatever the previous press left behind.
            list->mouseDown (mouseOn (button, juce::ModifierKeys::leftButtonModifier));
            list->buttonClicked (button);

            // Callers pass false for delete buttons: the click rebuilds the list, and the button
            // pointer must not be used for a further event.
            if (releaseReachesList)
                list->mouseUp (mouseOn (button));
        }

        // Saves by way of the dialog as a user does: open, type, OK. The strip isn't rebuilt here;
        // that stays a pending step which the caller runs.
        void savePresetNamed (const juce::String& name)
        {
            product->showSavePresetDialog();
            auto* dialog = findDialog();
            ASSERT_NE (dialog, nullptr);
            // Ends the opening animation before the dialog is used; the second call below does the
            // same for the animation that follows OK.
            dialog->getAnimator().cancelAllAnimations (true);
            dialog->getNameBox()->setText (name);
            dialog->buttonClicked (dialog->getOkButton());
            dialog->getAnimator().cancelAllAnimations (true);
            runPendingMessages();
        }

        // Returns the first naming dialog among the product's children, or null when none is open.
        // A dialog left over from an earlier step would be found first, so tests delete theirs.
        SxNamingDialog* findDialog() const
        {
            for (auto* child : product->getChildren())
                if (auto* dialog = dynamic_cast<SxNamingDialog*> (child))
                    return dialog;

            return nullptr;
        }

        // The second turn of the loop picks up messages that were posted while the first one ran.
        static void runPendingMessages()
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        PresetManager* strip = nullptr;
        PresetImageList* list = nullptr;
        GenericAppComponentPresets* presets = nullptr;
        // Collects each question since SetUp and is not cleared in between, so comparing the whole
        // list also catches a question asked once too often.
        juce::StringArray questions;
        // The answer given to the next replace question: true overwrites the preset, false stands
        // for Cancel.
        bool replaceAnswer = true;
    };
}

TEST_F (StyleBrowser, TilesAreTheCategoryFoldersAndAChosenPresetReplacesTheStack)
{
    // A first start installs the factory folders beside "User Presets".
    EXPECT_EQ (strip->getTileRow()->getTileNames(),
               juce::StringArray ({ "Chalk", "Charcoal", "Colored Pencil", "Conte", "Crayon", "Pastel", "Pencil", "User Presets", "Veranto" }));
    // The first tile is the selected one at the start, and it is also folder 0 of the factory
    // presets, which is where the expected count comes from.
    EXPECT_EQ (list->folderName, "Chalk");
    EXPECT_EQ (list->getThumbnails().size(), FactoryPresets::getFolders()[0].presetNames.size());
    EXPECT_EQ (list->getThumbnailSize(), 76.0f);
    EXPECT_TRUE (list->getThumbnails().getFirst()->picture.isValid());   // the ".jpg" beside it

    chooseTile ("Pastel");
    EXPECT_EQ (list->folderName, "Pastel");
    // The path ends with a slash because callers append a file name to it directly.
    EXPECT_EQ (strip->getEffectPresetFolder(), categoryFolder ("Pastel").getFullPathName() + "/");
    ASSERT_FALSE (list->getThumbnails().isEmpty());
    EXPECT_TRUE (shownNames()[0].startsWith ("Pastel"));

    // The preset is applied by the deferred step.
    const auto before = product->getStackNames();
    clickInList (list->getThumbnails()[0]);
    // The chosen file is a static member: the click stores it there and the pending step reads the
    // choice afterwards, so a second click before the step would replace the first.
    EXPECT_EQ (GenericAppComponentPresets::chosenPresetFile.getFileName(), juce::File (list->getThumbnails()[0]->presetFile).getFileName());
    ASSERT_TRUE (presets->isStepPending (GenericAppComponentPresets::applyPresetTimerId));
    presets->runStep (GenericAppComponentPresets::applyPresetTimerId);

    EXPECT_NE (product->getStackNames(), before);
    // More than one, because the layer manager counts the base image as a layer too.
    EXPECT_GT (product->getLayerManager()->getNumLayers(), 1);
    EXPECT_TRUE (list->getSelectionFrame()->isVisible());
}

TEST_F (StyleBrowser, AFolderNameWithADotShowsCutButOpensItsRealFolder)
{
    // The tile shows the name cut at its last dot, so the strip has to keep the folder's full name
    // elsewhere to find its way back to it.
    const auto folder = categoryFolder ("My.Styles");
    folder.createDirectory();
    // A preset is listed by its file, so four bytes are enough for a thumbnail as long as the test
    // doesn't apply it.
    folder.getChildFile ("Dotted.pre").replaceWithData ("VER2", 4);
    // A preset lying directly in the effects folder belongs to no category and must not become a
    // tile.
    PresetFolders::getEffectPresetsFolder().getChildFile ("loose.pre").replaceWithText ("not a category");
    // The strip read the folders during SetUp, before this one existed, so the tiles have to be
    // built again.
    strip->buildCategoryController();

    const auto names = strip->getTileRow()->getTileNames();
    EXPECT_TRUE (names.contains ("My"));
    EXPECT_FALSE (names.contains ("My.Styles"));
    EXPECT_FALSE (names.contains ("loose"));

    chooseTile ("My");
    EXPECT_EQ (strip->getEffectPresetFolder(), folder.getFullPathName() + "/");
    EXPECT_EQ (shownNames(), juce::StringArray ("Dotted"));
    // Another test compares the complete list of tiles, so a leftover folder would show up there
    // as an extra one.
    folder.deleteRecursively();
}

TEST_F (StyleBrowser, SavingAskingToReplaceAndDeletingAUserPreset)
{
    // Puts a style layer on the stack, so that there is something to save.
    product->selectEffect (0, false);
    const auto userFolder = categoryFolder ("User Presets");
    // Emptied first because the shown names are compared as a whole further down, and an old
    // preset would add to them.
    userFolder.deleteRecursively();
    userFolder.createDirectory();
    chooseTile ("User Presets");
    const auto saved = userFolder.getChildFile ("My Style.pre");

    savePresetNamed ("My Style");
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_TRUE (questions.isEmpty());
    EXPECT_EQ (PresetFile::read (saved, false).form, PresetFile::Form::ver3);

    // The strip shows it after the rebuild step (on a slow machine its timer may have fired already).
    presets->runStep (GenericAppComponentPresets::rebuildBrowserTimerId);
    EXPECT_TRUE (shownNames().contains ("My Style"));

    // The same name asks first; Cancel writes nothing and opens the dialog again.
    const auto firstBytes = bytesOf (saved);
    // The stack must differ from the one saved before. Otherwise a file that was overwritten and
    // one left alone would hold the same bytes, and neither comparison below would tell anything.
    product->selectEffect (1, false);
    replaceAnswer = false;
    savePresetNamed ("My Style");
    EXPECT_EQ (questions, juce::StringArray ("Replace Preset?: You already have a preset named \"My Style\". Would you like to replace it?"));
    EXPECT_EQ (bytesOf (saved), firstBytes);
    // The message loop inside the save helper may have fired this timer already. Running the step
    // without asking could request the dialog a second time.
    if (presets->isStepPending (GenericAppComponentPresets::reopenPresetDialogTimerId))
        presets->runStep (GenericAppComponentPresets::reopenPresetDialogTimerId);

    ASSERT_NE (findDialog(), nullptr);
    EXPECT_EQ (findDialog()->getName(), "PresetSaveDialog");
    // Deleting a component also takes it out of its parent, so the next save finds its own dialog
    // and not this one.
    delete findDialog();

    replaceAnswer = true;
    savePresetNamed ("My Style");
    EXPECT_NE (bytesOf (saved), firstBytes);
    presets->runStep (GenericAppComponentPresets::rebuildBrowserTimerId);

    // Delete mode from the remove button: only the preset and its own ".jpg" go.
    const auto ownPicture = userFolder.getChildFile ("My Style.jpg");
    const auto otherPreset = userFolder.getChildFile ("Other.pre");
    const auto otherPicture = userFolder.getChildFile ("Other.jpg");
    const auto sameNameElsewhere = categoryFolder ("Chalk").getChildFile ("My Style.jpg");
    for (auto f : { ownPicture, otherPicture, sameNameElsewhere })
        f.replaceWithText ("jpg");
    otherPreset.replaceWithData ("VER2", 4);
    // The files were written behind the strip's back, so it has to read the folder again before
    // its names can be compared.
    strip->buildPanel();
    ASSERT_EQ (shownNames(), juce::StringArray ({ "My Style", "Other" })) << shownNames().joinIntoString (",");

    // The strip recognises a button by its name, so a local button with the right name triggers
    // the same action as the one on screen.
    juce::ImageButton removeButton ("removePresetButton");
    strip->buttonClicked (&removeButton);
    EXPECT_TRUE (list->isDeleteModeShowing());
    // The list is modal while delete mode lasts, which is how the rest of the window is kept from
    // reacting to clicks.
    EXPECT_TRUE (list->isCurrentlyModal (false));
    // Entered by the remove button, delete mode leaves the stars fully transparent; a long press
    // fades them in.
    EXPECT_EQ (list->getStars()[0]->getAlpha(), 0.0f);

    // The release never reaches the list: the rebuild took its button away.
    clickInList (list->getDeleteButtons()[shownNames().indexOf ("My Style")], false);
    EXPECT_FALSE (saved.exists());
    EXPECT_FALSE (ownPicture.exists());
    EXPECT_TRUE (otherPreset.existsAsFile());
    EXPECT_TRUE (otherPicture.existsAsFile());
    EXPECT_TRUE (sameNameElsewhere.existsAsFile());
    // Delete mode goes on: the next delete button can be clicked at once.
    EXPECT_EQ (shownNames(), juce::StringArray ("Other"));
    EXPECT_TRUE (list->isDeleteModeShowing());

    clickInList (list->getDeleteButtons()[0], false);
    EXPECT_TRUE (list->getThumbnails().isEmpty());
    // Deleting the last preset also ends the modal state. If it stayed, the window would be
    // blocked by a list with nothing left to click.
    EXPECT_FALSE (list->isCurrentlyModal (false));

    // With the folder empty, a later rebuild with presets is no longer in delete mode.
    otherPreset.replaceWithData ("VER2", 4);
    // This rebuild is the actual check: a delete-mode flag left over from the emptied list would
    // show delete buttons on the new thumbnail.
    strip->buildPanel();
    EXPECT_FALSE (list->isDeleteModeShowing());
    sameNameElsewhere.deleteFile();
    otherPreset.deleteFile();
    otherPicture.deleteFile();
}

TEST_F (StyleBrowser, DeletingAPresetKeepsTheStripWhereTheUserScrolledIt)
{
    const auto userFolder = categoryFolder ("User Presets");
    userFolder.deleteRecursively();
    userFolder.createDirectory();
    // Padded to two digits so that the order by name is the order by number: "P02" sorts before
    // "P10", and "P20" comes last.
    for (int i = 1; i <= 20; ++i)
        userFolder.getChildFile ("P" + juce::String (i).paddedLeft ('0', 2) + ".pre").replaceWithData ("VER2", 4);
    chooseTile ("User Presets");
    ASSERT_EQ (list->getThumbnails().size(), 20);

    juce::ImageButton removeButton ("removePresetButton");
    strip->buttonClicked (&removeButton);
    ASSERT_TRUE (list->isDeleteModeShowing());
    auto* scroller = list->getScroller();
    // A position far beyond the strip, cut down by the scroller's own limit, gives the furthest
    // position it can reach without the test knowing any widths.
    scroller->setViewPosition (scroller->limitViewPosition ({ 1 << 20, 0 }));
    const int scrolledTo = scroller->getViewPositionX();
    ASSERT_GT (scrolledTo, 0) << "the fixture needs a strip wider than the window";

    // Taking the last thumbnail shortens the strip at the very end where the view stands, so the
    // old position may now lie past the limit.
    clickInList (list->getDeleteButtons()[shownNames().indexOf ("P20")], false);
    ASSERT_EQ (list->getThumbnails().size(), 19);
    // One thumbnail fewer: the view stays at the end, as far as the shorter strip allows.
    EXPECT_EQ (list->getScroller()->getViewPositionX(), list->getScroller()->limitViewPosition ({ scrolledTo, 0 }).x);
    EXPECT_GT (list->getScroller()->getViewPositionX(), 0);

    // Out of delete mode, another category starts at its first preset.
    list->setDeleteMode();
    chooseTile ("Chalk");
    EXPECT_EQ (list->folderName, "Chalk");
    EXPECT_EQ (list->getScroller()->getViewPositionX(), 0);
    // The folder is left empty but present, because "User Presets" is one of the tiles expected on
    // a first start.
    userFolder.deleteRecursively();
    userFolder.createDirectory();
}

TEST_F (StyleBrowser, ALayerPresetBeyondTheMostLayersIsRefusedWithAnAlert)
{
    auto& manager = *product->getLayerManager();
    product->selectEffect (0, false);
    const auto layerPreset = categoryFolder ("User Presets").getChildFile ("One Layer.prel");
    // The true asks for a layer preset, which is added to the stack when loaded, where a whole
    // preset replaces the stack.
    ASSERT_EQ (PresetStack::writePreset (manager, layerPreset, true), juce::String());

    // Within the limit the layer is added.
    product->loadPresetFile (layerPreset);
    presets->runStep (GenericAppComponentPresets::applyPresetTimerId);
    // The base image, the effect chosen above and the layer from the preset make 3.
    EXPECT_EQ (manager.getNumLayers(), 3);

    // The base image does not count.
    while (manager.getNumLayers() < product->getMaximumLayerCount() + 1)
        product->selectEffect (1, false);

    // Taken with the stack full: a limit of N leaves N + 1 layers in the manager. Equal names
    // afterwards show that nothing was added and nothing was replaced.
    const auto full = product->getStackNames();
    product->loadPresetFile (layerPreset);
    presets->runStep (GenericAppComponentPresets::applyPresetTimerId);
    EXPECT_EQ (product->getStackNames(), full);

    SxAlertComponent* alert = nullptr;

    // The alert is found among the window's children by its component name, and the cast then
    // makes sure that it is an alert.
    for (auto* child : product->getChildren())
        if (child->getName() == "ExceededLayers")
            alert = dynamic_cast<SxAlertComponent*> (child);

    ASSERT_NE (alert, nullptr);
    // Nobody presses the alert's button in a test, so it is deleted here, which also removes it
    // from the window.
    delete alert;
    layerPreset.deleteFile();
}

TEST_F (StyleBrowser, ThePresetIsWrittenOnAWorkerWhileTheWindowWaits)
{
    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    // SetUp replaced the runner of the product's own preset operations. A second instance still
    // has the default one, which is the one under test here. It stays alive for the whole test,
    // since the copied function may refer to it.
    GenericAppComponentPresets ownPresets (*product);
    juce::Thread::ThreadID writer = nullptr;
    auto runInWindow = ownPresets.runOnWorker;
    presets->runOnWorker = [&] (const juce::String& status, std::function<void()> job)
    {
        EXPECT_EQ (status, "Saving Preset...");
        // The job is wrapped to note the thread it runs on. It is captured by value because the
        // outer function's parameter may be gone when the worker calls it, while writer is a local
        // of the test and outlives the save.
        runInWindow (status, [&, job] { writer = juce::Thread::getCurrentThreadId(); job(); });
    };

    product->selectEffect (2, false);
    chooseTile ("User Presets");
    savePresetNamed ("Worker");
    const auto file = categoryFolder ("User Presets").getChildFile ("Worker.pre");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_NE (writer, nullptr);
    // The test body runs on the message thread, so a job run inline would record that thread and
    // fail here.
    EXPECT_NE (writer, juce::MessageManager::getInstance()->getCurrentMessageThread());
    file.deleteFile();
}

TEST_F (StyleBrowser, AFavouriteIsStoredAtOnceAndMovesToTheFrontAfterDeleteMode)
{
    // The third preset is used because one that already stands in front could not be seen to move
    // there.
    const auto third = shownNames()[2];

    // A long press enters delete mode with the stars.
    list->mouseDown (mouseOn (list, juce::ModifierKeys::leftButtonModifier));
    // The long press is made from a press and its timer fired by hand, so the test doesn't have to
    // hold the button for real time.
    list->timerCallback (PresetImageList::longPressTimerId);
    ASSERT_TRUE (list->isDeleteModeShowing());
    EXPECT_LT (list->getStars()[2]->getAlpha(), 0.1f);   // fading in
    list->getAnimator().cancelAllAnimations (true);
    EXPECT_EQ (list->getStars()[2]->getAlpha(), 1.0f);

    list->mouseUp (mouseOn (list));
    EXPECT_TRUE (list->isDeleteModeShowing());   // the release of the long press does nothing

    clickInList (list->getStars()[2]);
    const auto settingsFile = product->getSettings()->getUserSettings()->getFile();
    // A stored name counts only when a semicolon follows it, as the parsing rules at the end show,
    // so the separator is part of the check.
    EXPECT_TRUE (settingsFile.loadFileAsString().contains (third + ";"));
    EXPECT_EQ (shownNames()[2], third);   // not moved yet

    list->setDeleteMode();
    EXPECT_FALSE (list->isCurrentlyModal (false));
    // Leaving delete mode doesn't reorder the strip by itself; the rebuild step does, and the
    // favourite takes the first place then.
    list->timerCallback (PresetImageList::rebuildTimerId);
    EXPECT_EQ (shownNames()[0], third);
    EXPECT_EQ (list->getThumbnails()[0]->getX(), 5);

    // The favourite went to the settings file as well, so the empty list has to be saved too and
    // not just cleared in memory.
    list->favourites.clear();
    list->saveFavourites();
}

// Escape at the window leaves delete mode however it was entered; outside
// delete mode, or with a modifier held, the strip leaves the key alone.
TEST_F (StyleBrowser, EscapeLeavesDeleteMode)
{
    auto* peer = product->getPeer();
    ASSERT_NE (peer, nullptr);
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    // Returning false tells JUCE that the key was not used, so another component can still act on
    // Escape.
    EXPECT_FALSE (list->keyPressed (escape)) << "not in delete mode";

    // Both ways in are tried in turn: the remove button calls the strip, the long press goes
    // through the list's own mouse handling.
    for (const bool byRemoveButton : { true, false })
    {
        SCOPED_TRACE (byRemoveButton ? "remove button" : "long press");

        if (byRemoveButton)
        {
            juce::ImageButton removeButton ("removePresetButton");
            strip->buttonClicked (&removeButton);
        }
        else
        {
            list->mouseDown (mouseOn (list, juce::ModifierKeys::leftButtonModifier));
            list->timerCallback (PresetImageList::longPressTimerId);
            list->mouseUp (mouseOn (list));
        }

        ASSERT_TRUE (list->isCurrentlyModal (false));
        // With Shift held it is a different key press: it is turned down and the mode must still
        // be on afterwards.
        EXPECT_FALSE (list->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_TRUE (list->isCurrentlyModal (false));

        // Wherever the keyboard rests, the blocked window hands the key to the strip.
        EXPECT_TRUE (peer->handleKeyPress (escape));
        EXPECT_FALSE (list->isCurrentlyModal (false));
        // The modal state ends with the key itself, but the delete buttons count as showing until
        // their fade is over, hence the order of these checks.
        list->getAnimator().cancelAllAnimations (true);
        EXPECT_FALSE (list->isDeleteModeShowing());
        // Runs the rebuild that leaving the mode left pending, so that the second way in starts
        // from a settled list.
        list->timerCallback (PresetImageList::rebuildTimerId);
    }
}

TEST_F (StyleBrowser, ADragOrALongPressNeverAppliesAPreset)
{
    auto* thumbnail = list->getThumbnails()[1];
    const auto pressAt = mouseOn (thumbnail, juce::ModifierKeys::leftButtonModifier);

    // Nine pixels away from the press: the release clicks nothing.
    list->mouseDown (pressAt);
    // The press was at (0, 0), so the distance is the square root of 36 + 49, about 9.2 pixels,
    // although neither direction alone goes beyond 7.
    list->mouseDrag (pressAt.withNewPosition (juce::Point<float> (6.0f, 7.0f)));
    EXPECT_TRUE (list->isPressConsumed());
    // The button still reports its click after such a drag. The list has to drop it because the
    // press is marked as consumed.
    list->buttonClicked (thumbnail);
    EXPECT_FALSE (presets->isStepPending (GenericAppComponentPresets::applyPresetTimerId));
    list->mouseUp (pressAt);
    EXPECT_FALSE (list->isDeleteModeShowing());

    // Eight pixels is still a click.
    list->mouseDown (pressAt);
    list->mouseDrag (pressAt.withNewPosition (juce::Point<float> (0.0f, 8.0f)));
    clickInList (thumbnail);
    EXPECT_TRUE (presets->isStepPending (GenericAppComponentPresets::applyPresetTimerId));
    // Clears the pending step, since the next block checks that nothing is pending.
    presets->runStep (GenericAppComponentPresets::applyPresetTimerId);

    // A long press enters delete mode; its release does not apply anything; a second long press leaves it.
    list->mouseDown (pressAt);
    list->timerCallback (PresetImageList::longPressTimerId);
    // This is the click JUCE would send when the button is let go after the long press. It arrives
    // after delete mode has begun and must not count as choosing a preset.
    list->buttonClicked (thumbnail);
    list->mouseUp (pressAt);
    EXPECT_TRUE (list->isDeleteModeShowing());
    EXPECT_FALSE (presets->isStepPending (GenericAppComponentPresets::applyPresetTimerId));

    list->mouseDown (pressAt);
    list->timerCallback (PresetImageList::longPressTimerId);
    // Ending the fade is needed here too: until then the mode still counts as showing, although it
    // has been left.
    list->getAnimator().cancelAllAnimations (true);
    EXPECT_FALSE (list->isDeleteModeShowing());
    EXPECT_FALSE (list->isCurrentlyModal (false));

    // A click that closes a menu of the menu bar applies nothing.
    product->menuBarActivated (true);
    clickInList (thumbnail);
    EXPECT_FALSE (presets->isStepPending (GenericAppComponentPresets::applyPresetTimerId));
    product->menuBarActivated (false);
    clickInList (thumbnail);
    EXPECT_TRUE (presets->isStepPending (GenericAppComponentPresets::applyPresetTimerId));
    presets->runStep (GenericAppComponentPresets::applyPresetTimerId);
}

TEST_F (StyleBrowser, TheLoadingOverlayShowsWhileAPresetLoadsAndGoesWhenNothingRenders)
{
    const auto userFolder = categoryFolder ("User Presets");
    const auto brokenWhole = userFolder.getChildFile ("Broken.pre");
    const auto brokenLayers = userFolder.getChildFile ("Broken.prel");
    // Both files begin like a "VER3" preset but hold none, so the load fails and no render starts
    // that could take the overlay away at its end.
    ASSERT_TRUE (brokenWhole.replaceWithText ("VER3 not a preset"));
    ASSERT_TRUE (brokenLayers.replaceWithText ("VER3 not a preset"));
    const juce::File factoryPreset (list->getThumbnails()[0]->presetFile);

    struct Case { juce::File file; bool renders; };

    for (const auto& [file, renders] : { Case { brokenWhole, false }, Case { brokenLayers, false }, Case { factoryPreset, true } })
    {
        SCOPED_TRACE (file.getFileName());
        // The overlay has to appear with this call, before the pending step does the loading,
        // because that step would block the window from painting it.
        product->loadPresetFile (file);

        auto* overlay = product->getActivityOverlay();
        ASSERT_NE (overlay, nullptr);
        // The cast gives both sides of the comparison the same pointer type.
        EXPECT_EQ (overlay->getParentComponent(), (juce::Component*) product->getDocumentView());
        EXPECT_TRUE (overlay->isVisible());
        EXPECT_EQ (overlay->getTitleLabel().getText(), "Loading Preset");
        EXPECT_TRUE (overlay->getSpinner().isTimerRunning());

        presets->runStep (GenericAppComponentPresets::applyPresetTimerId);
        // Separates the two ways the overlay goes: for the broken files it must be gone straight
        // after the step, for the factory preset it goes with the render.
        EXPECT_EQ (product->isRenderInProgress(), renders);

        // The render that started keeps an overlay until it is done.
        for (int i = 0; i < 6000 && product->isRenderInProgress(); ++i)
        {
            // Asks for the overlay anew in each round, since the render may show another one than
            // the load did. The loop gives up after 6000 turns of 10 ms, about a minute.
            EXPECT_NE (product->getActivityOverlay(), nullptr);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        // Tells a render that ran out of time apart from an overlay that was left behind.
        ASSERT_FALSE (product->isRenderInProgress());
        EXPECT_EQ (product->getActivityOverlay(), nullptr);
    }

    brokenWhole.deleteFile();
    brokenLayers.deleteFile();
}

TEST_F (StyleBrowser, ARenderedPreviewIsCachedOnceAndWinsOverTheJpg)
{
    auto* thumbnail = list->getThumbnails()[0];
    const juce::File preset (thumbnail->presetFile);
    // The two pictures differ in width, so 40 or 50 tells which of them is being shown.
    SxImageRgbaBytes first (40, 30), second (50, 20);

    strip->setRenderedPreview (preset, &first);
    strip->setRenderedPreview (preset, &second);
    // The cache holds one entry per preset: the second picture takes the place of the first.
    // Appending would give 2 here.
    ASSERT_EQ (list->renderedPreviews.size(), 1);
    EXPECT_EQ (list->renderedPreviews[0]->image.getWidth(), 50);
    // The existing thumbnail takes the new picture straight away, without a rebuild.
    EXPECT_EQ (thumbnail->picture.getWidth(), 50);

    // A rebuild keeps the preview in front of the ".jpg"; a new photo empties the cache.
    strip->buildPanel();
    EXPECT_EQ (list->getThumbnails()[0]->picture.getWidth(), 50);
    // Besides leaving delete mode, which isn't on here, this call drops the rendered previews. The
    // next rebuild then falls back to the picture on disk, 400 wide.
    strip->leaveDeleteMode();
    EXPECT_TRUE (list->renderedPreviews.isEmpty());
    strip->buildPanel();
    EXPECT_EQ (list->getThumbnails()[0]->picture.getWidth(), 400);
}

TEST_F (StyleBrowser, AThumbnailIsShownReducedWithEveryPixelAveragedSoThinLinesStay)
{
    // A white picture with a one-pixel black line every five columns: a fifth
    // of it dark. Sampled down to the strip a column would come out all white
    // or all black; averaged, every pixel keeps some of the lines' darkness.
    juce::Image lines (juce::Image::ARGB, 400, 400, false);
    // Columns 0, 5, 10 and so on up to 395 are black, 80 of the 400.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            lines.setPixelAt (x, y, x % 5 == 0 ? juce::Colours::black : juce::Colours::white);

    auto* thumbnail = list->getThumbnails()[0];
    const juce::File preset (thumbnail->presetFile);
    SxImageRgbaBytes picture (lines);
    strip->setRenderedPreview (preset, &picture);
    thumbnail = list->getThumbnails()[0];

    // The button draws this reduced image, while its picture keeps the full 400 columns, so the
    // two sizes are checked separately.
    const auto shown = thumbnail->getNormalImage();
    EXPECT_EQ (thumbnail->picture.getWidth(), 400);
    ASSERT_EQ (shown.getWidth(), 76);
    ASSERT_EQ (shown.getHeight(), 76);

    // 400 / 76 columns a pixel hold one line or two: 206 or 158 levels.
    int outside = 0;
    // A shown pixel covers 400 / 76 = 5.26 columns. One black column leaves 255 x (1 - 1 / 5.26) =
    // 206, two leave 158. The range allows for rounding on both sides but excludes the 0 and 255
    // that plain sampling would give. The picture is grey, so red alone is enough.
    for (int y = 0; y < 76; ++y)
        for (int x = 0; x < 76; ++x)
            if (const int v = shown.getPixelAt (x, y).getRed(); v < 140 || v > 220)
                ++outside;

    EXPECT_EQ (outside, 0) << "of 76 x 76 pixels outside 140..220";
}

TEST_F (StyleBrowser, AThumbnailCostsWhatATileShows)
{
    // The ".jpg" beside a preset: a large flat picture in a small file, or a
    // few hundred bytes that claim one.
    const juce::File preset (list->getThumbnails()[0]->presetFile);
    const auto thumbnail = preset.withFileExtension ("jpg");
    // A large picture whose file stays small because it has a single colour. Decoded at an eighth,
    // 4096 / 8 = 512 columns remain.
    const auto flat = fixtures::makeJpeg (4096, 4096, fixtures::JpegInk::rgb, 200, 100, 50, false, 0, fixtures::JpegCoding::optimized);
    // The data is that of a 16 x 16 picture. The table below changes the stated size to 12000 x
    // 12000, which would be 144 million pixels if it were believed.
    const auto progressive = fixtures::makeJpeg (16, 16, fixtures::JpegInk::rgb, 200, 100, 50, true);

    struct Case { const char* what; fixtures::Bytes file; int pictureWidth; };
    const Case cases[] = {
        { "4096 x 4096, decoded at an eighth", flat, 512 },
        // Refused: the picture inside the preset file shows instead.
        { "12000 x 12000 in progressive scans", fixtures::withStatedSize (progressive, 12000, 12000), 400 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fixtures::writeFile (thumbnail, c.file);
        // The rebuild makes the list read the picture file again; the width then shows which
        // source was used, and at what scale.
        strip->buildPanel();
        EXPECT_EQ (list->getThumbnails()[0]->picture.getWidth(), c.pictureWidth);
    }
}

TEST_F (StyleBrowser, AStripOfEffectsTakesItsTilesFromTheStyleCategory)
{
    // A second strip, local to the test. Its destructor takes it out of the product again when the
    // test ends.
    PresetManager effects;
    effects.callback = presets;
    product->addChildComponent (effects);
    effects.setSize (1024, 140);
    effects.buildPanel();

    // The expected tiles are read from the category and not written out, so adding an effect
    // doesn't break the test.
    juce::StringArray expected;
    for (auto* prototype : product->getCurrentCategory()->prototypes)
        expected.add (prototype->getDisplayName());

    EXPECT_EQ (effects.getTileRow()->getTileNames(), expected);
    EXPECT_FALSE (effects.findStripChild ("randomizeEffectButton")->isVisible());   // the product has layers
    // No category folder is appended: with effects as tiles the preset folder is the one that
    // holds them all.
    EXPECT_EQ (effects.getEffectPresetFolder(), PresetFolders::getEffectPresetsFolder().getFullPathName() + "/");

    // With tiles, a rebuild points the list at the selected effect's preset folder.
    effects.selectPresetCategory (1);
    EXPECT_EQ (effects.getImageList()->folderName, product->getCurrentCategory()->prototypes[1]->getPresetFolderName());
}

TEST_F (StyleBrowser, TheStripSlidesUpAndDownAndRemembersIt)
{
    auto* settings = product->getSettings()->getUserSettings();
    // Hidden means placed just below the window's lower edge, at full height, and not made
    // invisible.
    EXPECT_EQ (strip->getY(), product->getHeight());
    EXPECT_EQ (strip->getHeight(), 140);

    showStrip();
    EXPECT_EQ (strip->getBounds(), juce::Rectangle<int> (0, product->getHeight() - 140, product->getWidth(), 140));
    // The default passed is the opposite of what is expected, so a setting that was never written
    // fails the check. The same goes for the true used after hiding.
    EXPECT_TRUE (settings->getBoolValue ("PresetManagerOpened", false));
    EXPECT_TRUE (product->isStyleBrowserShowing());

    // A second hide while the first still slides is dropped, and so is a show.
    product->pressStyleBrowserButton ("presetArrowDownButton");
    // The slide ends one pixel below the edge and the hide step then puts the strip on the edge
    // itself: in a window 700 high, 701 and then 700.
    const auto target = product->getHeight() + 1;
    product->pressStyleBrowserButton ("presetArrowDownButton");
    product->pressStyleBrowserButton ("upArrowButton");
    strip->getAnimator().cancelAllAnimations (true);
    // Had the show request been taken, finishing the slides would have left the strip inside the
    // window.
    EXPECT_EQ (strip->getY(), target);
    strip->timerCallback (PresetManager::hideTimerId);
    EXPECT_EQ (strip->getY(), product->getHeight());
    EXPECT_FALSE (settings->getBoolValue ("PresetManagerOpened", true));

    // The strip keeps its place when the window grows.
    product->setSize (1200, 800);
    // Still hidden, the strip moves down to the new lower edge and takes the new width, so it
    // can't peek into the larger window.
    EXPECT_EQ (strip->getBounds(), juce::Rectangle<int> (0, 800, 1200, 140));
}

TEST_F (StyleBrowser, TheTileRowIsCentredOrScrollsAtEveryWindowWidth)
{
    // Three nested parts: the content holds all tiles, the scroller shows a stretch of it, and the
    // frame is the room the scroller may take.
    auto* scroller = strip->getTileScroller();
    auto* frame = scroller->getParentComponent();
    auto* content = strip->getTileContent();
    auto* rightArrow = strip->findStripChild ("rightArrowButton");
    ASSERT_NE (rightArrow, nullptr);

    // Widths that change which side of the frame's width the row lies, both ways.
    struct Case { int width; bool fits; };

    for (const auto& [width, fits] : { Case { 1920, true }, Case { 1024, false }, Case { 1920, true } })
    {
        SCOPED_TRACE (width);
        product->setSize (width, 700);
        // Makes sure that the width really gives the case it is meant for; with other tile sizes
        // the checks below would test the wrong branch.
        ASSERT_EQ (content->getWidth() < frame->getWidth(), fits);

        if (fits)
        {
            EXPECT_EQ (scroller->getWidth(), content->getWidth());
            EXPECT_NEAR (scroller->getBounds().getCentreX(), frame->getWidth() / 2, 1);
            EXPECT_FALSE (rightArrow->isVisible());
        }
        else
        {
            // Every tile can be reached, and the row shows whole tiles only, centred in the frame.
            const int tileWidth = strip->getTileRow()->getTileWidth();
            // Together these three checks mean the largest whole number of tiles that fits. In a
            // frame of 754 with tiles of 100 that is 700: a multiple of 100, not above 754, and
            // more than 654.
            EXPECT_EQ (scroller->getWidth() % tileWidth, 0);
            EXPECT_LE (scroller->getWidth(), frame->getWidth());
            EXPECT_GT (scroller->getWidth(), frame->getWidth() - tileWidth);
            EXPECT_NEAR (scroller->getBounds().getCentreX(), frame->getWidth() / 2, 1);
            EXPECT_TRUE (rightArrow->isVisible());
        }
    }
}

TEST_F (StyleBrowser, AClickOnATileInViewChoosesItWithoutMovingTheRow)
{
    product->setSize (1024, 700);
    auto* scroller = strip->getTileScroller();
    auto* row = strip->getTileRow();
    const int tileWidth = row->getTileWidth();
    ASSERT_GT (strip->getTileContent()->getWidth(), scroller->getWidth());
    // Divides evenly, because a scrolling row shows whole tiles only.
    const int tilesInView = scroller->getWidth() / tileWidth;

    // The glide runs on a clock of the test's own.
    juce::uint32 now = 0;
    // Kept so that it can be put back: the replacement refers to a local variable, and the
    // scroller lives on after the test body.
    const auto ownClock = scroller->clock;
    scroller->clock = [&now] { return now; };

    // The last tile in view, and the one after it once the row was dragged half a tile on.
    struct Case { int viewX; int tile; int viewXAfter; };
    // With n tiles in view, tile n - 1 ends exactly at the right edge and the row stays. From half
    // a tile on, tile n is cut there: it ends at n + 1 tile widths, so the view moves to one tile
    // width. From one and a half, tile 1 has lost its left half and the view goes back to its
    // start, one tile width.
    const Case cases[] = {
        { 0, tilesInView - 1, 0 },
        { 0, 1, 0 },
        { tileWidth / 2, tilesInView, tileWidth },                 // cut at the right edge: just enough to show it
        { tileWidth + tileWidth / 2, 1, tileWidth },               // cut at the left edge
    };

    for (const auto& c : cases)
    {
        scroller->setViewPosition (c.viewX, 0);
        row->selectTile (-1);
        row->buttonClicked (row->getTile (c.tile));

        // The timer runs only when the row has to move. The first call begins the glide at the
        // test's time, and the second, a thousand milliseconds later, finds it finished.
        if (scroller->isTimerRunning (SxScroller::animationTimerId))
        {
            scroller->timerCallback (SxScroller::animationTimerId);
            now += 1000;
            scroller->timerCallback (SxScroller::animationTimerId);
        }

        EXPECT_EQ (scroller->getViewPositionX(), c.viewXAfter) << "tile " << c.tile;
        EXPECT_EQ (list->folderName, PresetManagerCategory::getCategoryFolderNames()[c.tile]);
    }

    // Has to happen before the test ends, since the clock in use reads a variable that is about to
    // disappear.
    scroller->clock = ownClock;
}

TEST (PresetManagerRules, AChosenTileShowsWholeMovingTheRowAsLittleAsItCan)
{
    // View from 200, 400 wide; tiles 100 wide.
    struct Case { int tileX; int viewX; };
    // The view covers 200 to 600. A tile at 500 ends at exactly 600 and fits. One at 550 ends at
    // 650, so the view moves to 650 - 400 = 250, and one at 900 needs 1000 - 400 = 600. A tile cut
    // on the left becomes the start of the view.
    const Case cases[] = {
        { 200, 200 }, { 300, 200 }, { 500, 200 },   // in view: the row stays
        { 550, 250 },                               // cut on the right
        { 150, 150 },                               // cut on the left
        { 900, 600 }, { 0, 0 },                     // out of view
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetManager::revealPosition (200, 400, c.tileX, 100), c.viewX) << c.tileX;

    // Lining up the right edges would give 200 - 80 = 120 and hide the tile's beginning, so the
    // start takes precedence.
    EXPECT_EQ (PresetManager::revealPosition (0, 80, 100, 100), 100);   // a tile wider than the view shows its start

    // 754 holds seven tiles of 100. A space smaller than one tile is used whole, and a tile width
    // of 0, before there are any tiles, returns the space instead of dividing by it.
    struct Width { int space; int tile; int shown; };
    for (const auto& w : { Width { 754, 100, 700 }, Width { 700, 100, 700 }, Width { 60, 100, 60 }, Width { 500, 0, 500 } })
        EXPECT_EQ (PresetManager::wholeTilesWidth (w.space, w.tile), w.shown) << w.space;
}

TEST_F (StyleBrowser, RestingOnAThumbnailShowsOnePreviewAtATime)
{
    auto* first = list->getThumbnails()[0];
    auto* second = list->getThumbnails()[1];

    // The strip has to be up, since the call-out's place is checked against the strip's top edge.
    showStrip();
    first->mouseEnter (mouseOn (first));
    // The call-out is reached through a static function: all thumbnails share one, which is how
    // entering the second closes the first one's preview.
    auto* box = PresetImageListButton::getShownCallOut();
    ASSERT_NE (box, nullptr);
    ASSERT_NE (first->getHoverComponent(), nullptr);
    EXPECT_EQ (first->getHoverComponent()->getBounds().getWidth(), 300);
    EXPECT_EQ (first->getHoverComponent()->getHeight(), 300);
    // The name label is the third child of the hover component, so the order in which its children
    // are added matters here.
    auto* label = dynamic_cast<juce::Label*> (first->getHoverComponent()->getChildComponent (2));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), first->nameLabel->getText());
    EXPECT_LT (box->getBounds().getCentreY(), strip->getY());   // above the strip, pointing down at the thumbnail

    second->mouseEnter (mouseOn (second));
    EXPECT_EQ (first->getHoverComponent(), nullptr);
    EXPECT_NE (second->getHoverComponent(), nullptr);

    // Ten seconds later it closes, even with the pointer still there.
    second->timerCallback (PresetImageListButton::hoverTimerId);
    EXPECT_EQ (PresetImageListButton::getShownCallOut(), nullptr);
    EXPECT_EQ (second->getHoverComponent(), nullptr);
}

TEST_F (StyleBrowser, ChoosingAStyleCategoryRemembersItAsLastCategory)
{
    product->addCategory ("Second", {});
    const int layers = product->getLayerManager()->getNumLayers();

    presets->chooseCategory (0, 0, false);
    EXPECT_EQ (product->getCurrentCategoryIndex(), 0);
    // The default of -1 is no category index, so finding 0 proves that the value was stored.
    EXPECT_EQ (product->getSettings()->getUserSettings()->getIntValue ("LastCategory", -1), 0);
    EXPECT_EQ (product->getLayerManager()->getNumLayers(), layers + 1);

    // The current one again selects no effect; an unknown name chooses category 0.
    presets->chooseCategory (0, 0, false);
    EXPECT_EQ (product->getLayerManager()->getNumLayers(), layers + 1);
    // The name is matched without regard to case: "SECOND" finds "Second", at index 1.
    presets->chooseCategoryByName ("SECOND", 0, false);
    EXPECT_EQ (product->getCurrentCategoryIndex(), 1);
    presets->chooseCategoryByName ("nothing like it", 0, false);
    EXPECT_EQ (product->getCurrentCategoryIndex(), 0);
    EXPECT_EQ (presets->getCategoryNames(), (std::vector<juce::String> { "Lumivale", "Second" }));
}

TEST_F (StyleBrowser, ACropShowsTheBaseStyleChosenAsItsLayersAre)
{
    const auto names = strip->getTileRow()->getTileNames();
    ASSERT_GE (names.size(), 2);
    // Moves the selection to tile 1, so that a crop which leaves the strip untouched can be told
    // from one that updates it.
    chooseTile (names[1]);
    ASSERT_EQ (strip->getTileRow()->getSelectedIndex(), 1);

    // The swap file has to be in place before the crop button is pressed.
    ASSERT_TRUE (SxImageRgbaBytes (80, 60).writeSwapFile ("origBeforeEdit.tmp"));
    product->controlChanged (product->findWorkspaceChild ("cropButton"));
    auto* crop = product->getCropPanel();
    ASSERT_NE (crop, nullptr);
    // Answers the crop's confirmation with yes, so that applying it doesn't wait for a person.
    crop->confirmCrop = [] { return true; };
    crop->setCropState (ImageRegion::of (0.1f, 0.1f, 0.9f, 0.9f), 0);
    crop->buttonClicked (crop->getApplyButton());

    // The tile of the base style the layers went back to.
    EXPECT_EQ (product->getCropPanel(), nullptr);
    auto* base = product->getLayerManager()->getSelectedLayer();
    ASSERT_NE (base, nullptr);
    // The layer's display name is matched to the tiles without regard to case; -1 would mean that
    // the style has no tile.
    const int expected = names.indexOf (base->getDisplayName(), true);
    ASSERT_GE (expected, 0) << base->getDisplayName() << " has a tile";
    // If the base style were the tile chosen above, the check of the selection would pass even
    // with a strip that had not changed.
    ASSERT_NE (expected, 1) << "the test wants a tile other than the chosen one";
    EXPECT_EQ (strip->getTileRow()->getSelectedIndex(), expected) << base->getDisplayName();
    EXPECT_EQ (list->folderName, PresetManagerCategory::getCategoryFolderNames()[expected]);
    // Gives messages the crop left behind a chance to be handled while the product is still there.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST_F (StyleBrowser, RebuildingTheDefaultPresetsShowsThemAtOnceOrSaysWhyNot)
{
    const auto chalk = categoryFolder ("Chalk");
    const int factoryCount = FactoryPresets::getFolders()[0].presetNames.size();

    struct Case { const char* what; bool chalkFolderIsAFile; int shown; int alerts; };
    const Case cases[] = {
        { "restored", false, factoryCount, 0 },
        { "the folder cannot be written", true, 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears whatever the previous round left, whether that is a folder with presets or a
        // plain file.
        chalk.deleteRecursively();

        // A file with the folder's name stops the folder from being created, which makes the
        // restore fail on every platform without changing permissions.
        if (c.chalkFolderIsAFile)
            chalk.replaceWithText ("in the way");

        // The strip is shown empty first, so any thumbnails seen afterwards can only come from the
        // restore.
        strip->buildPanel();
        ASSERT_EQ (list->folderName, "Chalk");
        ASSERT_TRUE (list->getThumbnails().isEmpty());
        // Drops earlier alerts, so that the count and the text at index 0 belong to this round.
        product->fileAlerts.clear();

        product->restoreFactoryPresets();

        // The strip shows what is on disk now, without another rebuild.
        EXPECT_EQ (list->getThumbnails().size(), c.shown);
        EXPECT_EQ (product->fileAlerts.size(), c.alerts);

        if (c.alerts > 0)
        {
            EXPECT_TRUE (product->fileAlerts[0].startsWith ("RestorePresetsAlert: The default presets could not be rebuilt"))
                << product->fileAlerts[0];
        }
    }

    // The last round leaves a file in the folder's place. It is removed and the presets restored,
    // because other tests start from a filled "Chalk" folder.
    chalk.deleteFile();
    product->restoreFactoryPresets();
    EXPECT_EQ (list->getThumbnails().size(), factoryCount);
}

// Pictures of the strip for a person to look at: written only when
// LUMIVALE_SHOTS names a folder.
TEST_F (StyleBrowser, Screenshots)
{
    const char* folderName = std::getenv ("LUMIVALE_SHOTS");

    if (folderName == nullptr)
        GTEST_SKIP() << "pictures for a person to look at: written only when LUMIVALE_SHOTS names a folder";

    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    const juce::File folder (folderName);
    folder.createDirectory();
    showStrip();

    const auto save = [&] (const juce::String& name)
    {
        juce::FileOutputStream out (folder.getChildFile (name));
        // JUCE opens an existing file for writing at its end, so without going back to 0 and
        // truncating, a second run would append to the old picture.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (product->createComponentSnapshot (product->getLocalBounds()), out);
    };

    save ("strip.png");
    chooseTile ("Pastel");
    strip->getTileScroller()->setViewPosition (0, 0);
    save ("category.png");
    chooseTile ("Veranto");

    auto* thumbnail = list->getThumbnails()[3];
    thumbnail->mouseEnter (mouseOn (thumbnail));
    save ("hover.png");
    // Closes the hover preview, which would otherwise still cover part of the next picture.
    thumbnail->timerCallback (PresetImageListButton::hoverTimerId);

    list->mouseDown (mouseOn (list, juce::ModifierKeys::leftButtonModifier));
    list->timerCallback (PresetImageList::longPressTimerId);
    // Jumps to the end of the fade, so the picture shows the stars and delete buttons fully drawn.
    list->getAnimator().cancelAllAnimations (true);
    save ("deletemode.png");
    list->setDeleteMode();
}

TEST (PresetSegmentController, OneTileIsSelectedAndOthersReport)
{
    // This test has no fixture to start JUCE for it, and the row needs the message loop below.
    juce::ScopedJuceInitialiser_GUI gui;
    struct Recorder : PresetSegmentControllerCallback
    {
        void categoryTileChosen (int index, PresetSegmentController*, juce::Button*) override  { chosen.add (index); }
        juce::Array<int> chosen;
    } recorder;

    // The pictures are at twice the shown size: 120 x 56 pixels become tiles of 60 x 28.
    juce::Image normal (juce::Image::ARGB, 120, 56, true), pressed (juce::Image::ARGB, 120, 56, true);
    PresetSegmentController row (true);
    row.setSize (400, 28);
    row.listener = &recorder;

    for (auto name : { "A", "B", "C" })
        row.addTile (normal, normal, pressed, name);

    row.buildTiles();
    EXPECT_EQ (row.getTileWidth(), 60);
    // Three tiles of 60 take 180, which leaves (400 - 180) / 2 = 110 on each side.
    EXPECT_EQ (row.getTile (0)->getParentComponent()->getBounds(), juce::Rectangle<int> (110, 0, 180, 28));   // centred
    // After the build the first tile is selected without having been reported to the listener.
    EXPECT_EQ (row.getTile (0)->getNormalImage(), pressed);
    EXPECT_EQ (PresetSegmentController::findLabel (*row.getTile (0))->findColour (juce::Label::textColourId), juce::Colours::white);

    // The selected tile does not report; another does, once, and takes the selection.
    row.getTile (0)->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    EXPECT_TRUE (recorder.chosen.isEmpty());
    row.buttonClicked (row.getTile (2));
    EXPECT_EQ (recorder.chosen, juce::Array<int> ({ 2 }));
    EXPECT_EQ (row.getTile (0)->getNormalImage(), normal);
    EXPECT_EQ (row.getTile (2)->getNormalImage(), pressed);
    EXPECT_EQ (PresetSegmentController::findLabel (*row.getTile (0))->findColour (juce::Label::textColourId), juce::Colour (72, 72, 72));

    // A disabled row ignores clicks; out of range leaves no tile selected.
    row.setEnabled (false);
    row.buttonClicked (row.getTile (1));
    row.setEnabled (true);
    // Index 3 is one past the last of the three tiles; it clears the selection instead of keeping
    // the old one.
    row.selectTile (3);
    EXPECT_EQ (row.getSelectedTile(), nullptr);
    // Still the one report from before: neither the click on the disabled row nor the selection
    // made by code reached the listener.
    EXPECT_EQ (recorder.chosen, juce::Array<int> ({ 2 }));
}

TEST (PresetImageListRules, FavouritesAndSortOrder)
{
    // A name counts only once its semicolon is there, so "a;b" gives just "a". Repeats are found
    // without regard to case and the first spelling stays, so "a;A;b;" gives "a" and "b". Blanks
    // around a name are trimmed and empty entries dropped.
    const struct { const char* stored; juce::StringArray expected; } favourites[] = {
        { "Chalk;Chalk Soft;", { "Chalk", "Chalk Soft" } },
        { "a;b", { "a" } },
        { "a;A;b;", { "a", "b" } },
        { "  x;;y; ", { "x", "y" } },
        { "", {} },
    };

    for (const auto& c : favourites)
        EXPECT_EQ (PresetImageList::parseFavourites (c.stored), c.expected) << c.stored;

    // The files start out of order: "b.pre" has to go from first to last and "A.pre" from last to
    // first. The names "A.pre" and "a.prel" differ in their extension, so a whole preset comes
    // before a layer preset of that name.
    juce::Array<juce::File> files { juce::File ("/p/b.pre"), juce::File ("/p/a.prel"), juce::File ("/p/A.pre") };
    PresetImageList::sortByFileName (files);
    EXPECT_EQ (files[0].getFileName(), "A.pre");
    EXPECT_EQ (files[1].getFileName(), "a.prel");
    EXPECT_EQ (files[2].getFileName(), "b.pre");

    // The name is cut at its last dot, so "a.b.c" keeps "a.b". A dot at the very start doesn't
    // count, as cutting ".hidden" there would leave a tile without a name.
    const struct { const char* folder; const char* tile; } names[] = {
        { "My.Styles", "My" }, { "Chalk", "Chalk" }, { ".hidden", ".hidden" }, { "a.b.c", "a.b" }, { "User Presets", "User Presets" },
    };

    for (const auto& c : names)
        EXPECT_EQ (PresetManagerCategory::getCategoryDisplayName (c.folder), c.tile) << c.folder;
}
