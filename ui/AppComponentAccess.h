#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_data_structures/juce_data_structures.h>

// What the widgets reach of the main component (getAppComponent): the
// component itself, its window, its effect controls column and the user
// settings. Each answer is null when there is no such thing.
namespace sx
{
    juce::Component* getAppComponentAsComponent();
    juce::Component* getMainWindow();
    juce::Component* findEffectControlComponent();
    juce::PropertiesFile* getUserSettings();

    // A boolean user setting, the default when there are no settings.
    bool readUserSetting (const juce::String& key, bool defaultValue);
    // Stores the value and writes the settings file when it changed.
    void writeUserSetting (const juce::String& key, const juce::var& value);

    // The main component's modal panel operations; nothing without one.
    void enterModalPanel (juce::Component* panel, bool canvasInput);
    void exitModalPanel (juce::Component* panel);

    // Whether a quit of the application is going ahead.
    bool isQuitRequested();
}
