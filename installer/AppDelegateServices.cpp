/*
 * Binds the installer's services to the real machine. Nothing runs while they are assembled except
 * finding the paths; the functions are called later by AppDelegate.
 */
#include "AppDelegateServices.h"
#include "InstallHelperProcess.h"
#include "InstallRoots.h"
#include "foundation/InstalledData.h"
#include <juce_gui_basics/juce_gui_basics.h>

InstallLocations InstallLocations::standard()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return { juce::File (InstallRoots::applicationFolder),
             juce::File (InstallRoots::desktopEntryFolder),
             home.getChildFile ("Library/Application Support/Adobe/Lightroom/External Editor Presets") };
}

AppDelegateServices AppDelegateServices::standard()
{
    AppDelegateServices services;
    services.payloadFolder = InstalledData::getProgramFile().getSiblingFile (InstallRoots::payloadFolderName);
    services.locations = InstallLocations::standard();

    // Only creates the helper; showInstalling starts it.
    services.createRunner = [] { return std::make_unique<InstallHelperProcess> (InstallHelperProcess::privilegedCommand()); };
    services.findApplications = [] { return DesktopApplicationFinder::findApplications (DesktopApplicationFinder::applicationFolders()); };

    services.choosePluginFolder = [] (const juce::File& startFolder) -> std::optional<juce::File>
    {
        // The panel blocks until it is closed. An empty result means cancelled, which
        // installPlugin treats as a failed installation.
        juce::FileChooser chooser ("Select Plugin Folder", startFolder);

        if (chooser.browseForDirectory())
            return chooser.getResult();

        return std::nullopt;
    };

    // Blocks the calling thread, 0.4 becoming 400 ms, whereas callAfter returns at once and runs
    // the work later from the message loop.
    services.pause = [] (double seconds) { juce::Thread::sleep (juce::roundToInt (seconds * 1000.0)); };
    services.callAfter = [] (double seconds, std::function<void()> work)
    {
        juce::Timer::callAfterDelay (juce::roundToInt (seconds * 1000.0), std::move (work));
    };

    services.terminate = [] { juce::JUCEApplicationBase::quit(); };
    services.showAlert = [] (const juce::String& message)
    {
        // Returns without waiting, so the caller must not expect an answer.
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "Lumivale Installer", message);
    };

    return services;
}
