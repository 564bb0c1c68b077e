#include "UserSettings.h"
#include "platform/SxProductFolders.h"

juce::PropertiesFile::Options getUserSettingsOptions (const juce::String& productName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = productName;
    options.filenameSuffix = "plist";
    options.osxLibrarySubFolder = "Application Support";
    // An absolute folder name puts the file in the product's folder, which
    // follows the XDG variables.
    options.folderName = SxProductFolders::getUserConfigFolder().getChildFile (productName).getFullPathName();
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

int getVersionCode (const juce::String& version)
{
    auto parts = juce::StringArray::fromTokens (version, ".", {});
    int code = 0;

    for (int i = 0; i < 3; ++i)
        code = (code << 8) | (parts[i].getIntValue() & 0xff);

    return code;
}
