/*
 * Gives widgets null-tolerant access to the main component, its window, its settings and its modal
 * operations. Each call asks getAppComponent afresh and keeps nothing, so it follows whichever
 * component is registered at that moment.
 */
#include "AppComponentAccess.h"
#include "maincomponent/GenericAppComponent.h"

namespace sx
{
    juce::Component* getAppComponentAsComponent()
    {
        auto* app = getAppComponent();
        return app != nullptr ? app->getMainComponent() : nullptr;
    }

    juce::Component* getMainWindow()
    {
        auto* main = getAppComponentAsComponent();
        // A main component without a parent is its own top-level component, so it is returned
        // itself.
        return main != nullptr ? main->getTopLevelComponent() : nullptr;
    }

    juce::Component* findEffectControlComponent()
    {
        auto* main = getAppComponentAsComponent();
        // Looks at direct children only; a column nested deeper is not found.
        return main != nullptr ? main->findChildWithID ("effectControlComponent") : nullptr;
    }

    juce::PropertiesFile* getUserSettings()
    {
        auto* app = getAppComponent();
        auto* settings = app != nullptr ? app->getSettings() : nullptr;
        return settings != nullptr ? settings->getUserSettings() : nullptr;
    }

    bool readUserSetting (const juce::String& key, bool defaultValue)
    {
        auto* settings = getUserSettings();
        return settings != nullptr ? settings->getBoolValue (key, defaultValue) : defaultValue;
    }

    void writeUserSetting (const juce::String& key, const juce::var& value)
    {
        // Without settings the value is dropped silently, and a later read gives its caller's
        // default.
        if (auto* settings = getUserSettings())
        {
            settings->setValue (key, value);
            settings->saveIfNeeded();
        }
    }

    void enterModalPanel (juce::Component* panel, bool canvasInput)
    {
        if (auto* app = getAppComponent())
            app->enterModalPanel (panel, canvasInput);
    }

    void exitModalPanel (juce::Component* panel)
    {
        if (auto* app = getAppComponent())
            app->exitModalPanel (panel);
    }

    bool isQuitRequested()
    {
        auto* app = getAppComponent();
        // No application component counts as no quit under way.
        return app != nullptr && app->isQuitRequested();
    }
}
