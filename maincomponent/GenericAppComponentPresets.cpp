/*
 * Carries out the workspace's preset commands: applying a preset file to the layer stack, saving
 * the stack as one, and choosing or randomizing effects. Loading stores the file in
 * chosenPresetFile and applies it from a timer, so the message loop runs in between. Saving goes
 * from the naming dialog through nameEntered, perhaps a question about replacing, then savePreset,
 * writePresetFile and presetWritten. Applying and writing both hold the layer manager's stack
 * lock, which keeps a running render apart from them. The workspace's own methods at the end
 * mostly forward here.
 */
#include "GenericAppComponentPresets.h"
#include "GenericAppComponentLayers.h"
#include "foundation/ScriptTrace.h"
#include "foundation/StrokeRandom.h"
#include "document/GenericAppDocument.h"
#include "document/SxTool.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "presets/PresetImageList.h"
#include "presets/PresetNames.h"
#include "presets/PresetStack.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxNamingDialog.h"
#include "ui/ThreadedActivityWindow.h"

// Static, so it can be set without an instance, as the Photos hand-over does. A second choice made
// before the apply timer fires overwrites the first, and just the last one is applied.
juce::File GenericAppComponentPresets::chosenPresetFile;

namespace
{
    // The writer's worker: the message thread waits in the overlay's modal
    // loop. A quit meanwhile lets it finish the preset it writes.
    class PresetWriterWindow : public ThreadedActivityWindow
    {
    public:
        PresetWriterWindow (const juce::String& status, std::function<void()> jobToRun)
            : ThreadedActivityWindow (status, WhenLeft::finishTheJob), job (std::move (jobToRun)) {}

        void run() override   { job(); }

    private:
        std::function<void()> job;
    };

    // Index 0 is the base picture, which installWorkingImage appends first. With three layers, 1
    // and 2 release their controls; a stack of one or none is left alone.
    void releaseControlsAboveBase (LayerManager& manager)
    {
        const auto layers = manager.getLayers();

        for (int i = 1; i < layers.size(); ++i)
            layers[i]->releaseControls();
    }
}

GenericAppComponentPresets::GenericAppComponentPresets (GenericAppComponentLayers& ownerToUse)
    : owner (ownerToUse)
{
    // With a callback the box returns at once, so the answer arrives after nameEntered has
    // returned. Whatever the answer needs must therefore be captured by value.
    askToReplace = [] (const juce::String& title, const juce::String& message, std::function<void (bool)> answer)
    {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, "OK", "Cancel", nullptr,
                                            juce::ModalCallbackFunction::create ([answer] (int result)
                                            {
                                                // Looked up when the box closes, since the component
                                                // may have gone while it was open.
                                                if (auto* app = getAppComponent())
                                                    app->dialogWindowClosed();

                                                answer (result != 0);
                                            }));
    };

    // Must not return before the job has ended: savePreset lets the job write into its local
    // variables.
    runOnWorker = [] (const juce::String& status, std::function<void()> job)
    {
        PresetWriterWindow window (status, std::move (job));
        window.launch();
    };
}

GenericAppComponentPresets::~GenericAppComponentPresets()
{
    // Stopped while the object is still whole, so that no step can run on one partly destroyed. An
    // id newly passed to startTimer belongs in this list too.
    for (int id : { applyPresetTimerId, rebuildBrowserTimerId, reopenPresetDialogTimerId, reopenLayersPresetDialogTimerId,
                    presetThumbnailsTimerId })
        stopTimer (id);
}

//==============================================================================
void GenericAppComponentPresets::presetChosen (const juce::File& presetFile)
{
    // The workspace forwards this back to loadPresetFile below, so a choice in the browser and a
    // call from elsewhere take the same path.
    owner.loadPresetFile (presetFile);
}

void GenericAppComponentPresets::presetsChanged (const juce::File&)
{
    // Starting an id that is already running restarts it, so a burst of changes ends in a single
    // step.
    startTimer (presetThumbnailsTimerId, 1000);
}

void GenericAppComponentPresets::previewsInvalidated()
{
    startTimer (presetThumbnailsTimerId, 500);
}

