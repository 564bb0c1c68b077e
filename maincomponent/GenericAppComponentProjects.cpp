/*
 * Opens and saves project files for the main component. An open goes from the file panel to
 * readProject, which settles unsaved work first, and on to loadProject, which replaces the photo,
 * the layer stack and the color history. A save writes straight to the path in the ImagePath
 * setting when that names a project, and otherwise asks for a target; both ways end in
 * writeProjectBehindOverlay. The user settings carry state between the steps: freshProject tells
 * whether there is work to lose, and NeedsToLoadImagePath holds a file that waits for a save.
 */
#include "GenericAppComponentLayers.h"
#include "ProjectFile.h"
#include "SaveProjectActivityWindow.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "platform/SxUserDefaults.h"

namespace
{
    // With the extension "abc", "/p/one.abc" passes, while "one.abc", an empty path and
    // "/p/one.ABC" fail, as the comparison is case-sensitive. The absolute test comes first
    // because juce::File expects a full path.
    bool isProjectPath (const juce::String& path, const juce::String& extension)
    {
        return juce::File::isAbsolutePath (path) && juce::File (path).getFileExtension() == "." + extension;
    }
}

void GenericAppComponentLayers::openProject()
{
    const auto last = SxUserDefaults::getString ("LastDirectory");
    const auto folder = juce::File::isAbsolutePath (last) ? juce::File (last)
                                                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // The chooser is a member because it has to outlive this method: launchAsync returns at once,
    // and destroying the chooser would take its panel away.
    projectChooser = std::make_unique<juce::FileChooser> ("Open Project", folder, "*." + getProjectExtension());
    juce::Component::SafePointer<GenericAppComponentLayers> self (this);

    projectChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                 [self] (const juce::FileChooser& chooser)
                                 {
                                     const auto file = chooser.getResult();

                                     // A dismissed panel gives an empty File. The component may
                                     // also have been deleted while the panel was open, hence the
                                     // SafePointer.
                                     if (self == nullptr || file == juce::File())
                                         return;

                                     SxUserDefaults::setString ("LastDirectory", file.getParentDirectory().getFullPathName());
                                     SxUserDefaults::synchronize();
                                     self->readProject (file);
                                 });
}

// Loads at once when there is nothing to lose; missing settings or an unset freshProject count as
// such. Otherwise it returns with the question open, and the answer decides later.
void GenericAppComponentLayers::readProject (const juce::File& file)
{
    auto* userSettings = getUserSettings();

    if (userSettings == nullptr || userSettings->getBoolValue ("freshProject", true))
    {
        loadProject (file);
        return;
    }

    juce::Component::SafePointer<GenericAppComponentLayers> self (this);

    juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, "Save Image?",
                                           "You have unsaved changes. Would you like to save?", "Yes", "No", "Cancel", this,
                                           juce::ModalCallbackFunction::create ([self, file] (int result)
    {
        // JUCE answers 1 for Yes, 2 for No and 0 for Cancel or a box that was dismissed.
        if (self == nullptr || result == 0)
            return;

        if (result == 2)
        {
            self->loadProject (file);
            return;
        }

        auto* settings = self->getUserSettings();

        if (! isProjectPath (settings->getValue ("ImagePath"), self->getProjectExtension()))
        {
            // The project opens once the work is saved.
            settings->setValue ("NeedsToLoadImagePath", file.getFullPathName());
            // This save goes through an asynchronous panel and is not finished on return, so the
            // file to open is kept in the settings and openWaitingFile picks it up after the
            // write.
            self->saveProject (true);
            return;
        }

        // A save that failed keeps the work here rather than dropping it for the project.
        const auto before = settings->getBoolValue ("freshProject", true);
        self->saveProject (false);

        // saveProject returns nothing, so its success is read from the flag: markWorkSaved turns
        // freshProject from false to true only after a good write.
        if (settings->getBoolValue ("freshProject", true) && ! before)
            self->loadProject (file);
    }));
}

// Everything that can be refused is tried before the first change: an unreadable file or a failed
// working copy ends in an alert with the current project still in place.
void GenericAppComponentLayers::loadProject (const juce::File& file)
{
    // Read and checked whole before anything of the current work is given up.
    auto contents = ProjectFile::read (file);

    if (! contents.isValid())
    {
        showFileAlert ("ProjectOpenAlert", "Cannot Open Project",
                       "\"" + file.getFileName() + "\" could not be opened: " + contents.error + ".");
        return;
    }

    auto* userSettings = getUserSettings();
    auto fitted = makeWorkingImage (*contents.photo);

    if (fitted == nullptr)
    {
        showFileAlert ("ProjectOpenAlert", "Cannot Open Project",
                       "\"" + file.getFileName() + "\" could not be opened: there is not enough memory for its working copy.");
        return;
    }

    // The running render reads the stack and the images about to go.
    stopPreviewRender();
    clearCropState();

    if (userSettings != nullptr)
    {
        // From here on saveProject writes to this file without asking for a name.
        userSettings->setValue ("ImagePath", file.getFullPathName());
        userSettings->saveIfNeeded();
    }

    // The working copy was made from this photo above, so the move must stay after
    // makeWorkingImage.
    sourcePhoto = std::move (contents.photo);

    if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
        window->setName (file.getFileName());

    sourcePhoto->writeSwapFile (swapFileName);
    onProjectOpened();
    installWorkingImage (std::move (fitted));
    undoHistory.reset();

    if (! firstWorkspaceDone)
    {
        resumeWorkspace();
        firstWorkspaceDone = true;
    }

    setCurrentTool (nullptr);

    auto& dictionary = contents.dictionary;
    // The photo is already decoded, and its entry must go before the size test. A project that
    // holds just a photo then counts as empty and stops here, without reading layers or adding an
    // undo state.
    dictionary.removeValue (juce::String (ProjectFile::photoKey) + "_data");

    if (dictionary.getAllProperties().size() == 0)
        return;

    layerManager->readLayerStack (dictionary, this, {});
    rebuildLayerPanel();

    if (auto* selected = layerManager->getSelectedLayer())
        showLayerControls (selected);

    readColorHistory (dictionary);

    // Reading a project leaves the unsaved-changes count where it was.
    const auto fresh = userSettings != nullptr ? userSettings->getValue ("freshProject") : juce::String();
    // Both values are read before addUndoState and put back after it, so whatever it writes to
    // them does not last.
    const auto undoCount = userSettings != nullptr ? userSettings->getValue ("freshProjectUndoCount") : juce::String();
    addUndoState();

    if (userSettings != nullptr)
    {
        userSettings->setValue ("freshProject", fresh);
        userSettings->setValue ("freshProjectUndoCount", undoCount);
    }

    renderAll();
}

