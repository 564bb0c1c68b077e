#pragma once

#include "DesktopApplicationFinder.h"
#include "InstallRunner.h"
#include <functional>
#include <memory>
#include <optional>

// Where the installation puts things.
struct InstallLocations
{
    juce::File applicationsFolder;       // the application's items
    juce::File desktopEntriesFolder;     // its menu entry
    juce::File lightroomPresetsFolder;   // the Lightroom external-editor preset

    // "/opt/Lumivale", "/usr/local/share/applications" and Lightroom's
    // "External Editor Presets" in the user's home.
    static InstallLocations standard();
};

// What the installer's logic uses of the world, so that tests can stand in
// for the privileged helper, the clock, the folder panel and quitting.
struct AppDelegateServices
{
    juce::File payloadFolder;   // "Lumivale": the payload folders and the licence
    InstallLocations locations;

    std::function<std::unique_ptr<InstallRunner>()> createRunner;
    std::function<std::vector<FoundApplication>()> findApplications;
    std::function<std::optional<juce::File> (const juce::File& startFolder)> choosePluginFolder;
    std::function<void (double seconds)> pause;
    std::function<void (double seconds, std::function<void()>)> callAfter;
    std::function<void()> terminate;
    std::function<void (const juce::String& message)> showAlert;

    // The installer's own: the payload beside the program, the helper through
    // pkexec, the desktop entries of the machine, JUCE's timers and panels.
    static AppDelegateServices standard();
};
