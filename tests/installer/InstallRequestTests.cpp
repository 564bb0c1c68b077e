#include "InstallerFixtures.h"
#include "installer/InstallHelperProcess.h"

using namespace lumivale::test;

namespace
{
    std::vector<std::string> fieldsOf (const juce::String& request, const InstallerSandbox& sandbox)
    {
        std::vector<std::string> fields;

        for (auto& field : juce::StringArray::fromTokens (request, "|", {}))
            fields.push_back (field.replace ("$P", sandbox.payload.getFullPathName())
                                   .replace ("$D", sandbox.root.getFullPathName()).toStdString());

        return fields;
    }
}

TEST (InstallRequest, ChecksEveryRequestBeforeItRuns)
{
    InstallerSandbox sandbox;
    sandbox.root.getChildFile ("opt/Lumivale").createDirectory();
    sandbox.root.getChildFile ("outside").replaceWithText ("not in the payload");

    // $P: the payload folder; $D: the sandbox, standing for the destination.
    struct Case { const char* request; bool allowed; };
    const Case cases[] = {
        { "copy|$P/Korvane-App/lumivale|$D/opt/Lumivale/lumivale", true },
        { "copy|$P/Korvane-App/FactoryPresets|$D/opt/Lumivale/FactoryPresets", true },
        { "copy|$P/Korvane-App/.settings|$D/opt/Lumivale/.settings", true },
        { "copy|$P/Korvane-App/lumivale|$D/opt/Lumivale/renamed", false },             // keeps its name
        { "copy|$P/Korvane-App/FactoryPresets/Chalk|$D/opt/Lumivale/Chalk", false },   // not a top-level item
        { "copy|$D/outside|$D/opt/Lumivale/outside", false },                          // not from the payload
        { "copy|$P/Korvane-App/../../outside|$D/opt/Lumivale/outside", false },
        { "copy|$P/Korvane-App/lumivale|$D/missing/lumivale", false },                 // no such folder
        { "copy|$P/Korvane-App/lumivale|$P/Korvane/lumivale", false },                 // into the payload
        { "copy|$P/Korvane-App/lumivale|relative/lumivale", false },
        { "copy|$P/Korvane-App/lumivale", false },
        { "mkdir|$D/opt/Lumivale/new/deeper", true },
        { "mkdir|$D/opt/./Lumivale", false },
        { "mkdir|$D/opt//Lumivale", false },
        { "mkdir|$D/opt/Lumivale/", false },
        { "mkdir|$D/opt/Lu\nmivale", false },
        { "mkdir|$P/Korvane/new", false },
        { "remove|$D/opt/Lumivale/lumivale", true },
        { "remove|$D/opt/Lumivale/FactoryPresets", true },
        { "remove|$D/opt/Lumivale/KorvanePlugin.so", true },
        { "remove|$D/opt/Lumivale/../Lumivale/lumivale", false },
        { "remove|$D/opt/Lumivale", false },                                            // not named like an item
        { "remove|$D", false },
        { "remove|/lumivale", false },                                                  // at the root
        { "remove|/", false },
        { "remove|$P/Korvane-App/lumivale", false },                                    // the payload itself
        { "remove|$D/opt/Lumivale/lumivale|extra", false },
        { "chmod|$D/opt/Lumivale/lumivale", false },
        { "", false },
    };

    for (auto& c : cases)
    {
        const auto problem = InstallRequest::check (sandbox.payload.getFullPathName().toStdString(), fieldsOf (c.request, sandbox));
        EXPECT_EQ (problem.empty(), c.allowed) << c.request << ": " << problem;
    }

    EXPECT_FALSE (InstallRequest::check ("/no/such/payload", { "mkdir", "/tmp/x" }).empty());
}

