#pragma once

#include "TestEnvironment.h"
#include "installer/AppDelegate.h"
#include "installer/InstallRequest.h"

namespace lumivale::test
{
    // A small installer payload in a scratch folder: items with and without a
    // leading dot, a folder item, a licence; and empty install destinations.
    struct InstallerSandbox
    {
        InstallerSandbox()
        {
            root = scratchFolder().getNonexistentChildFile ("installer-sandbox", "", false);
            payload = root.getChildFile ("Lumivale");

            write ("Korvane-App/lumivale", "program");
            write ("Korvane-App/.settings", "hidden");
            write ("Korvane-App/FactoryPresets/Chalk/one.pre", "preset");
            write ("Korvane-Desktop/lumivale.desktop", "[Desktop Entry]\n");
            write ("Korvane/KorvanePlugin.so", "plug-in");
            write ("Korvane/.DS_Store", "hidden");
            write ("Korvane-Lightroom/Lumivale.lrtemplate", "preset");
            write ("Korvane-Lightroom/.hidden", "hidden");
            write ("softwarelicenseagreement.txt", "THE LICENCE");

            locations.applicationsFolder = root.getChildFile ("opt/Lumivale");
            locations.desktopEntriesFolder = root.getChildFile ("share/applications");
            locations.lightroomPresetsFolder = root.getChildFile ("home/Lightroom/External Editor Presets");
            root.getChildFile ("opt").createDirectory();
            root.getChildFile ("share").createDirectory();
        }

        ~InstallerSandbox()
        {
            root.deleteRecursively();
        }

        void write (const juce::String& relativePath, const juce::String& text) const
        {
            const auto file = payload.getChildFile (relativePath);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
        }

        juce::File root, payload;
        InstallLocations locations;
    };

    // Stands in for the privileged helper: records each request and carries
    // it out in this process, through the same checks as the real helper.
    struct RecordingRunner : public InstallRunner
    {
        RecordingRunner (juce::File payloadFolder, juce::StringArray& log, bool grantRights)
            : payload (std::move (payloadFolder)), requests (log), granted (grantRights) {}

        juce::Result start() override
        {
            return granted ? juce::Result::ok() : juce::Result::fail ("administrator rights were not given");
        }

        juce::Result run (const juce::StringArray& request) override
        {
            requests.add (request.joinIntoString (" "));
            std::vector<std::string> fields;

            for (auto& field : request)
                fields.push_back (field.toStdString());

            const auto problem = InstallRequest::perform (payload.getFullPathName().toStdString(), fields);
            return problem.empty() ? juce::Result::ok() : juce::Result::fail (problem);
        }

        void stop() override {}

        juce::File payload;
        juce::StringArray& requests;
        bool granted;
    };
}