void GenericAppComponentPresets::randomizeRequested()
{
    if (auto* manager = owner.getLayerManager())
    {
        Layer* layer = nullptr;

        // With layer support the target must be unambiguous: none or two selected layers give no
        // target, and no settings change. Without it the first effect layer is taken.
        if (owner.supportsLayers())
        {
            const auto selected = manager->getSelectedLayers();
            layer = selected.size() == 1 ? selected.getFirst() : nullptr;
        }
        else
        {
            layer = manager->getFirstEffectLayer();
        }

        if (layer != nullptr)
        {
            layer->randomizeSettings();
            manager->invalidateFrom (layer, true);
        }
    }

    owner.addUndoState();
}

void GenericAppComponentPresets::categoryChosen (int index)
{
    // The index counts effects within the current category, not categories: selectEffect gets the
    // same kind of number from randomizeEffect and chooseCategory.
    owner.selectEffect (index, true);
    owner.addUndoState();
    startTimer (presetThumbnailsTimerId, 2000);
}

std::vector<juce::Image> GenericAppComponentPresets::getCategoryImages()
{
    std::vector<juce::Image> images;

    for (auto* category : owner.getCategories())
        images.push_back (category->icon);

    return images;
}

// Walks the same list in the same order as getCategoryImages, so entry 2 of both belongs to one
// category. A filter added to one must be added to the other.
std::vector<juce::String> GenericAppComponentPresets::getCategoryNames()
{
    std::vector<juce::String> names;

    for (auto* category : owner.getCategories())
        names.push_back (category->name);

    return names;
}

void GenericAppComponentPresets::chooseCategoryByName (const juce::String& name, int effectIndex, bool invalidate)
{
    owner.chooseCategoryByName (name, effectIndex, invalidate);
}

void GenericAppComponentPresets::chooseCategory (int index, int effectIndex, bool invalidate)
{
    owner.chooseCategory (index, effectIndex, invalidate);
}

//==============================================================================
void GenericAppComponentPresets::randomizeEffect()
{
    auto* category = owner.getCurrentCategory();
    auto* manager = owner.getLayerManager();

    // An empty category has to stop here: a count of 0 would make the index below -1.
    if (category == nullptr || category->prototypes.isEmpty() || manager == nullptr)
        return;

    // From the settings generator, so a seeded run picks the same effect.
    const int count = category->prototypes.size();
    // With 8 effects a draw of 0.5 gives index 4. The limit matters for a draw of 1.0, which would
    // give 8, one past the end. Nothing is invalidated yet, as the settings are still to be
    // randomized and renderAll follows.
    owner.selectEffect (juce::jmin ((int) (nextSystemRandom() * (float) count), count - 1), false);
    manager->randomizeAllLayers();
    manager->markAllLayersDirty();
    owner.renderAll();
    owner.addUndoState();
    startTimer (presetThumbnailsTimerId, 2000);
}

void GenericAppComponentPresets::loadPresetFile (const juce::File& presetFile)
{
    // Stored before the check for a picture, so the choice is remembered even when there is
    // nothing to apply it to.
    chosenPresetFile = presetFile;

    if (owner.getWorkingImage() == nullptr)
        return;

    owner.showActivityOverlay ("Loading Preset", true, true);
    // The delay gives the overlay a chance to appear before applying the preset occupies the
    // message thread.
    startTimer (applyPresetTimerId, 100);
}

void GenericAppComponentPresets::applyChosenPreset()
{
    // This can return early or leave the stack unchanged, and then no render starts that would
    // take down the overlay loadPresetFile put up.
    applyPresetToStack();

    // A render that started takes the overlay over and removes it when done.
    if (! owner.isRenderInProgress())
        owner.removeActivityOverlay();
}

