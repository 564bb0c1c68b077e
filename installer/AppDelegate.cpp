/*
 * Walks the user through a wizard whose position is currentStep: continueButton and goBackButton
 * change the number, and setSwitch brings the window to the matching page. The destination page
 * fills two parallel lists, names to show and paths to act on, and copyFiles later chooses its
 * route by the path at the selected row. The installing page starts the runner first and then lets
 * a timer call copyFiles, which in turn schedules another continueButton. A failed copy step does
 * not stop the rest: noteResult raises setShouldShowFailScreen, and the next continueButton goes
 * to step 5 instead of 4.
 */
#include "AppDelegate.h"
#include "InstallRoots.h"

namespace
{
    using Bubble = InstallerComponent::Bubble;

    const char* const pluginFolderName = InstallRoots::pluginFolderName;

    // Matches by substring in the name or the id, ignoring case. The exclusion comes first, so an
    // entry with "com.adobe.pse" in its id is refused even when its name contains "Photoshop".
    bool isHostApplication (const FoundApplication& application)
    {
        const auto& id = application.identifier;

        if (id.length() >= 4 && id.containsIgnoreCase ("com.adobe.pse"))
            return false;

        for (auto* word : { "Photoshop", "Lightroom" })
            if (application.name.containsIgnoreCase (word) || id.containsIgnoreCase (word))
                return true;

        return false;
    }
}

AppDelegate::AppDelegate (InstallerComponent& window, AppDelegateServices servicesToUse)
    : view (window), services (std::move (servicesToUse))
{
    view.continueButton.addListener (this);
    view.goBackButton.addListener (this);
    view.destinationTableView.setModel (this);
}

// The view is only referenced and may outlive this object, so it must lose its pointers to the
// model and the listener here. A runner still held is stopped as well, for the case that the
// window closes before showResult has done so.
AppDelegate::~AppDelegate()
{
    view.destinationTableView.setModel (nullptr);
    view.continueButton.removeListener (this);
    view.goBackButton.removeListener (this);

    if (authorizationRef != nullptr)
        authorizationRef->stop();
}

void AppDelegate::applicationDidFinishLaunching()
{
    currentStep = 0;
    destionationReached = false;
    setShouldShowFailScreen = false;
    listOfApplicationNames.clear();
    listOfApplicationPaths.clear();
    setSwitch();
}

void AppDelegate::buttonClicked (juce::Button* button)
{
    if (button == &view.continueButton)
        continueButton();
    else if (button == &view.goBackButton)
        goBackButton();
}

void AppDelegate::continueButton()
{
    // Set by showResult: from then on the same button quits, and currentStep no longer moves.
    if (continueTerminates)
    {
        services.terminate();
        return;
    }

    // From step 3 this gives 4 after a clean run and 5 once a failure has been noted. The flag
    // overrides the count from whatever step the call comes.
    currentStep = setShouldShowFailScreen ? 5 : currentStep + 1;
    setSwitch();
}

void AppDelegate::goBackButton()
{
    // Going back works from the licence (1 to 0) and the destination (2 to 1) only. From step 3
    // on, the installation has begun or ended and the call does nothing.
    if (currentStep <= 0 || currentStep > 2)
        return;

    currentStep -= 1;
    setSwitch();
}

void AppDelegate::setSwitch()
{
    switch (currentStep)
    {
        case 0: showWelcome(); break;
        case 1: showLicence(); break;
        case 2: showDestination(); break;
        case 3: showInstalling(); break;
        case 4: showResult (true); break;
        case 5: if (setShouldShowFailScreen) showResult (false); break;
        default: break;
    }
}

void AppDelegate::showWelcome()
{
    view.topTextField.setText ("Welcome to the Korvane Installer", juce::dontSendNotification);
    view.setButtonEnabled (view.goBackButton, false);
    view.setBubble (Bubble::introBubble, true);
    view.setBubble (Bubble::licenseBubble, false);
    view.setIntroText ("\n Welcome to the Lumivale Installer. You will be guided through the steps necessary to install Lumivale.",
                       false);
}

