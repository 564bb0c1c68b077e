#pragma once

#include "TestEnvironment.h"
#include "installer/AppDelegate.h"
#include "installer/InstallRequest.h"
#include <unistd.h>

namespace lumivale::test
{
    // A small installer payload in a scratch folder: items with and without a
    // leading dot, a folder item, a licence; and empty install destinations.
    // The folder stands for "/": the destinations are the real ones below it.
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

            roots.prefix = root.getFullPathName().toStdString();
            roots.payloadOwners.push_back (geteuid());
            locations.applicationsFolder = root.getChildFile (juce::String (InstallRoots::applicationFolder).substring (1));
            locations.desktopEntriesFolder = root.getChildFile (juce::String (InstallRoots::desktopEntryFolder).substring (1));
            locations.lightroomPresetsFolder = root.getChildFile ("home/Lightroom/External Editor Presets");
            root.getChildFile ("opt").createDirectory();
            root.getChildFile ("usr/local/share").createDirectory();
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

        // The helper's answer to one request, carried out in this process.
        std::string perform (const juce::StringArray& request) const
        {
            std::vector<std::string> fields;

            for (auto& field : request)
                fields.push_back (field.toStdString());

            return InstallRequest::perform (roots, payload.getFullPathName().toStdString(), fields);
        }

        juce::File root, payload;
        InstallRoots roots;
        InstallLocations locations;
    };

    // Stands in for the privileged helper: records each request and carries
    // it out in this process, through the same checks as the real helper.
    struct RecordingRunner : public InstallRunner
    {
        RecordingRunner (const InstallerSandbox& sandboxToUse, juce::StringArray& log, bool grantRights)
            : sandbox (sandboxToUse), requests (log), granted (grantRights) {}

        juce::Result start() override
        {
            return granted ? juce::Result::ok() : juce::Result::fail ("administrator rights were not given");
        }

        juce::Result run (const juce::StringArray& request) override
        {
            requests.add (request.joinIntoString (" "));
            const auto problem = sandbox.perform (request);
            return problem.empty() ? juce::Result::ok() : juce::Result::fail (problem);
        }

        void stop() override {}

        const InstallerSandbox& sandbox;
        juce::StringArray& requests;
        bool granted;
    };
}