void GenericAppComponentPresets::applyPresetToStack()
{
    auto* manager = owner.getLayerManager();

    if (manager == nullptr || owner.getWorkingImage() == nullptr)
        return;

    // The kind is read from the chosen file. A whole preset ends the tool in use, a layer preset
    // leaves it active.
    const bool layersOnly = PresetFile::isLayerPreset (chosenPresetFile);
    // Declared outside the block because the lock ends with it: the result is acted on, and the
    // new render started, after the lock is released.
    PresetStack::ApplyResult result;

    {
        // A render under way finishes (or stops) before the stack it reads changes.
        auto stackLock = manager->lockForStackChange();

        if (! layersOnly)
            owner.setCurrentTool (nullptr);

        // Must come before applyPreset, which may remove the layers these controls point at.
        releaseControlsAboveBase (*manager);
        result = PresetStack::applyPreset (*manager, chosenPresetFile, &owner);
    }

    // The controls went above: a file that changed nothing gets them back too.
    owner.rebuildLayerPanel();

    // A selected base picture is passed over, told here by its type and not by its position.
    if (auto* selected = manager->getSelectedLayer(); selected != nullptr && dynamic_cast<StaticImageLayer*> (selected) == nullptr)
        owner.showLayerControls (selected);

    // Only an applied preset adds an undo state, so a refused one leaves no empty step in the
    // history.
    if (result == PresetStack::ApplyResult::applied)
    {
        owner.addUndoState();
        owner.renderAll();
    }
    else if (result == PresetStack::ApplyResult::tooManyLayers)
    {
        showAlert ("ExceededLayers", "Too Many Layers", "Cannot add this as it will exceed the maximum number of layers.");
    }
}

//==============================================================================
void GenericAppComponentPresets::showSavePresetDialog()
{
    // Remembered so that nameEntered can turn away a name from any dialog but the latest.
    currentNamingDialog = new SxNamingDialog ("PresetSaveDialog", this, "Save Preset");
}

void GenericAppComponentPresets::showSaveLayersPresetDialog()
{
    // The dialog's name carries the kind of preset: nameEntered compares it with this same string,
    // so the two must change together.
    currentNamingDialog = new SxNamingDialog ("PresetLayersSaveDialog", this, "Save selected Layer(s) as Preset");
}

void GenericAppComponentPresets::namingDialogTakesKeys (SxNamingDialog*)
{
    traceForScripts ("naming dialog takes keys");
}

void GenericAppComponentPresets::showAlert (const juce::String& name, const juce::String& title, const juce::String& message)
{
    // The alert adds itself to the workspace and deletes itself when closed.
    new SxAlertComponent (name, title, message, this);
}

void GenericAppComponentPresets::nameEntered (const juce::String& text, SxNamingDialog* dialog)
{
    // An empty name is ignored without an alert, as is one from a dialog that is no longer
    // current.
    if (dialog == nullptr || dialog != currentNamingDialog.getComponent() || text.isEmpty())
        return;

    const bool layersOnly = dialog->getName() == "PresetLayersSaveDialog";
    auto* strip = owner.getPresetManager();
    const juce::File folder (strip != nullptr ? strip->getEffectPresetFolder() : juce::String());

    // Checked before getPresetFileFor builds a path from the text, since a slash would otherwise
    // act as a folder separator.
    if (! isSafePresetName (text))
    {
        showAlert ("PresetNameAlert", "Preset Not Saved",
                   "A preset name cannot begin with a dot or hold a slash or a control character.");
        return;
    }

    if (strip == nullptr || folder == juce::File())
    {
        showAlert ("PresetNotSavedAlert", "Preset Not Saved", "There is no preset folder to save the preset into.");
        return;
    }

    // A name is taken when either kind of preset has it. Saving layers as "Sky" asks first even if
    // "Sky" exists only as a whole preset, because the writer removes the other kind.
    auto existing = getPresetFileFor (folder, text, PresetFile::wholePresetExtension);

    if (! existing.existsAsFile())
        existing = getPresetFileFor (folder, text, PresetFile::layerPresetExtension);

    if (! existing.existsAsFile())
    {
        savePreset (text, layersOnly);
        return;
    }

    if (auto* view = owner.getDocumentView())
        view->setMouseCursor (juce::MouseCursor::NormalCursor);

    // The answer may come after the main component (and these operations with it) went.
    juce::Component::SafePointer<juce::Component> alive (&owner);

    // The text and the kind travel by value, as the dialog they came from may be gone when the
    // answer comes.
    askToReplace ("Replace Preset?", "You already have a preset named \"" + text + "\". Would you like to replace it?",
                  [this, alive, text, layersOnly] (bool replace)
                  {
                      // Has to stay first: the lines after it use members of this object, which
                      // goes with the main component.
                      if (alive == nullptr)
                          return;

                      // Brings back the tool's cursor in place of the normal one set for the
                      // question.
                      if (auto* tool = owner.getCurrentTool())
                          tool->updateCursor();

                      // A refusal opens the same kind of dialog again, but from a timer, once this
                      // callback has returned and the box is out of the way.
                      if (replace)
                          savePreset (text, layersOnly);
                      else
                          startTimer (layersOnly ? reopenLayersPresetDialogTimerId : reopenPresetDialogTimerId, 400);
                  });
}

