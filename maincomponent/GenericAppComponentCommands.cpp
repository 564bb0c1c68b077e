/*
 * Puts the component's commands on JUCE's command system: the same IDs are listed, described,
 * placed in menus and carried out here. A menu click or shortcut arrives in perform, which hands
 * the work to other methods of the component or to the document view. What is offered depends on
 * shared state such as hostMode, workspaceControlsEnabled and the working image, read when JUCE
 * asks. Delayed steps come in through numbered timers, each stopped before its step runs. The last
 * two methods start an update check and word an outcome for the user.
 */
#include "GenericAppComponentLayers.h"
#include "CommandIDs.h"
#include "document/GenericAppDocument.h"
#include "platform/SxUpdater.h"

// A name's position is its menu index: getMenuForIndex fills File for 0, Edit for 1, Window for 2
// and Help for 3, so the two methods must change together.
juce::StringArray GenericAppComponentLayers::getMenuBarNames()
{
    return { "File", "Edit", "Window", "Help" };
}

// Builds the menu anew on each call, so the conditions below follow the current state. The name
// argument is ignored, and an index outside 0 to 3 gives an empty menu.
juce::PopupMenu GenericAppComponentLayers::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    auto* commands = commandManager.get();
    // JUCE takes the item's text, shortcut and enabled state from the command manager, and adds
    // nothing for an ID that was not registered there.
    const auto add = [&] (int id) { menu.addCommandItem (commands, id); };

    switch (topLevelMenuIndex)
    {
        case 0:
            add (CommandIDs::getPhoto);
            add (CommandIDs::savePhoto);
            menu.addSeparator();

            if (offersProjectCommands())
            {
                add (CommandIDs::openProject);
                add (CommandIDs::saveProject);
            }

            // JUCE drops a separator that directly follows another, so a menu without the project
            // commands still shows a single line here.
            menu.addSeparator();
            add (CommandIDs::savePreset);
            menu.addSeparator();
            add (CommandIDs::preferences);
            menu.addSeparator();
            add (CommandIDs::print);
            // Linux has no application menu: quitting lives in File, as users expect.
            menu.addSeparator();
            // This ID belongs to JUCE: getAllCommands and perform below do not know it, as
            // JUCEApplication normally answers it.
            add (juce::StandardApplicationCommandIDs::quit);
            break;

        case 1:
            add (CommandIDs::undo);
            add (CommandIDs::redo);
            menu.addSeparator();

            // Leaving out the item does not withdraw the command: getAllCommands lists selectAll
            // regardless, so its shortcut does not depend on this test.
            if (supportsLayers())
                add (CommandIDs::selectAll);
            break;

        case 2:
            add (CommandIDs::zoomIn);
            add (CommandIDs::zoomOut);
            add (CommandIDs::fitInWindow);
            add (CommandIDs::actualSize);
            menu.addSeparator();
            add (CommandIDs::hidePanels);
            break;

        case 3:
            add (CommandIDs::about);
            menu.addSeparator();
            add (CommandIDs::korvaneInfo);

            if (offersStartupTips())
                add (CommandIDs::productTips);

            if (newSystem)
                add (CommandIDs::checkForUpdates);

            add (CommandIDs::korvaneProducts);
            break;

        default:
            break;
    }

    return menu;
}

// Commands this component does not list are offered to the nearest parent component that is a
// command target.
juce::ApplicationCommandTarget* GenericAppComponentLayers::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

// A new command needs an entry here, a case in getCommandInfo and a case in perform; a menu item
// is optional. newProject, for example, has no item in the menus above and is reached by its
// shortcut.
void GenericAppComponentLayers::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (auto id : {  CommandIDs::getPhoto, CommandIDs::openProject, CommandIDs::savePreset, CommandIDs::savePhoto, CommandIDs::saveProject, CommandIDs::newProject, CommandIDs::preferences, CommandIDs::print,
                         CommandIDs::undo, CommandIDs::redo, CommandIDs::cut, CommandIDs::copy, CommandIDs::paste, CommandIDs::pasteAndMatchStyle, CommandIDs::deleteItem, CommandIDs::selectAll,
                         CommandIDs::zoomIn, CommandIDs::zoomOut, CommandIDs::fitInWindow, CommandIDs::actualSize, CommandIDs::hidePanels,
                         CommandIDs::about, CommandIDs::korvaneInfo, CommandIDs::productTips, CommandIDs::korvaneProducts, CommandIDs::checkForUpdates })
        commands.add (id);
}