void AppDelegate::showLicence()
{
    view.topTextField.setText ("Software License Agreement", juce::dontSendNotification);
    view.setButtonEnabled (view.goBackButton, true);
    view.setBubble (Bubble::introBubble, false);
    view.setBubble (Bubble::licenseBubble, true);

    // The destination bubble needs switching off only when the user comes back from that page; on
    // the way forward it has not been switched on yet.
    if (destionationReached)
        view.setBubble (Bubble::destinationBubble, false);

    // A missing licence file leaves the text empty and does not block the step.
    const auto licence = services.payloadFolder.getChildFile ("softwarelicenseagreement.txt");
    view.setIntroText (licence.existsAsFile() ? licence.loadFileAsString() : juce::String(), true);
    // Undoes the swap made by showDestination when the user comes back from there.
    view.introView.setVisible (true);
    view.destinationView.setVisible (false);
}

// Runs again each time the user returns to this step. The lists are therefore assigned afresh
// rather than added to, or going back and forward would double the rows.
void AppDelegate::showDestination()
{
    view.setButtonEnabled (view.continueButton, true);
    destionationReached = true;

    listOfApplicationNames = { standaloneRow };
    // The row's text doubles as its path: copyFiles recognises the standalone choice by finding it
    // there.
    listOfApplicationPaths = { standaloneRow };
    view.destinationTableView.updateContent();

    view.topTextField.setText ("Destination", juce::dontSendNotification);
    view.setBubble (Bubble::licenseBubble, false);
    view.setBubble (Bubble::destinationBubble, true);
    view.highlightStepText (Bubble::destinationBubble);
    view.introView.setVisible (false);
    view.destinationView.setVisible (true);
    view.installationView.setVisible (false);

    // Reading the desktop entries takes milliseconds: no need to wait for it elsewhere.
    initalGatherComplete (services.findApplications != nullptr ? services.findApplications()
                                                               : std::vector<FoundApplication>());
}

// Appends to the rows already present, so the standalone row set by showDestination keeps index 0.
// A name and its path must be added together, because a row number indexes both lists.
void AppDelegate::initalGatherComplete (const std::vector<FoundApplication>& applications)
{
    for (auto& application : applications)
    {
        if (isHostApplication (application))
        {
            listOfApplicationNames.add (application.name);
            listOfApplicationPaths.add (application.path);
        }
    }

    // What the two identifier searches add: Photoshop and Photoshop Elements
    // by their exact ids, unless already listed.
    for (auto* id : { "com.adobe.Photoshop", "com.adobe.PhotoshopElements" })
    {
        for (auto& application : applications)
        {
            if (application.identifier == id && application.path.length() > 3
                && ! listOfApplicationPaths.contains (application.path))
            {
                listOfApplicationNames.add (juce::File::isAbsolutePath (application.path)
                                            ? juce::File (application.path).getFileNameWithoutExtension()
                                            : application.path);
                listOfApplicationPaths.add (application.path);
            }
        }
    }

    // The list box has to learn the new row count before a row is selected. Row 0 makes the
    // standalone installation the default choice.
    view.destinationTableView.updateContent();
    view.destinationTableView.selectRow (0);
    view.destinationTableView.repaint();
    view.setButtonEnabled (view.continueButton, true);
}

void AppDelegate::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A ListBox may ask for rows past the end of the model to fill its height; those stay
    // unpainted.
    if (juce::isPositiveAndBelow (row, listOfApplicationNames.size()))
        InstallerComponent::paintDestinationRow (g, listOfApplicationNames[row], width, height, selected);
}

