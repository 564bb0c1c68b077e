#pragma once

#include "platform/SxDesktopEntry.h"
#include "platform/SxURLOpener.h"
#include "ui/SxComponent.h"
#include <vector>

class FindKorvaneAppsThread;
class GenericAppComponent;
class SxImageRgbaBytes;

// Holds the applications the picture can be sent to: found once, with their
// icons, on a thread of its own; sending renders the picture at full size,
// writes it as a PNG file into Pictures/Korvane behind the busy overlay and
// opens that file with the chosen application. Never shown.
class SxProShareSendToAppController : public SxComponent
{
public:
    // Starts finding the applications unless told not to (tests fill the list themselves).
    explicit SxProShareSendToAppController (GenericAppComponent* mainComponent, bool startFinding = true);
    ~SxProShareSendToAppController() override;

    // What has been found so far, in order: the ".desktop" file of each, its
    // display name, and the icon of a file (null when it has none, or not yet).
    juce::Array<juce::File> getApplicationFiles() const;
    juce::String getApplicationName (int index) const;
    juce::Image getApplicationIcon (const juce::String& path) const;

    // Sends the current picture to application id - 100; other ids do nothing.
    void sendPictureToApplication (int itemID);

    // The machine's model, for the support mail.
    static juce::String getMachineModelName();

    // The icon thread's job: finds the applications and loads their icons.
    void loadApplicationIcons();
    void startIconThread();
    // Waits until the icon thread has ended (tests, shut-down).
    void waitForIconThread();

    // The save job (on the activity window's thread): writes the picture as
    // the first free name in the folder; empty on success, otherwise the problem.
    juce::String savePicture (const SxImageRgbaBytes& picture, const juce::String& pictureName, juce::File& written);

    // Pictures/Korvane.
    static juce::File getSendFolder();
    // name.png, or name(1).png, name(2).png ... when taken.
    static juce::File findFreePictureFile (const juce::File& folder, const juce::String& pictureName);
    // A picture name that is a plain file name: "Untitled" when nothing of it is left.
    static juce::String makeSafePictureName (const juce::String& name);

    // Tests: a list of applications in place of the search, and a launcher
    // that records instead of starting anything.
    void addApplication (const SxDesktopEntry& entry, const juce::Image& icon);
    void setLauncher (SxURLOpener::Launcher newLauncher)  { launcher = std::move (newLauncher); }

private:
    void showProblem (const juce::String& title, const juce::String& message);

    GenericAppComponent* mainComponent;
    // Read once on the message thread: the icon thread never asks the main component.
    juce::String ownDesktopId, ownName;
    std::unique_ptr<FindKorvaneAppsThread> iconThread;
    juce::CriticalSection listLock;
    std::vector<SxDesktopEntry> applications;   // guarded by listLock
    juce::Array<juce::Image> icons;             // one per application, guarded by listLock
    SxURLOpener::Launcher launcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxProShareSendToAppController)
};