void GenericAppComponentPresets::savePreset (const juce::String& name, bool layersOnly)
{
    // Looked up again and not passed in, because this may run long after nameEntered, when the
    // question has been answered.
    auto* strip = owner.getPresetManager();
    const auto folder = juce::File (strip != nullptr ? strip->getEffectPresetFolder() : juce::String());
    const auto file = getPresetFileFor (folder, name, layersOnly ? PresetFile::layerPresetExtension : PresetFile::wholePresetExtension);
    juce::String problem, whyNotDrawn;

    // The job fills problem and whyNotDrawn by reference, which holds only because runOnWorker
    // waits for it. Without layer support the file is written directly on the calling thread.
    if (owner.supportsLayers())
        runOnWorker ("Saving Preset...", [this, &problem, &whyNotDrawn, name, layersOnly]
                     { problem = writePresetFile (name, layersOnly, &whyNotDrawn); });
    else
        problem = writePresetFile (name, layersOnly, &whyNotDrawn);

    // Back on the message thread once the worker has ended.
    presetWritten (file, problem, whyNotDrawn);
}

// Returns an empty text on success, otherwise a full sentence that presetWritten shows as it
// stands. A preset that was saved without its picture counts as success and is reported through
// whyNotDrawn.
juce::String GenericAppComponentPresets::writePresetFile (const juce::String& name, bool layersOnly, juce::String* whyNotDrawn)
{
    auto* strip = owner.getPresetManager();
    auto* manager = owner.getLayerManager();

    if (strip == nullptr || manager == nullptr)
        return "There is no picture to save as a preset.";

    const juce::File folder (strip->getEffectPresetFolder());
    const auto file = getPresetFileFor (folder, name, layersOnly ? PresetFile::layerPresetExtension : PresetFile::wholePresetExtension);

    // Tested before the folder is created, so a refused name leaves no new folder behind.
    if (folder == juce::File() || file == juce::File())
        return "The preset name cannot be a file name.";

    // createDirectory returns a juce::Result, for which "!" means failure. It is called only when
    // the folder is not there yet, and makes missing parent folders too.
    if (! folder.isDirectory() && ! folder.createDirectory())
        return "The folder " + folder.getFullPathName() + " cannot be created.";

    // One composition at a time: a render under way ends before this one starts.
    auto stackLock = manager->lockForStackChange();
    // The writer replaces the file only once complete, then removes the other kind and the old ".jpg".
    return PresetStack::writePreset (*manager, file, layersOnly, whyNotDrawn);
}

void GenericAppComponentPresets::presetWritten (const juce::File& file, const juce::String& problem,
                                                const juce::String& whyNotDrawn)
{
    if (problem.isNotEmpty())
    {
        showAlert ("PresetNotSavedAlert", "Preset Not Saved", problem);
        return;
    }

    // No return here: the preset file exists, so the browser must still be refreshed.
    if (whyNotDrawn.isNotEmpty())
        showAlert ("PresetNotDrawnAlert", "Preset Saved Without a Picture",
                   "The preset \"" + file.getFileNameWithoutExtension() + "\" was saved, but its picture could not be drawn: "
                       + whyNotDrawn + ". It shows no picture in the style browser.");

    // The rebuild comes 400 ms later, after the loop below has dropped the outdated previews.
    startTimer (rebuildBrowserTimerId, 400);

    if (auto* strip = owner.getPresetManager())
    {
        if (auto* list = strip->getImageList())
        {
            // Entries are matched by reading their name as a file path. One left behind would
            // still hold the picture of the preset that was just replaced.
            auto& cache = list->renderedPreviews;

            // Runs from the end because remove moves later entries down: with four entries i goes
            // 3, 2, 1, 0, and none is skipped even if several match.
            for (int i = cache.size(); --i >= 0;)
                if (juce::File (cache[i]->name) == file)
                    cache.remove (i);
        }
    }

    startTimer (presetThumbnailsTimerId, 2000);
}

