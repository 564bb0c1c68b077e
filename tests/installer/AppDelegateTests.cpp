/*
 * Drives the installer's AppDelegate through its steps as button presses would, with the services
 * it depends on replaced by fakes, and checks the window, the delegate's lists and the files that
 * result. The fixture's callbacks record alerts, delays and requests, and queue deferred work
 * instead of waiting for it. A test therefore arranges hosts, the chosen folder or the rights
 * first, then launches, presses Continue or Back, and calls runPending to let the installation go
 * on. Files land in a sandbox whose root stands for the file system, so a path such as
 * opt/Lumivale is looked up below it.
 */
#include "InstallerFixtures.h"

using namespace lumivale::test;

namespace
{
    class InstallerFlow : public ::testing::Test
    {
    protected:
        // The callbacks capture this and read the members when they run, not when they are set. A
        // test may therefore change applications, chosenFolder or grantRights after SetUp, even
        // between two presses of Continue.
        void SetUp() override
        {
            services.payloadFolder = sandbox.payload;
            services.locations = sandbox.locations;
            // Every runner is handed the fixture's own sandbox and request list, so requests add
            // up over several installations until a test clears them.
            services.createRunner = [this] { return std::make_unique<RecordingRunner> (sandbox, requests, grantRights); };
            services.findApplications = [this] { return applications; };
            services.choosePluginFolder = [this] (const juce::File& start)
            {
                chooserStarts.add (start.getFullPathName());
                return chosenFolder;
            };
            // Returns at once, so a pause in the installation costs the tests no time.
            services.pause = [] (double) {};
            services.callAfter = [this] (double seconds, std::function<void()> work)
            {
                // The delay is noted but not waited for. The work stays in pending, so a test can
                // look at the window between scheduling and running, for instance while both
                // buttons are disabled on the installation page.
                delays.add (seconds);
                pending.push_back (std::move (work));
            };
            // Counting instead of quitting lets a test go on and check that the end was asked for
            // exactly once.
            services.terminate = [this] { ++terminations; };
            services.showAlert = [this] (const juce::String& message) { alerts.add (message); };
        }

        void launch()
        {
            // The old delegate must go before the new one is made, since both work on the same
            // window. Assigning the new one alone would construct it while the first still lives.
            delegate.reset();
            delegate = std::make_unique<AppDelegate> (window, services);
            delegate->applicationDidFinishLaunching();
        }

        // Runs the queued work in the order it came, including work that is queued while the loop
        // is running; it returns only when nothing is left.
        void runPending()
        {
            while (! pending.empty())
            {
                // The item is moved out and erased before it is called, because the work may push
                // to pending. That can reallocate the vector, and the function would then be moved
                // or destroyed in the middle of its own call.
                auto work = std::move (pending.front());
                pending.erase (pending.begin());
                work();
            }
        }

        // From launch through the destination step, choosing a row, to the end.
        void installWithRow (int row)
        {
            launch();
            delegate->continueButton();
            delegate->continueButton();
            // Entering the destination step selects row 0, so the choice has to fall between the
            // second Continue and the third, which starts the installation.
            window.destinationTableView.selectRow (row);
            delegate->continueButton();
            runPending();
        }

        // Joins the names of the pages that are showing. One visible page gives its bare name; two
        // would give something like "intro+summary" and none an empty string, and both fail a
        // comparison with a single name.
        juce::String visiblePage() const
        {
            juce::StringArray shown;
            const std::pair<const juce::Component*, const char*> pages[] = {
                { &window.introView, "intro" }, { &window.destinationView, "destination" },
                { &window.installationView, "installation" }, { &window.summaryView, "summary" },
                { &window.failedView, "failed" } };

            for (auto& [page, name] : pages)
                if (page->isVisible())
                    shown.add (name);

            return shown.joinIntoString ("+");
        }

        // Only builds the path below the sandbox root, so it serves for checking that something is
        // absent as well as present.
        juce::File installed (const juce::String& relativePath) const
        {
            return sandbox.root.getChildFile (relativePath);
        }