//==============================================================================
void GenericAppComponentLayers::saveProject (bool openWaitingFileAfterwards)
{
    auto* userSettings = getUserSettings();

    if (userSettings == nullptr || sourcePhoto == nullptr)
        return;

    const auto imagePath = userSettings->getValue ("ImagePath");

    if (isProjectPath (imagePath, getProjectExtension()))
    {
        if (writeProjectBehindOverlay (juce::File (imagePath)))
            markWorkSaved();

        return;
    }

    // savePhoto uses the same setting, so a picture saved earlier also decides where this panel
    // starts.
    const auto last = userSettings->getValue ("LastDirectoryForSave");
    const auto folder = juce::File::isAbsolutePath (last) ? juce::File (last)
                                                          : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    projectChooser = std::make_unique<juce::FileChooser> ("Save Project", folder.getChildFile ("Project." + getProjectExtension()),
                                                          "*." + getProjectExtension());
    juce::Component::SafePointer<GenericAppComponentLayers> self (this);

    projectChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                     | juce::FileBrowserComponent::warnAboutOverwriting,
                                 [self, openWaitingFileAfterwards] (const juce::FileChooser& chooser)
    {
        auto target = chooser.getResult();

        // A cancelled panel saves nothing, so the work stays unsaved and the
        // file waiting to open does not replace it.
        if (self == nullptr || target == juce::File())
            return;

        // A typed "Holiday" gets the project extension, while "Holiday.v2" already has one and
        // stays as typed.
        if (target.getFileExtension().isEmpty())
            target = target.withFileExtension (self->getProjectExtension());

        self->projectSaveTarget = target;

        // The write begins after this callback has returned. It reads the target from the member
        // when it fires, not from a copy taken here.
        self->projectSaveLater.callAfter (75, [self, openWaitingFileAfterwards]
        {
            // After a failed write the alert is already up; the work stays marked unsaved and the
            // waiting file stays unopened.
            if (self == nullptr || ! self->writeProjectBehindOverlay (self->projectSaveTarget))
                return;

            self->markWorkSaved();

            if (openWaitingFileAfterwards)
                self->openWaitingFile();
        });
    });
}

// Call this only after a successful write: readProject takes the flag set here as proof that the
// current work may be replaced.
void GenericAppComponentLayers::markWorkSaved()
{
    if (auto* userSettings = getUserSettings())
    {
        userSettings->setValue ("freshProjectUndoCount", juce::String());
        userSettings->setValue ("freshProject", true);
        userSettings->saveIfNeeded();
    }
}

void GenericAppComponentLayers::openWaitingFile()
{
    auto* userSettings = getUserSettings();
    const auto path = userSettings != nullptr ? userSettings->getValue ("NeedsToLoadImagePath") : juce::String();

    // The path was stored before the save, so the file may have gone in the meantime.
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
        return;

    // The work has just been marked saved, so readProject loads a project without asking again.
    if (path.endsWith ("." + getProjectExtension()))
        readProject (juce::File (path));
    else
        openPhoto (juce::File (path));
}

bool GenericAppComponentLayers::writeProjectBehindOverlay (const juce::File& file)
{
    juce::String problem;

    {
        // The inner block destroys the window before an alert can appear. The problem is copied
        // out first, because it is asked from the window.
        SaveProjectActivityWindow window (this, file);
        window.launch (juce::Thread::Priority::normal);
        problem = window.getProblem();
    }

    if (problem.isEmpty())
        return true;

    showFileAlert ("ProjectSaveAlert", "Could Not Save Project",
                   "\"" + file.getFileName() + "\" was not saved: " + problem + ". A file of that name was left as it was.");
    return false;
}

// Gives back a reason worded to stand in the middle of the sentence that writeProjectBehindOverlay
// builds, so it has no capital and no final stop. The stack and the color history go into one
// dictionary, which is moved into the writer together with the source photo.
juce::String GenericAppComponentLayers::writeProjectFile (const juce::File& file)
{
    if (sourcePhoto == nullptr || layerManager == nullptr)
        return "there is no photo open";

    SxPropertySet dictionary;
    layerManager->writeLayerStack (dictionary, {});
    writeColorHistory (dictionary);
    return ProjectFile::write (file, std::move (dictionary), *sourcePhoto);
}
