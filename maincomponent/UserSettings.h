#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The user settings file: "<product>.plist" (XML) in the product's folder.
juce::PropertiesFile::Options getUserSettingsOptions (const juce::String& productName);

// The version code stored under "lastVersionNumber": 1.1.1 gives 65793.
int getVersionCode (const juce::String& version);
