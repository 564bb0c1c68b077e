/*
 * Keeps string settings in one XML file, opened on first use and then shared by the whole process.
 * getDefaults takes no lock itself, so getString, setString, synchronize and reloadForTests hold
 * the mutex around their use of the pointer. getFile stays outside the lock, which lets
 * synchronize call it while holding a mutex that cannot be taken twice.
 */
#include "SxUserDefaults.h"
#include "SxProductFolders.h"
#include <mutex>

namespace
{
    std::mutex defaultsMutex;
    // Never destroyed: a destructor at exit would save after JUCE's own
    // statics are gone. Every change is written at once instead.
    juce::PropertiesFile* defaultsFile = nullptr;

    juce::PropertiesFile& getDefaults()
    {
        if (defaultsFile == nullptr)
        {
            juce::PropertiesFile::Options options;
            options.millisecondsBeforeSaving = 0;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            SxUserDefaults::getFile().getParentDirectory().createDirectory();
            defaultsFile = new juce::PropertiesFile (SxUserDefaults::getFile(), options);
        }

        return *defaultsFile;
    }
}

juce::File SxUserDefaults::getFile()
{
    return SxProductFolders::getProductFolder().getChildFile ("UserDefaults.xml");
}

juce::String SxUserDefaults::getString (const juce::String& key, const juce::String& defaultValue)
{
    const std::lock_guard<std::mutex> lock (defaultsMutex);
    return getDefaults().getValue (key, defaultValue);
}

void SxUserDefaults::setString (const juce::String& key, const juce::String& value)
{
    const std::lock_guard<std::mutex> lock (defaultsMutex);
    getDefaults().setValue (key, value);
}

bool SxUserDefaults::synchronize()
{
    const std::lock_guard<std::mutex> lock (defaultsMutex);
    // The folder may have been removed since getDefaults made it. saveIfNeeded also answers true
    // when nothing was waiting to be written.
    getFile().getParentDirectory().createDirectory();
    return getDefaults().saveIfNeeded();
}

void SxUserDefaults::reloadForTests()
{
    const std::lock_guard<std::mutex> lock (defaultsMutex);
    // Deleting saves any pending change first; the next call then opens whatever path getFile
    // gives by that time.
    delete defaultsFile;
    defaultsFile = nullptr;
}