        // Makes the host's folder but not the program in it, since the tests need no more than a
        // path. The identifier drops the spaces of the name: "Lightroom Classic" becomes
        // "com.example.LightroomClassic".
        FoundApplication hostAt (const juce::String& name, const juce::String& programFolder)
        {
            const auto folder = sandbox.root.getChildFile (programFolder);
            folder.createDirectory();
            return { name, folder.getChildFile ("host").getFullPathName(), "com.example." + name.removeCharacters (" ") };
        }

        // Must stay above the window: members are constructed in this order and destroyed in
        // reverse, so JUCE is initialised before the first component exists and shut down after
        // the last is gone.
        juce::ScopedJuceInitialiser_GUI gui;
        InstallerSandbox sandbox;
        InstallerComponent window;
        AppDelegateServices services;
        // Null until launch has run; a test must call launch or installWithRow before it uses the
        // delegate.
        std::unique_ptr<AppDelegate> delegate;

        bool grantRights = true;
        std::vector<FoundApplication> applications;
        // Empty stands for a folder choice that the user cancelled.
        std::optional<juce::File> chosenFolder;
        juce::StringArray requests, chooserStarts, alerts;
        juce::Array<double> delays;
        std::vector<std::function<void()>> pending;
        int terminations = 0;
    };
}

// One delegate walks through the rows in order, each starting from the state the last one left, so
// rows cannot be moved or dropped singly. Steps 0 and 1 share the intro page and differ in their
// title and in whether Back is enabled.
TEST_F (InstallerFlow, StepsFollowContinueAndBack)
{
    // The action is L to launch, C for Continue, B for Back and R to run the deferred work; the
    // other fields are what must show afterwards.
    struct Case { char action; int step; const char* title; const char* page; bool back, next; const char* nextTitle; };
    const Case cases[] = {
        { 'L', 0, "Welcome to the Korvane Installer", "intro", false, true, "Continue" },
        { 'C', 1, "Software License Agreement", "intro", true, true, "Continue" },
        { 'C', 2, "Destination", "destination", true, true, "Continue" },
        { 'B', 1, "Software License Agreement", "intro", true, true, "Continue" },
        { 'B', 0, "Welcome to the Korvane Installer", "intro", false, true, "Continue" },
        { 'C', 1, "Software License Agreement", "intro", true, true, "Continue" },
        { 'C', 2, "Destination", "destination", true, true, "Continue" },
        { 'C', 3, "Installing Lumivale", "installation", false, false, "Continue" },
        { 'R', 4, "Success", "summary", false, true, "Finish" },
    };

    for (auto& c : cases)
    {
        if (c.action == 'L') launch();
        if (c.action == 'C') delegate->continueButton();
        if (c.action == 'B') delegate->goBackButton();
        if (c.action == 'R') runPending();

        SCOPED_TRACE (juce::String::charToString (c.action) + " to step " + juce::String (c.step));
        EXPECT_EQ (delegate->currentStep, c.step);
        EXPECT_EQ (window.topTextField.getText(), c.title);
        EXPECT_EQ (visiblePage(), c.page);
        EXPECT_EQ (window.goBackButton.isEnabled(), c.back);
        EXPECT_EQ (window.continueButton.isEnabled(), c.next);
        EXPECT_EQ (InstallerComponent::getButtonTitle (window.continueButton), c.nextTitle);
    }

    // No step on the way may end the program; only the press of Finish on the summary does.
    EXPECT_EQ (terminations, 0);
    delegate->continueButton();
    EXPECT_EQ (terminations, 1);
}