TEST (InstallRequest, PerformsCopiesRemovalsAndFolders)
{
    InstallerSandbox sandbox;
    const auto payload = sandbox.payload.getFullPathName().toStdString();
    const auto target = sandbox.root.getChildFile ("opt/Lumivale");
    const auto run = [&] (const juce::String& request) { return InstallRequest::perform (payload, fieldsOf (request, sandbox)); };

    EXPECT_EQ (run ("mkdir|$D/opt/Lumivale"), "");
    EXPECT_EQ (run ("copy|$P/Korvane-App/FactoryPresets|$D/opt/Lumivale/FactoryPresets"), "");
    EXPECT_EQ (target.getChildFile ("FactoryPresets/Chalk/one.pre").loadFileAsString(), "preset");
    EXPECT_EQ (run ("copy|$P/Korvane-App/lumivale|$D/opt/Lumivale/lumivale"), "");
    EXPECT_EQ (run ("copy|$P/Korvane-App/lumivale|$D/opt/Lumivale/lumivale"), "");   // over an existing copy

    EXPECT_EQ (run ("remove|$D/opt/Lumivale/FactoryPresets"), "");
    EXPECT_FALSE (target.getChildFile ("FactoryPresets").exists());
    EXPECT_EQ (run ("remove|$D/opt/Lumivale/FactoryPresets"), "");                    // gone already: fine
    EXPECT_TRUE (target.getChildFile ("lumivale").existsAsFile());

    // A refused request changes nothing.
    EXPECT_NE (run ("remove|$D/opt/Lumivale"), "");
    EXPECT_TRUE (target.isDirectory());
}

TEST (InstallHelperProcess, TheRealHelperInstallsIntoATemporaryPrefix)
{
    InstallerSandbox sandbox;

    // The helper reads the payload beside itself: run a copy of it next to the sandbox's.
    const auto helper = sandbox.root.getChildFile ("lumivale-install-helper");
    ASSERT_TRUE (juce::File (LUMIVALE_INSTALL_HELPER).copyFileTo (helper));
    helper.setExecutePermission (true);

    juce::ScopedJuceInitialiser_GUI gui;
    InstallerComponent window;
    auto services = AppDelegateServices();
    services.payloadFolder = sandbox.payload;
    services.locations = sandbox.locations;
    services.createRunner = [&] { return std::make_unique<InstallHelperProcess> (juce::StringArray { helper.getFullPathName(), "serve" }); };
    services.findApplications = [] { return std::vector<FoundApplication>(); };
    services.pause = [] (double) {};
    std::vector<std::function<void()>> pending;
    services.callAfter = [&] (double, std::function<void()> work) { pending.push_back (std::move (work)); };

    AppDelegate delegate (window, services);
    delegate.applicationDidFinishLaunching();

    for (int i = 0; i < 3; ++i)
        delegate.continueButton();

    for (size_t i = 0; i < pending.size(); ++i)
        pending[i]();

    EXPECT_EQ (window.topTextField.getText(), "Success") << window.failedDetail.getText();
    EXPECT_EQ (sandbox.locations.applicationsFolder.getChildFile ("lumivale").loadFileAsString(), "program");
    EXPECT_TRUE (sandbox.locations.applicationsFolder.getChildFile ("FactoryPresets/Chalk/one.pre").existsAsFile());
    EXPECT_TRUE (sandbox.locations.desktopEntriesFolder.getChildFile ("lumivale.desktop").existsAsFile());
}

TEST (InstallHelperProcess, AnswersRefusalsAndReportsAHelperThatDoesNotStart)
{
    InstallerSandbox sandbox;
    const auto helper = sandbox.root.getChildFile ("lumivale-install-helper");
    ASSERT_TRUE (juce::File (LUMIVALE_INSTALL_HELPER).copyFileTo (helper));
    helper.setExecutePermission (true);

    InstallHelperProcess process ({ helper.getFullPathName(), "serve" });
    ASSERT_TRUE (process.start().wasOk());

    const auto refused = process.run ({ "remove", "/" });
    EXPECT_TRUE (refused.failed());
    EXPECT_TRUE (refused.getErrorMessage().contains ("/"));
    EXPECT_TRUE (process.run ({ "mkdir", sandbox.root.getChildFile ("made").getFullPathName() }).wasOk());
    EXPECT_TRUE (sandbox.root.getChildFile ("made").isDirectory());
    process.stop();
    EXPECT_TRUE (process.run ({ "mkdir", sandbox.root.getChildFile ("late").getFullPathName() }).failed());

    // Like pkexec when the password is refused: the program ends without "ready".
    struct Case { juce::StringArray command; };
    const Case cases[] = { { { "/bin/false" } }, { { "/no/such/program", "serve" } }, { { "relative-helper", "serve" } },
                           { { helper.getFullPathName(), "wrong" } } };

    for (auto& c : cases)
    {
        InstallHelperProcess broken (c.command);
        EXPECT_TRUE (broken.start().failed()) << c.command.joinIntoString (" ");
    }
}