//==============================================================================
void GenericAppComponentPresets::timerCallback (int timerId)
{
    // JUCE timers repeat until stopped. Stopping before the step makes it run once and leaves the
    // step free to start the same id again.
    stopTimer (timerId);
    runStep (timerId);
}

void GenericAppComponentPresets::runStep (int timerId)
{
    // Cancels a timer still pending when a step is run directly, so that it is not done a second
    // time.
    stopTimer (timerId);

    switch (timerId)
    {
        case applyPresetTimerId:
            applyChosenPreset();
            break;

        case rebuildBrowserTimerId:
            owner.rebuildStyleBrowser();
            break;

        case reopenPresetDialogTimerId:       showSavePresetDialog(); break;
        case reopenLayersPresetDialogTimerId: showSaveLayersPresetDialog(); break;

        // This product renders no preset previews.
        case presetThumbnailsTimerId:
        default:
            break;
    }
}

//==============================================================================
GenericAppComponentPresets& GenericAppComponentLayers::getPresetOperations()
{
    // Made on first use. The object keeps a reference to this workspace, so a copy of the shared
    // pointer must not be used after the workspace has gone.
    if (presetOperations == nullptr)
        presetOperations = std::make_shared<GenericAppComponentPresets> (*this);

    return *presetOperations;
}

PresetManager* GenericAppComponentLayers::getPresetManager() const
{
    // Gives null when there is no style browser or it is of another type, so callers have to check
    // the result.
    return dynamic_cast<PresetManager*> (styleBrowser);
}

void GenericAppComponentLayers::showSavePresetDialog()         { getPresetOperations().showSavePresetDialog(); }
void GenericAppComponentLayers::showSaveLayersPresetDialog()   { getPresetOperations().showSaveLayersPresetDialog(); }
void GenericAppComponentLayers::loadPresetFile (const juce::File& presetFile)  { getPresetOperations().loadPresetFile (presetFile); }
void GenericAppComponentLayers::applyChosenPreset()            { getPresetOperations().applyChosenPreset(); }
void GenericAppComponentLayers::randomizeEffect()              { getPresetOperations().randomizeEffect(); }

void GenericAppComponentLayers::restoreFactoryPresets()
{
    const auto problem = installFactoryPresets (true);
    // What was written shows at once, also when only part of it was.
    rebuildStyleBrowser();

    if (problem.isNotEmpty())
        showFileAlert ("RestorePresetsAlert", "Presets Not Rebuilt",
                       "The default presets could not be rebuilt: " + problem + ".");
}

void GenericAppComponentLayers::rebuildStyleBrowser()
{
    if (auto* strip = getPresetManager())
        strip->buildPanel();
}

void GenericAppComponentLayers::chooseCategory (int index, int effectIndex, bool invalidate)
{
    // A refused index ends here, before the saved setting, the title or the effect has changed.
    if (! styleCategories.choose (index))
        return;

    if (auto* userSettings = getUserSettings())
        userSettings->setValue ("LastCategory", styleCategories.getCurrentIndex());

    // The strip is switched to the new category before selectEffect picks one of that category's
    // effects.
    if (auto* strip = getPresetManager())
    {
        strip->setTitleText (styleCategories.getCurrent()->name);
        strip->buildCategoryController();
    }

    selectEffect (effectIndex, invalidate);
}

void GenericAppComponentLayers::chooseCategoryByName (const juce::String& name, int effectIndex, bool invalidate)
{
    // An unknown name needs no check of its own: whatever indexOf returns for it is judged by
    // choose, like any other index.
    chooseCategory (styleCategories.indexOf (name), effectIndex, invalidate);
}