// Asks for the rights before changing the page, so that after a refusal the destination view and
// its buttons are still in place for another try.
void AppDelegate::showInstalling()
{
    view.topTextField.setText ("Installing Lumivale", juce::dontSendNotification);
    setInstallationText();

    authorizationRef = services.createRunner();
    const auto authorized = authorizationRef->start();

    if (authorized.failed())
    {
        juce::Logger::writeToLog ("Copy Rights Unsuccessful: " + authorized.getErrorMessage());
        // Without a runner, runAsAdministrator reports a failure instead of using one that never
        // started. The next try creates its own.
        authorizationRef.reset();

        // Still on the destination page: Continue tries again instead of
        // announcing a success that never happened.
        currentStep = 2;
        // The title was already changed at the top of this method and has to be put back.
        view.topTextField.setText ("Destination", juce::dontSendNotification);

        if (services.showAlert != nullptr)
            services.showAlert ("Lumivale was not installed: administrator rights are needed to install it.\n\n"
                                + authorized.getErrorMessage());
        return;
    }

    view.destinationView.setVisible (false);
    view.installationView.setVisible (true);
    view.setBubble (Bubble::destinationBubble, false);
    view.setBubble (Bubble::installationBubble, true);
    view.highlightStepText (Bubble::installationBubble);
    // Both buttons stay off while files are copied, since a click would move currentStep although
    // copyFiles advances it itself by a timer.
    view.setButtonEnabled (view.continueButton, false);
    view.setButtonEnabled (view.goBackButton, false);

    progressValue = 0.0;
    view.setProgress (progressValue, progressMaximum);

    // The short delay returns control to the message loop, so the new page can be drawn before
    // copyFiles occupies the thread. The weak reference covers a delegate destroyed in the
    // meantime.
    services.callAfter (0.4, [weak = juce::WeakReference<AppDelegate> (this)]
    {
        if (weak != nullptr)
            weak->copyFiles();
    });
}

// Shared by steps 4 and 5. The runner is stopped before it is released, as no further privileged
// request follows. The summary text is filled in either way, but its view is shown on success
// only.
void AppDelegate::showResult (bool succeeded)
{
    view.topTextField.setText (succeeded ? "Success" : "Failure", juce::dontSendNotification);

    if (authorizationRef != nullptr)
        authorizationRef->stop();

    authorizationRef.reset();

    view.installationView.setVisible (false);
    view.summaryView.setVisible (succeeded);
    view.failedView.setVisible (! succeeded);
    view.setBubble (Bubble::installationBubble, false);
    view.setBubble (Bubble::summaryBubble, true);
    view.highlightStepText (Bubble::summaryBubble);
    view.setButtonEnabled (view.continueButton, true);
    view.setButtonEnabled (view.goBackButton, false);
    view.setButtonTitle (view.continueButton, succeeded ? "Finish" : "Quit");
    view.summaryText.setText ("The installation was completed successfully.\n\nLumivale is installed in "
                                  + services.locations.applicationsFolder.getFullPathName()
                                  + " and can be started from the applications menu.",
                              juce::dontSendNotification);
    continueTerminates = true;
}

void AppDelegate::setInstallationText()
{
    view.installationText.setText ("Installing Lumivale", juce::dontSendNotification);
}

// Progress is counted in items against progressMaximum: with a maximum of 4, one call moves the
// bar by a quarter.
void AppDelegate::grow (double steps)
{
    progressValue += steps;
    view.setProgress (progressValue, progressMaximum);
}