// JUCE asks again when it needs a command's present state, for instance while a menu is being
// filled. The answer must therefore come from the current fields and have no side effects.
void GenericAppComponentLayers::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    // JUCE's commandModifier is the Command key on macOS and Ctrl on Windows and Linux, so one set
    // of shortcuts serves all of them.
    const auto cmd = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;
    const char* const revert = "This will Apply your last change back";

    // setInfo overwrites the flags with 0, which means enabled. setActive has to follow it, or a
    // disabled state would be wiped out again.
    const auto set = [&] (const juce::String& name, const juce::String& description, bool active)
    {
        result.setInfo (name, description, "General", 0);
        result.setActive (active);
    };

    const bool enabled = workspaceControlsEnabled;
    // Any hostMode other than 0 disables Get Photo and the three project commands, whatever state
    // the workspace is in.
    const bool standalone = hostMode == 0;

    switch (commandID)
    {
        case CommandIDs::savePreset:    set ("Save Preset", "Saves your current effect into a preset", enabled);
                            result.addDefaultKeypress ('s', cmd | shift); break;
        case CommandIDs::savePhoto:
        {
            juce::String name ("Save Photo..."), description ("Saves your current photo");

            // Only the wording depends on the host; the ID, the shortcut and the call to savePhoto
            // stay the same. Mode 4 gives "Apply to Photo..." with the Lightroom text, while a
            // mode other than 2, 4 or 8 keeps "Save Photo...".
            if (hostMode == 2)      { name = "Apply to Photo..."; description = "Save your changes and go back to Host."; }
            else if (hostMode == 4) { name = "Apply to Photo..."; description = "Save your changes and go back to Lightroom."; }
            else if (hostMode == 8) { name = "Apply to Photo..."; description = "Save your changes and go back to Photos."; }

            set (name, description, enabled);
            result.addDefaultKeypress ('s', cmd);
            break;
        }
        case CommandIDs::undo:          set ("Undo", "This will revert your last change", enabled);
                            result.addDefaultKeypress ('z', cmd); break;
        case CommandIDs::redo:          set ("Redo", revert, enabled);
                            result.addDefaultKeypress ('z', cmd | shift); break;
        case CommandIDs::cut:           set ("Cut", revert, enabled); result.addDefaultKeypress ('x', cmd); break;
        case CommandIDs::copy:          set ("Copy", revert, enabled); result.addDefaultKeypress ('c', cmd); break;
        case CommandIDs::paste:         set ("Paste", revert, enabled); result.addDefaultKeypress ('v', cmd); break;
        case CommandIDs::pasteAndMatchStyle: set ("Past and Match Style", revert, enabled);
                            result.addDefaultKeypress ('v', cmd | alt | shift); break;
        case CommandIDs::deleteItem:    set ("Delete", revert, enabled); break;
        case CommandIDs::selectAll:     set ("Select All", "Selects All", enabled); result.addDefaultKeypress ('a', cmd); break;
        case CommandIDs::preferences:   set ("Preferences", "Preferences", true); break;
        // With no working image yet, a standalone run can get a photo although the workspace
        // controls are disabled. Once an image exists, the controls must be enabled as well.
        case CommandIDs::getPhoto:      set ("Get Photo...", "Saves your current effect into a preset",
                                 standalone && (enabled || getWorkingImage() == nullptr));
                            result.addDefaultKeypress ('o', cmd); break;
        case CommandIDs::print:         set ("Print", "Print", enabled); result.addDefaultKeypress ('p', cmd); break;
        case CommandIDs::zoomIn:        set ("Zoom In", revert, enabled); result.addDefaultKeypress ('=', cmd); break;
        case CommandIDs::zoomOut:       set ("Zoom Out", revert, enabled); result.addDefaultKeypress ('-', cmd); break;
        case CommandIDs::fitInWindow:   set ("Fit In Window", revert, enabled); result.addDefaultKeypress ('0', cmd); break;
        case CommandIDs::actualSize:    set ("Actual Size", revert, enabled); result.addDefaultKeypress ('1', cmd); break;
        case CommandIDs::hidePanels:    set ("Hide Panels", revert, true); result.addDefaultKeypress (juce::KeyPress::tabKey, 0); break;
        case CommandIDs::korvaneInfo:   set ("Korvane Info", {}, true); break;
        case CommandIDs::korvaneProducts: set ("Korvane Products", {}, true); break;
        case CommandIDs::productTips:   set ("Product Tips", {}, enabled); break;
        case CommandIDs::checkForUpdates: set ("Check for Updates", {}, true); break;
        case CommandIDs::about:         set ("About " + getProductName(), {}, true);
                            result.addDefaultKeypress (juce::KeyPress::F1Key, 0); break;
        case CommandIDs::openProject:   set ("Open Project", "Opens a Project File", standalone); break;
        case CommandIDs::saveProject:   set ("Save Project", "Saves your current effect into a project", standalone && enabled); break;
        case CommandIDs::newProject:    set ("New Project", "Start a new workspace", standalone);
                            result.addDefaultKeypress ('n', cmd); break;
        default: break;
    }
}

