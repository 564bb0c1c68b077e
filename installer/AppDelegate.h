#pragma once

#include "AppDelegateServices.h"
#include "InstallerComponent.h"

// The installer's logic: the six steps (welcome, licence, destination,
// installing, success, failure), the destination list and the installation.
// It drives the window's content and is the destination list's model.
class AppDelegate : public juce::ListBoxModel,
                    private juce::Button::Listener
{
public:
    AppDelegate (InstallerComponent& window, AppDelegateServices services);
    ~AppDelegate() override;

    static constexpr const char* standaloneRow = "Install as Standalone Application";

    void applicationDidFinishLaunching();
    static bool applicationShouldTerminateAfterLastWindowClosed()    { return true; }

    void continueButton();
    void goBackButton();
    void setSwitch();

    int numberOfRowsInTableView() const                 { return listOfApplicationNames.size(); }
    juce::String nameOfRow (int row) const              { return listOfApplicationNames[row]; }

    int getNumRows() override                           { return numberOfRowsInTableView(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;

    // The application search's result: the host applications among them
    // become destinations.
    void initalGatherComplete (const std::vector<FoundApplication>& applications);

    void copyFiles();
    void copyAppFiles();
    void copyLightroomFiles();

    // Through the privileged helper: true when done. A failure is logged and
    // leads to the failure step.
    bool copyFilesTo (const juce::File& source, const juce::File& target);
    bool createDir (const juce::File& folder);
    bool removeDir (const juce::File& path);

    int currentStep = 0;
    bool setShouldShowFailScreen = false;
    bool destionationReached = false;
    juce::StringArray listOfApplicationNames, listOfApplicationPaths;

private:
    void buttonClicked (juce::Button*) override;

    void showWelcome();
    void showLicence();
    void showDestination();
    void showInstalling();
    void showResult (bool succeeded);

    bool installPlugin (const juce::String& hostPath);
    juce::Array<juce::File> payloadItems (const juce::String& folderName, bool withHiddenItems) const;
    bool runAsAdministrator (const juce::StringArray& request);
    bool copyAsUser (const juce::File& item, const juce::File& target);
    bool noteResult (const juce::Result&);
    void grow (double steps = 1.0);
    void setInstallationText();

    InstallerComponent& view;
    AppDelegateServices services;
    std::unique_ptr<InstallRunner> authorizationRef;
    bool continueTerminates = false;
    double progressValue = 0.0, progressMaximum = 1.0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AppDelegate)
    JUCE_DECLARE_NON_COPYABLE (AppDelegate)
};
