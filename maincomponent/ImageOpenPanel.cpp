/*
 * Asks the user for a photo, starting in the folder remembered from the last pick, and remembers
 * the new folder once a file is chosen. Both the system chooser and the program's own panel get
 * the same start folder and patterns.
 */
#include "ImageOpenPanel.h"
#include "PhotoFileBrowser.h"
#include "platform/SxUserDefaults.h"
#include <juce_gui_basics/juce_gui_basics.h>

juce::File chooseImageFile()
{
    const auto stored = SxUserDefaults::getString ("LastDirectory");
    juce::File start = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    if (stored.isNotEmpty())
    {
        const juce::URL url (stored);
        // Anything stored that is not a local file URL gives an empty File, which is no directory,
        // so the home folder stays the start.
        const auto dir = url.isLocalFile() ? url.getLocalFile() : juce::File();

        if (dir.isDirectory())
            start = dir;
    }

    juce::File chosen;

    // Without a system panel, ours: one Return opens a typed path.
    if (! juce::FileChooser::isPlatformDialogAvailable())
    {
        chosen = runPhotoOpenPanel ("Choose a photo", start, imageFileChooserPatterns());
    }
    else
    {
        juce::FileChooser chooser ("Choose a photo", start, imageFileChooserPatterns(), true);

        if (chooser.browseForFileToOpen())
            chosen = chooser.getResult();
    }

    // Cancelling leaves before the store, so the remembered folder is kept.
    if (chosen == juce::File())
        return {};

    SxUserDefaults::setString ("LastDirectory", juce::URL (chosen.getParentDirectory()).toString (false));
    SxUserDefaults::synchronize();
    return chosen;
}

juce::String imageFileChooserPatterns()
{
    // Linux file names are case-sensitive: offer both spellings of each type.
    juce::StringArray patterns;
    for (auto type : { "NEF", "CR2", "jpeg", "jpg", "png", "tiff", "tif", "psd", "jp2", "gif", "bmp" })
    {
        // "NEF" gives "*.nef" and "*.NEF".
        patterns.add ("*." + juce::String (type).toLowerCase());
        patterns.add ("*." + juce::String (type).toUpperCase());
    }

    return patterns.joinIntoString (";");
}