// The mark follows the current step, the bright label does not. After two presses of Continue and
// one of Back the licence bubble is current, while the destination's text is still highlighted.
TEST_F (InstallerFlow, BubblesMarkTheCurrentStepAndLabelsStayBrightOnceReached)
{
    using B = InstallerComponent::Bubble;
    launch();
    EXPECT_TRUE (window.isBubbleCurrent (B::introBubble));
    EXPECT_FALSE (window.isStepTextHighlighted (B::destinationBubble));

    delegate->continueButton();
    delegate->continueButton();
    EXPECT_TRUE (window.isBubbleCurrent (B::destinationBubble));
    EXPECT_FALSE (window.isBubbleCurrent (B::licenseBubble));
    EXPECT_TRUE (window.isStepTextHighlighted (B::destinationBubble));

    delegate->goBackButton();
    EXPECT_TRUE (window.isBubbleCurrent (B::licenseBubble));
    EXPECT_FALSE (window.isBubbleCurrent (B::destinationBubble));
    EXPECT_TRUE (window.isStepTextHighlighted (B::destinationBubble));
}

TEST_F (InstallerFlow, LicenceStepShowsTheLicenceFromThePayload)
{
    launch();
    EXPECT_TRUE (window.introTextView.getText().contains ("Welcome to the Lumivale Installer"));
    delegate->continueButton();
    EXPECT_EQ (window.introTextView.getText(), "THE LICENCE");
}

// Five applications go in and three come out behind the standalone row. "Photo Tool" stays in
// although only its identifier holds the word photoshop, in lower case; the text editor has no
// match and drops out.
TEST_F (InstallerFlow, DestinationsAreTheStandaloneRowAndTheHostApplicationsFound)
{
    applications = {
        { "Text Editor", "/usr/bin/gedit", "org.gnome.gedit" },
        { "Adobe Photoshop 2024", "/opt/ps/Photoshop", "com.adobe.Photoshop" },
        { "Organizer", "/opt/pse/Organizer", "com.adobe.PSE.Organizer" },   // Elements' helper: left out
        { "Lightroom Classic", "/opt/lr/Lightroom", "com.adobe.LightroomClassic" },
        { "Photo Tool", "/opt/tools/tool", "org.example.photoshopclone" },
    };
    launch();
    delegate->continueButton();
    delegate->continueButton();

    // The two lists run in parallel, with the same marker for the standalone row in both, so one
    // row number finds the name and the path.
    EXPECT_EQ (delegate->listOfApplicationNames,
               juce::StringArray ({ AppDelegate::standaloneRow, "Adobe Photoshop 2024", "Lightroom Classic", "Photo Tool" }));
    EXPECT_EQ (delegate->listOfApplicationPaths,
               juce::StringArray ({ AppDelegate::standaloneRow, "/opt/ps/Photoshop", "/opt/lr/Lightroom", "/opt/tools/tool" }));
    EXPECT_EQ (window.destinationTableView.getSelectedRow(), 0);

    // Back and forth rebuilds the list rather than adding to it.
    delegate->goBackButton();
    delegate->continueButton();
    // One standalone row plus three hosts; a list that was added to would hold eight.
    EXPECT_EQ (delegate->numberOfRowsInTableView(), 4);
    EXPECT_EQ (delegate->listOfApplicationPaths[2], "/opt/lr/Lightroom");
    EXPECT_EQ (delegate->nameOfRow (2), "Lightroom Classic");
}

TEST_F (InstallerFlow, WithoutHostsTheStandaloneRowInstallsTheApplicationAlone)
{
    applications = { { "Text Editor", "/usr/bin/gedit", "org.gnome.gedit" } };
    installWithRow (0);

    EXPECT_EQ (delegate->numberOfRowsInTableView(), 1);
    EXPECT_EQ (window.topTextField.getText(), "Success");
    EXPECT_TRUE (window.summaryText.getText().contains (sandbox.locations.applicationsFolder.getFullPathName()));
    EXPECT_EQ (installed ("opt/Lumivale/lumivale").loadFileAsString(), "program");
    EXPECT_TRUE (installed ("opt/Lumivale/.settings").existsAsFile());
    EXPECT_EQ (installed ("opt/Lumivale/FactoryPresets/Chalk/one.pre").loadFileAsString(), "preset");
    EXPECT_TRUE (installed ("usr/local/share/applications/lumivale.desktop").existsAsFile());
    // Folders are copied whole, not their contents beside them.
    EXPECT_FALSE (installed ("opt/Lumivale/one.pre").exists());
    EXPECT_FALSE (installed ("opt/Lumivale/Korvane").exists());
    EXPECT_FALSE (sandbox.locations.lightroomPresetsFolder.exists());
    // A finished installation defers work exactly twice, in this order. Where the folder choice is
    // cancelled, only the first delay is recorded.
    EXPECT_EQ (delays, juce::Array<double> ({ 0.4, 25.0 }));
    EXPECT_DOUBLE_EQ (window.getProgress(), 1.0);
}

