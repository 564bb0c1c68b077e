#pragma once

#include "presets/PresetManagerCallback.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxNamingDialogCallback.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class GenericAppComponentLayers;
class PresetManager;
class SxNamingDialog;

// The main component's preset operations: what the style browser reports
// (choices, deletions, randomizing, categories), saving a preset from the
// naming dialog with its replace question, writing it on a worker thread,
// applying a chosen preset, and the deferred steps these start.
class GenericAppComponentPresets : public PresetManagerCallback,
                                   public SxNamingDialogCallback,
                                   public SxControlChangedCallback,
                                   private juce::MultiTimer
{
public:
    enum TimerIds
    {
        applyPresetTimerId = 300,
        rebuildBrowserTimerId = 500,
        reopenPresetDialogTimerId = 512,
        reopenLayersPresetDialogTimerId = 513,
        presetThumbnailsTimerId = 3005
    };

    explicit GenericAppComponentPresets (GenericAppComponentLayers& owner);
    ~GenericAppComponentPresets();

    // PresetManagerCallback
    void presetChosen (const juce::File& presetFile) override;
    void presetsChanged (const juce::File& presetFile) override;
    void randomizeRequested() override;
    void categoryChosen (int index) override;
    std::vector<juce::Image> getCategoryImages() override;
    std::vector<juce::String> getCategoryNames() override;
    void chooseCategoryByName (const juce::String& name, int effectIndex, bool invalidate) override;
    void chooseCategory (int index, int effectIndex, bool invalidate) override;
    void previewsInvalidated() override;

    void namingDialogTakesKeys (SxNamingDialog* dialog) override;
    void nameEntered (const juce::String& name, SxNamingDialog* dialog) override;
    void controlChanged (juce::Component*) override {}

    void randomizeEffect();
    void loadPresetFile (const juce::File& presetFile);
    void applyChosenPreset();
    void showSavePresetDialog();
    void showSaveLayersPresetDialog();
    // Writes the preset into the shown category's folder; an empty text or the
    // problem. A preset whose picture could not be drawn is written without
    // its thumbnail, and whyNotDrawn (when given) says why.
    juce::String writePresetFile (const juce::String& name, bool layersOnly, juce::String* whyNotDrawn = nullptr);

    // Runs one deferred step now (as its timer would).
    void runStep (int timerId);
    bool isStepPending (int timerId) const  { return isTimerRunning (timerId); }

    // The preset file last chosen in the style browser, for the deferred apply step.
    static juce::File chosenPresetFile;

    // Asks "Replace Preset?"; the answer comes back true for OK. Tests put their own here.
    std::function<void (const juce::String& title, const juce::String& message, std::function<void (bool)> answer)> askToReplace;
    // Runs the preset writer away from the message thread, which waits; tests may run it in place.
    std::function<void (const juce::String& status, std::function<void()> job)> runOnWorker;

private:
    void timerCallback (int timerId) override;
    void applyPresetToStack();
    void savePreset (const juce::String& name, bool layersOnly);
    void presetWritten (const juce::File& file, const juce::String& problem, const juce::String& whyNotDrawn);
    void showAlert (const juce::String& name, const juce::String& title, const juce::String& message);

    GenericAppComponentLayers& owner;
    juce::Component::SafePointer<SxNamingDialog> currentNamingDialog;

    JUCE_DECLARE_NON_COPYABLE (GenericAppComponentPresets)
};