// Runs from the timer set in showInstalling and does its work in one go, pauses included. The
// results of the single copies are not looked at here; they are collected in
// setShouldShowFailScreen.
void AppDelegate::copyFiles()
{
    setInstallationText();

    // With nothing selected the list box returns -1, which becomes row 0, the standalone
    // installation.
    const int row = juce::jmax (0, view.destinationTableView.getSelectedRow());
    const auto path = listOfApplicationPaths[row];

    // The path decides, not the displayed name: the standalone marker first, then "Lightroom" for
    // the preset, and any other path is treated as a plug-in host. Each route also installs the
    // application itself.
    if (path.contains (standaloneRow))
    {
        // Counts with hidden items, as copyAppFiles copies them, or bar and work would disagree.
        // The extra 1 is the grow() of the final timer: two application items and one menu entry
        // give 4, of which copyAppFiles uses 3.
        progressMaximum = payloadItems (InstallRoots::applicationPayload, true).size()
                          + payloadItems (InstallRoots::desktopPayload, true).size() + 1;
        copyAppFiles();
    }
    else if (path.containsIgnoreCase ("Lightroom"))
    {
        progressMaximum = 4;
        copyLightroomFiles();
        copyAppFiles();
    }
    else
    {
        // False means the folder choice was cancelled and the failure page is already showing.
        // Going on would schedule another continueButton, which would then quit the installer.
        if (! installPlugin (path))
            return;

        copyAppFiles();
    }

    // The page change happens even after failed copies; continueButton then picks step 4 or 5 from
    // the flag.
    services.callAfter (25.0, [weak = juce::WeakReference<AppDelegate> (this)]
    {
        if (weak != nullptr)
        {
            weak->grow();
            weak->continueButton();
        }
    });
}

// Returns false only when the user cancels the folder choice. Failed copies still return true, so
// the application is installed too and the failure page follows at the end.
bool AppDelegate::installPlugin (const juce::String& hostPath)
{
    // The plug-in folder is looked for beside the host's program: "/opt/host/run" leads to
    // "/opt/host/Plug-ins", or to "/opt/host/Support Files/Plug-ins" when only that exists. A path
    // that is not absolute starts from the user's home.
    const auto hostFolder = juce::File::isAbsolutePath (hostPath) ? juce::File (hostPath).getParentDirectory()
                                                                  : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    auto pluginFolder = hostFolder.getChildFile ("Plug-ins");

    if (! pluginFolder.isDirectory() && hostFolder.getChildFile ("Support Files/Plug-ins").isDirectory())
        pluginFolder = hostFolder.getChildFile ("Support Files/Plug-ins");

    auto destination = pluginFolder.getChildFile (pluginFolderName);

    if (! pluginFolder.isDirectory())
    {
        const auto chosen = services.choosePluginFolder (hostFolder);

        if (! chosen.has_value())
        {
            // Cancelling counts as a failure: with the flag set, continueButton jumps from step 3
            // straight to 5.
            setShouldShowFailScreen = true;
            continueButton();
            return false;
        }

        // Replaces the path built from the folder that was not found; the plug-in gets its own
        // subfolder in the chosen one.
        destination = chosen->getChildFile (pluginFolderName);
    }

    services.pause (0.4);

    if (! destination.exists())
        createDir (destination);

    services.pause (0.4);

    const auto items = payloadItems (InstallRoots::pluginPayload, false);
    progressMaximum = items.size() + 1;
    juce::File lastTarget;

    for (auto& item : items)
    {
        lastTarget = destination.getChildFile (item.getFileName());

        // Removed before the copy, so that files of an earlier installation do not linger among
        // the new ones.
        if (lastTarget.exists())
            removeDir (lastTarget);

        copyFilesTo (item, lastTarget);
        grow();
    }

    services.pause (1.0);

    // An empty payload is tested first because lastTarget is then still a default file, which
    // would give the misleading message about a missing arrival. Otherwise the last item's
    // presence stands for the whole copy.
    if (items.isEmpty())
        noteResult (juce::Result::fail ("This installer holds no host plug-in."));
    else if (! lastTarget.exists())
        noteResult (juce::Result::fail ("The plug-in did not arrive in " + destination.getFullPathName() + "."));

    progressMaximum = items.size() + 1;
    view.setProgress (progressValue, progressMaximum);
    return true;
}

void AppDelegate::copyAppFiles()
{
    setInstallationText();

    // "/Applications" always exists; our folder under /opt may not yet.
    createDir (services.locations.applicationsFolder);

    // Each target is removed and then copied anew. The bar advances after a failed copy as well,
    // since it counts items handled rather than items installed.
    for (auto& item : payloadItems (InstallRoots::applicationPayload, true))
    {
        const auto target = services.locations.applicationsFolder.getChildFile (item.getFileName());
        removeDir (target);
        services.pause (0.4);
        copyFilesTo (item, target);
        grow();
    }

    // The menu entry that starts it.
    createDir (services.locations.desktopEntriesFolder);

    for (auto& item : payloadItems (InstallRoots::desktopPayload, true))
    {
        const auto target = services.locations.desktopEntriesFolder.getChildFile (item.getFileName());
        removeDir (target);
        copyFilesTo (item, target);
        grow();
    }
}