TEST_F (InstallerFlow, AnExistingCopyIsRemovedBeforeTheNewOne)
{
    // An older version installed a preset this one no longer has; the user
    // put a file of their own beside it.
    sandbox.write ("Korvane-App/FactoryPresets/old.pre", "old version");
    // The payload still holds old.pre during this first run, so it is installed as one of the
    // installer's own files. Deleting it from the payload afterwards turns the installed copy into
    // a leftover of an older version.
    installWithRow (0);
    ASSERT_EQ (window.topTextField.getText(), "Success");
    sandbox.payload.getChildFile ("Korvane-App/FactoryPresets/old.pre").deleteFile();
    installed ("opt/Lumivale/FactoryPresets/mine.txt").replaceWithText ("the user's");
    // The indexes looked up below must come from the second installation alone.
    requests.clear();
    installWithRow (0);

    EXPECT_EQ (window.topTextField.getText(), "Success");
    EXPECT_FALSE (installed ("opt/Lumivale/FactoryPresets/old.pre").exists());
    EXPECT_TRUE (installed ("opt/Lumivale/FactoryPresets/Chalk/one.pre").exists());
    EXPECT_EQ (installed ("opt/Lumivale/FactoryPresets/mine.txt").loadFileAsString(), "the user's");

    // indexOf gives -1 for a request that was never made. Without the check that remove is at
    // least 0, any copy would count as later than a removal that did not happen.
    const auto remove = requests.indexOf ("remove " + installed ("opt/Lumivale/FactoryPresets").getFullPathName());
    const auto copy = requests.indexOf ("copy " + sandbox.payload.getFullPathName() + "/Korvane-App/FactoryPresets "
                                        + installed ("opt/Lumivale/FactoryPresets").getFullPathName());
    ASSERT_GE (remove, 0);
    EXPECT_GT (copy, remove);
}