// The result tells JUCE that the command was taken, not that its work succeeded. The active state
// is not tested again here, because JUCE does not invoke a command reported as inactive; code that
// calls these methods directly, as handleControl does with undo, gets no such check.
bool GenericAppComponentLayers::perform (const InvocationInfo& info)
{
    auto* view = getDocumentView();

    switch (info.commandID)
    {
        case CommandIDs::savePreset:        showSavePresetDialog(); return true;
        case CommandIDs::savePhoto:         savePhoto(); return true;
        case CommandIDs::undo:              undo(); return true;
        case CommandIDs::redo:              redo(); return true;
        case CommandIDs::cut:
        case CommandIDs::copy:
        case CommandIDs::paste:
        case CommandIDs::pasteAndMatchStyle:
        case CommandIDs::deleteItem:        return true;
        case CommandIDs::selectAll:         selectAll(); return true;
        case CommandIDs::preferences:       showPreferences(); return true;
        case CommandIDs::getPhoto:          getPhoto(); return true;
        case CommandIDs::print:             printPhoto(); return true;
        // Without a document view the four zoom commands do nothing, yet still count as handled.
        case CommandIDs::zoomIn:            if (view != nullptr) view->zoomIn(); return true;
        case CommandIDs::zoomOut:           if (view != nullptr) view->zoomOut(); return true;
        case CommandIDs::fitInWindow:       if (view != nullptr) view->fitToView (false); return true;
        case CommandIDs::actualSize:        if (view != nullptr) view->zoomToActualSize(); return true;
        case CommandIDs::hidePanels:        togglePanels(); return true;
        case CommandIDs::korvaneInfo:       showProductInfoPage(); return true;
        case CommandIDs::korvaneProducts:   showProductsPage(); return true;
        case CommandIDs::productTips:       showStartupTipsOnRequest(); return true;
        case CommandIDs::checkForUpdates:   checkForUpdates(); return true;
        case CommandIDs::about:             showAboutBox(); return true;
        case CommandIDs::openProject:       openProject(); return true;
        case CommandIDs::saveProject:       saveProject (false); return true;
        case CommandIDs::newProject:        newProject (true); return true;
        default:                            return false;
    }
}

//==============================================================================
void GenericAppComponentLayers::timerCallback (int timerID)
{
    // Every id is a one-shot step.
    stopTimer (timerID);

    // Ids 1000, 1100 and 1101 return at once, so such a step may start its own timer again. The
    // others go on to runDeferredStep, which stops the id a second time; 303 has no case there and
    // just passes through.
    switch (timerID)
    {
        case 1000:  runPostInitialisation(); return;
        case 1100:  savePhoto(); return;
        case 1101:  saveProject (false); return;
        case 303:   writeProjectSaveTarget(); break;
        default:    break;
    }

    runDeferredStep (timerID);
}

void GenericAppComponentLayers::runDeferredStep (int timerID)
{
    switch (timerID)
    {
        case 100:
        // Both ids end a column slide; 100 passes true and 101 passes false.
        case 101:   finishColumnSlide (timerID == 100); break;
        case 300:   applyChosenPreset(); break;
        case 304:   loadPhotosSettings(); break;
        case 500:   rebuildStyleBrowser(); break;
        case 512:   showSavePresetDialog(); break;
        case 513:   showSaveLayersPresetDialog(); break;
        // Started by closePreferences with the same 300 ms as the panel's slide, so the panel is
        // deleted about when it has moved out.
        case 601:   finishClosingPreferences(); break;
        // Started by startHostExchange, 325 ms after it has accepted the run.
        case 8300:  loadHostImage(); break;
        case 9000:  focusDocumentView(); break;
        default:    break;
    }

    // This stop comes after the step, so a step run from here cannot repeat itself by starting its
    // own id: that timer would be cancelled at once. It may start a different id.
    stopTimer (timerID);
}

void GenericAppComponentLayers::finishClosingPreferences()
{
    // The field is cleared before the panel leaves its modal state and is deleted, so code called
    // on the way, such as handleControl, finds no panel instead of a dying one.
    auto* panel = preferencesPanel;
    preferencesPanel = nullptr;

    if (panel == nullptr)
        return;

    exitModalPanel (panel);
    // A JUCE component does not delete its children when it is destroyed, so they are deleted
    // first.
    panel->deleteAllChildren();
    delete panel;
}

void GenericAppComponentLayers::checkForUpdates()
{
    SxUpdater::getSharedUpdater().checkForUpdates();
}

// Turns an outcome into an alert; an outcome other than the three tested here shows nothing. The
// detail is set inside a sentence, so it should be a phrase without a full stop: "no reply"
// becomes "The check for a newer version failed: no reply. Try again later."
void GenericAppComponentLayers::showUpdateCheckOutcome (SxUpdater::Outcome outcome, const juce::String& detail)
{
    const auto version = SxUpdater::getSharedUpdater().getCurrentVersion();

    if (outcome == SxUpdater::Outcome::upToDate)
        showFileAlert ("UpdateCheckAlert", "No Update Available",
                       getProductName() + " " + version + " is the newest version.");
    else if (outcome == SxUpdater::Outcome::unreachable)
        showFileAlert ("UpdateCheckAlert", "Cannot Check for Updates",
                       "The check for a newer version failed: " + detail + ". Make sure this computer is connected to "
                       "the internet, then choose Check for Updates again.");
    else if (outcome == SxUpdater::Outcome::unreadable)
        showFileAlert ("UpdateCheckAlert", "Cannot Check for Updates",
                       "The check for a newer version failed: " + detail + ". Try again later.");
}