void AppDelegate::copyLightroomFiles()
{
    setInstallationText();

    // The preset goes into the user's own home: written as the user, so that
    // no file there ends up belonging to the administrator.
    const auto destination = services.locations.lightroomPresetsFolder;

    // createDirectory also makes missing parent folders. A failure is noted, and the loop below
    // still runs.
    if (! destination.isDirectory())
        noteResult (destination.createDirectory());

    services.pause (0.4);

    for (auto& item : payloadItems (InstallRoots::lightroomPayload, false))
    {
        const auto target = destination.getChildFile (item.getFileName());
        copyAsUser (item, target);
        services.pause (0.4);
        grow();
    }

    services.pause (1.0);
}

juce::Array<juce::File> AppDelegate::payloadItems (const juce::String& folderName, bool withHiddenItems) const
{
    // Folders are taken whole, as application bundles are.
    auto items = services.payloadFolder.getChildFile (folderName)
                     .findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
    // findChildFiles returns dot files too, so they are filtered by name here. A missing payload
    // folder simply gives an empty list.
    items.removeIf ([withHiddenItems] (const juce::File& f) { return ! withHiddenItems && f.getFileName().startsWithChar ('.'); });
    // Gives a fixed copying order, whatever order the file system lists the items in.
    items.sort();
    return items;
}

bool AppDelegate::copyFilesTo (const juce::File& source, const juce::File& target)
{
    return runAsAdministrator ({ "copy", source.getFullPathName(), target.getFullPathName() });
}

bool AppDelegate::createDir (const juce::File& folder)
{
    return runAsAdministrator ({ "mkdir", folder.getFullPathName() });
}

bool AppDelegate::removeDir (const juce::File& path)
{
    return runAsAdministrator ({ "remove", path.getFullPathName() });
}

// Every privileged request passes through here: the first word is the operation, the paths follow.
// Without a runner, before step 3 or after showResult, the request becomes a noted failure.
bool AppDelegate::runAsAdministrator (const juce::StringArray& request)
{
    if (authorizationRef == nullptr)
        return noteResult (juce::Result::fail ("no administrator rights"));

    return noteResult (authorizationRef->run (request));
}

// A link whose target is gone does not count as existing, hence the separate test for links. If
// the old item cannot be deleted, nothing is copied.
bool AppDelegate::copyAsUser (const juce::File& item, const juce::File& target)
{
    // An older copy goes first, a link in its place as the link itself.
    if ((target.exists() || target.isSymbolicLink()) && ! target.deleteRecursively (false))
        return noteResult (juce::Result::fail ("cannot replace " + target.getFullPathName()));

    const bool copied = item.isDirectory() ? item.copyDirectoryTo (target) : item.copyFileTo (target);
    return noteResult (copied ? juce::Result::ok()
                              : juce::Result::fail ("cannot copy " + item.getFileName() + " to "
                                                    + target.getParentDirectory().getFullPathName()));
}

// Turns a result into a bool and remembers failures for continueButton. The flag is not cleared by
// later successes.
bool AppDelegate::noteResult (const juce::Result& result)
{
    if (result.wasOk())
        return true;

    // Every step is checked: one failed copy means the installation failed.
    juce::Logger::writeToLog ("Error: " + result.getErrorMessage());

    // Only the first failure is shown, as later ones often follow from it; they still reach the
    // log. The test must come before the flag is set, or no detail would ever be shown.
    if (! setShouldShowFailScreen)
        view.setFailureDetail (result.getErrorMessage());

    setShouldShowFailScreen = true;
    return false;
}