TEST_F (InstallerFlow, PluginFolderIsFoundBesideTheHostOrChosen)
{
    struct Case { const char* name; const char* hostFolder; const char* existingFolder; bool chooses; const char* expected; };
    const Case cases[] = {
        { "plug-ins beside the host", "ps1", "ps1/Plug-ins", false, "ps1/Plug-ins/Korvane/KorvanePlugin.so" },
        { "support files", "ps2", "ps2/Support Files/Plug-ins", false, "ps2/Support Files/Plug-ins/Korvane/KorvanePlugin.so" },
        { "neither: asks", "ps3", nullptr, true, "chosen/Korvane/KorvanePlugin.so" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Without a folder here the host has nowhere to put plug-ins, which is what makes the
        // installer ask.
        if (c.existingFolder != nullptr)
            installed (c.existingFolder).createDirectory();

        installed ("chosen").createDirectory();
        // Set in every row, so the chooser would succeed if it were opened; the count of
        // chooserStarts then tells whether it was. The sandbox is shared by the rows, hence a
        // separate host folder for each.
        chosenFolder = installed ("chosen");
        chooserStarts.clear();
        applications = { hostAt ("Photoshop " + juce::String (c.hostFolder), c.hostFolder) };
        installWithRow (1);

        EXPECT_EQ (window.topTextField.getText(), "Success");
        EXPECT_TRUE (installed (c.expected).existsAsFile());
        EXPECT_FALSE (installed (juce::String (c.expected).replace ("KorvanePlugin.so", ".DS_Store")).exists());
        EXPECT_EQ (chooserStarts.size(), c.chooses ? 1 : 0);
        EXPECT_TRUE (installed ("opt/Lumivale/lumivale").existsAsFile());

        if (c.chooses)
        {
            EXPECT_EQ (chooserStarts[0], installed (c.hostFolder).getFullPathName());
        }
    }
}

// The host does have a plug-in folder, so the failure can be put down to the payload from which
// the plug-in was deleted.
TEST_F (InstallerFlow, APluginPayloadWithNothingToCopyEndsInFailure)
{
    sandbox.payload.getChildFile ("Korvane/KorvanePlugin.so").deleteFile();
    installed ("ps/Plug-ins").createDirectory();
    applications = { hostAt ("Photoshop", "ps") };
    installWithRow (1);

    EXPECT_EQ (window.topTextField.getText(), "Failure");
    EXPECT_EQ (InstallerComponent::getButtonTitle (window.continueButton), "Quit");
    EXPECT_TRUE (window.failedDetail.getText().isNotEmpty());
}

TEST_F (InstallerFlow, CancellingTheFolderChoiceFailsAtOnceAndCopiesNothing)
{
    applications = { hostAt ("Photoshop", "ps") };
    chosenFolder.reset();
    installWithRow (1);

    EXPECT_EQ (delegate->currentStep, 5);
    EXPECT_EQ (window.topTextField.getText(), "Failure");
    EXPECT_EQ (visiblePage(), "failed");
    EXPECT_EQ (InstallerComponent::getButtonTitle (window.continueButton), "Quit");
    // Not one request reached the runner, so the cancelled choice comes before any folder is made
    // or old copy removed.
    EXPECT_TRUE (requests.isEmpty());
    EXPECT_FALSE (installed ("opt/Lumivale").exists());
    EXPECT_EQ (delays, juce::Array<double> ({ 0.4 }));

    delegate->continueButton();
    EXPECT_EQ (terminations, 1);
}

TEST_F (InstallerFlow, LightroomGetsItsPresetAsTheUserAndTheApplication)
{
    applications = { hostAt ("Lightroom Classic", "lightroom") };
    installWithRow (1);

    EXPECT_EQ (window.topTextField.getText(), "Success");
    EXPECT_TRUE (sandbox.locations.lightroomPresetsFolder.getChildFile ("Lumivale.lrtemplate").existsAsFile());
    EXPECT_FALSE (sandbox.locations.lightroomPresetsFolder.getChildFile (".hidden").exists());
    EXPECT_TRUE (installed ("opt/Lumivale/lumivale").existsAsFile());

    // Nothing in the user's home goes through the privileged helper.
    for (auto& request : requests)
        EXPECT_FALSE (request.contains (sandbox.locations.lightroomPresetsFolder.getFullPathName())) << request;
}

TEST_F (InstallerFlow, AFailedCopyShowsTheFailureStep)
{
    // A destination that cannot be made: the folder above it is a file.
    installed ("opt").deleteRecursively();
    // A file in the place of opt makes opt/Lumivale impossible for any user, so the copy fails
    // even when the tests run as root.
    installed ("opt").replaceWithText ("not a folder");
    installWithRow (0);

    EXPECT_EQ (window.topTextField.getText(), "Failure");
    EXPECT_EQ (visiblePage(), "failed");
    EXPECT_TRUE (window.failedDetail.getText().isNotEmpty());
}

TEST_F (InstallerFlow, RefusedRightsKeepTheDestinationStepAndTell)
{
    grantRights = false;
    launch();
    delegate->continueButton();
    delegate->continueButton();
    delegate->continueButton();

    EXPECT_EQ (delegate->currentStep, 2);
    EXPECT_EQ (visiblePage(), "destination");
    EXPECT_EQ (alerts.size(), 1);
    // Nothing was queued, so the refusal came during the press of Continue itself and no
    // half-begun installation is waiting to run.
    EXPECT_TRUE (pending.empty());
    EXPECT_TRUE (window.continueButton.isEnabled());

    // Continue asks again; it never claims a success.
    grantRights = true;
    delegate->continueButton();
    runPending();
    EXPECT_EQ (window.topTextField.getText(), "Success");
}
