/*
 * Drives the photo and folder browsers of the file panels as a user with a keyboard would: text
 * goes into the file name field, then one Return or one Escape follows, and the tests look at what
 * was opened, chosen or cancelled. The first test uses a bare browser with a listener and calls
 * the Return handler by hand, so it needs no window. The other two put a browser inside a modal
 * panel, whose answer arrives by callback, so they run the message loop before they check
 * anything. Each test takes the keyboard turn first.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "WindowTestSupport.h"
#include "maincomponent/FilePanelDialog.h"
#include "maincomponent/FolderFileBrowser.h"
#include "maincomponent/ImageOpenPanel.h"
#include "maincomponent/PhotoFileBrowser.h"

namespace
{
    // Records the files a browser reports as opened. A typed path that opens reaches listeners as
    // a double click, so the other three callbacks, pure virtual in JUCE, stay empty.
    struct OpenedFiles : juce::FileBrowserListener
    {
        void selectionChanged() override {}
        void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
        void fileDoubleClicked (const juce::File& file) override  { opened.add (file); }
        void browserRootChanged (const juce::File&) override {}

        // Appends every report, so a file opened twice by one Return would give two entries and
        // fail the comparison with a list of one.
        juce::Array<juce::File> opened;
    };
}

TEST (PhotoFileBrowser, OneReturnOnATypedPathOfAPhotoOpensIt)
{
    // Declared before the GUI initialiser and so destroyed after it: the turn is held until JUCE
    // has shut down.
    const auto keyboardTurn = lumivale::test::takeKeyboardTurn();
    juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = lumivale::test::scratchFolder().getChildFile ("open panel");
    // The browser starts in one folder while most typed paths lead to its sibling, so a change of
    // root can be told from no change.
    const auto start = folder.getChildFile ("start");
    const auto photos = folder.getChildFile ("photos");
    start.createDirectory();
    photos.createDirectory();
    photos.getChildFile ("fig.jpg").replaceWithText ("not read here");
    photos.getChildFile ("notes.txt").replaceWithText ("x");
    start.getChildFile ("near.png").replaceWithText ("x");

    // An empty opened file means that nothing may be reported; root is the folder the browser must
    // show afterwards, whether or not a file opened.
    struct Case { juce::String typed; juce::File opened; juce::File root; };
    const Case cases[] = {
        { photos.getChildFile ("fig.jpg").getFullPathName(), photos.getChildFile ("fig.jpg"), photos },
        { "near.png", start.getChildFile ("near.png"), start },                  // a name in the shown folder
        { photos.getFullPathName(), {}, photos },                                // a folder is shown
        { photos.getChildFile ("missing.jpg").getFullPathName(), {}, photos },   // nothing to open yet
        { photos.getChildFile ("notes.txt").getFullPathName(), {}, photos },     // not a photo
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh browser, since a typed path changes the root. The browser keeps a
        // pointer to the filter, so the filter is declared first and outlives it.
        juce::WildcardFileFilter filter (imageFileChooserPatterns(), "*", "Photos");
        PhotoFileBrowser browser (start, &filter);
        OpenedFiles listener;
        browser.addListener (&listener);

        auto* field = browser.getFileNameField();
        ASSERT_NE (field, nullptr);
        field->setText (c.typed);
        // Calling an empty std::function throws, so a field without a Return handler must end the
        // test here.
        ASSERT_TRUE (field->onReturnKey != nullptr);
        // No message loop runs between this call and the checks: the report and the new root must
        // be in place when the handler returns.
        field->onReturnKey();

        // For notes.txt the list stays empty although the file exists, because the filter turns it
        // down, yet the root still moves from start to photos.
        if (c.opened == juce::File())
            EXPECT_TRUE (listener.opened.isEmpty()) << c.typed;
        else
            EXPECT_EQ (listener.opened, juce::Array<juce::File> ({ c.opened })) << c.typed;

        EXPECT_EQ (browser.getRoot(), c.root) << c.typed;
        // The listener is declared after the browser and is destroyed before it, so it has to be
        // taken off while both exist.
        browser.removeListener (&listener);
    }

    folder.deleteRecursively();
}

// The panels' Escape, in the file name field (which keeps the key from the
// Cancel button), in the path box at the top (whose editor would take the
// first Escape to end its editing) or anywhere else in the panel, cancels at
// once, as Cancel does.
TEST (FilePanels, OneEscapeCancelsWhereverTheKeyboardIs)
{
    const auto keyboardTurn = lumivale::test::takeKeyboardTurn();
    LUMIVALE_SKIP_WITHOUT_DISPLAY();
    juce::ScopedJuceInitialiser_GUI gui;
    const auto start = lumivale::test::scratchFolder();
    enum class Where { nameField, pathBox, panel };

    for (const auto where : { Where::nameField, Where::pathBox, Where::panel })
        for (const bool folders : { false, true })
        {
            // Names the failing combination: "0 photos" is the name field of the photo browser, "1
            // folders" the path box of the folder browser.
            SCOPED_TRACE (juce::String ((int) where) + (folders ? " folders" : " photos"));
            juce::WildcardFileFilter filter (imageFileChooserPatterns(), "*", "Photos");
            std::unique_ptr<juce::FileBrowserComponent> browser;

            if (folders)
                browser = std::make_unique<FolderFileBrowser> (start);
            else
                browser = std::make_unique<PhotoFileBrowser> (start, &filter);

            auto* field = findFileNameField (*browser);
            ASSERT_NE (field, nullptr);
            // The panel refers to the browser and its field without owning them; being declared
            // last, it is destroyed first.
            FilePanelDialog panel ("Choose", *browser, field);
            panel.centreWithDefaultSize (nullptr);
            panel.setVisible (true);

            // Starts at a value that differs from Cancel's 0, so a callback that never ran can't
            // pass for a cancel.
            int result = -1;
            // The panel lives on the stack: enterModalState is left at its default of not deleting
            // the component when it is dismissed.
            panel.enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }));
            const juce::KeyPress escape (juce::KeyPress::escapeKey);

            if (where == Where::pathBox)
            {
                auto* box = findPathBox (*browser);
                ASSERT_NE (box, nullptr);
                // The label inside the box has a text editor only while it is being edited, so
                // editing must start before the search below can find one.
                box->showEditor();
                juce::TextEditor* editor = nullptr;

                for (auto* part : box->getChildren())
                    if (auto* text = dynamic_cast<juce::Label*> (part))
                        editor = text->getCurrentTextEditor();

                ASSERT_NE (editor, nullptr);
                editor->selectAll();

                // The key goes where the keyboard is, once the display has given the window the keyboard.
                for (int i = 0; i < 250 && ! editor->hasKeyboardFocus (false); ++i)
                {
                    // Asked again in each round, as the window may not be active yet; 250 rounds
                    // of 20 ms allow about five seconds.
                    editor->grabKeyboardFocus();
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
                }

                ASSERT_TRUE (editor->hasKeyboardFocus (false));
                ASSERT_NE (panel.getPeer(), nullptr);
                // Sent through the peer, the key starts at the focused editor and climbs through
                // its parents, as a real one does. Calling the panel's keyPressed would pass the
                // editor by.
                EXPECT_TRUE (panel.getPeer()->handleKeyPress (escape));
            }
            else
            {
                EXPECT_TRUE (where == Where::nameField ? field->keyPressed (escape) : panel.keyPressed (escape));
            }

            // Modal callbacks run from a later message, not inside the key handler; the second
            // turn takes up what the first one posted.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

            EXPECT_FALSE (panel.isCurrentlyModal (false));
            EXPECT_EQ (result, 0);
        }
}

TEST (FolderPanel, OneReturnTakesATypedFolderOrTheOneShown)
{
    const auto keyboardTurn = lumivale::test::takeKeyboardTurn();
    LUMIVALE_SKIP_WITHOUT_DISPLAY();
    juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = lumivale::test::scratchFolder().getChildFile ("folder panel");
    const auto start = folder.getChildFile ("start");
    // The space in the name checks that a typed path is taken whole.
    const auto elsewhere = folder.getChildFile ("else where");
    start.getChildFile ("inner").createDirectory();
    elsewhere.createDirectory();
    start.getChildFile ("photo.jpg").replaceWithText ("x");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // An empty chosen folder means that Return must not answer and the panel stays open.
    struct Case { juce::String typed; juce::File chosen; };
    const Case cases[] = {
        { elsewhere.getFullPathName(), elsewhere },
        { "inner", start.getChildFile ("inner") },
        { "~", home },
        { "", start },                                        // nothing typed: the folder shown
        { "photo.jpg", {} },                                  // a file is no folder: the panel stays
        { elsewhere.getChildFile ("missing").getFullPathName(), {} },
    };

    for (const auto& c : cases)
    {
        // The count is needed beside the file: chosen starts out empty, and a cancel answers with
        // an empty file too, so the file alone can't tell a cancel from no answer.
        int answers = 0;
        juce::File chosen;
        chooseFolderInPanel ("Choose a Folder", start, [&] (const juce::File& f) { ++answers; chosen = f; });

        // The call returns while the panel is still open, so the panel is found as the current
        // modal component.
        auto* panel = dynamic_cast<FilePanelDialog*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (panel, nullptr);
        auto* browser = dynamic_cast<FolderFileBrowser*> (&panel->getBrowser());
        ASSERT_NE (browser, nullptr);

        auto* field = browser->getFileNameField();
        field->setText (c.typed);
        field->onReturnKey();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        if (c.chosen == juce::File())
        {
            // For photo.jpg Return gives no answer and the panel stays modal; Escape then gives
            // the one answer, an empty file.
            EXPECT_EQ (answers, 0) << c.typed;
            EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            EXPECT_EQ (answers, 1) << c.typed;
            EXPECT_EQ (chosen, juce::File()) << c.typed;
        }
        else
        {
            EXPECT_EQ (answers, 1) << c.typed;
            EXPECT_EQ (chosen, c.chosen) << c.typed;
        }

        // A panel left open would carry over into the next case.
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << c.typed;
    }

    folder.deleteRecursively();
}
