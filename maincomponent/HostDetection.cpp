#include "HostDetection.h"

HostDetection detectHost (const juce::String& commandLine, const juce::String& parentIdentity)
{
    HostDetection result;
    result.commandLine = commandLine;

    if (parentIdentity.containsIgnoreCase ("com.adobe.lightroom"))
        result.hostText = "lightroom";

    // A command line that begins with the word loses it: its letters are
    // taken off the start, whatever their order.
    for (const char* word : { "Photoshop", "PHOTOS" })
    {
        if (result.commandLine.isNotEmpty() && result.commandLine.contains (word))
        {
            result.hostText = word;
            result.commandLine = result.commandLine.trimCharactersAtStart (word);
        }
    }

    if (result.hostText.containsIgnoreCase ("lightroom"))
        result.hostMode = 4;
    else if (result.hostText.containsIgnoreCase ("photoshop"))
        result.hostMode = 2;

    return result;
}
