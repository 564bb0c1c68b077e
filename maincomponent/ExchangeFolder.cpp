/*
 * Finds the folder that holds the exchange files and builds paths inside it. locate decides from
 * the environment it is given and returns an empty string when no folder qualifies.
 */
#include "ExchangeFolder.h"

namespace
{
    juce::File containerDocuments (const juce::File& home, const char* editor)
    {
        return home.getChildFile ("Library/Containers").getChildFile (editor).getChildFile ("Data/Documents");
    }
}

juce::String exchangefolder::locate (const Environment& environment)
{
    if (! environment.arguments.isEmpty())
    {
        // The first match wins: /x/Containers/com.a/ gives /x/Containers/com.a/Documents.
        for (const auto& argument : environment.arguments)
            if (argument.contains ("com.") && argument.contains ("/Containers/"))
                return argument.trimCharactersAtEnd ("/") + "/Documents";

        return environment.documentsFolder.getFullPathName();
    }

    if (environment.hasParentProcess)
        return {};

    const char* editors[] = { "com.adobe.pse12editor", "com.adobe.pse13editor", "com.adobe.pse11editor" };

    // The array order is the priority: the first editor whose folder holds the marker file is
    // taken.
    for (const char* editor : editors)
    {
        const auto folder = containerDocuments (environment.homeFolder, editor);

        if (folder.getChildFile (".QuenbyImg.dat").existsAsFile())
            return folder.getFullPathName();
    }

    return {};
}

juce::String exchangefolder::join (const juce::String& folder, const juce::String& name)
{
    // Pairs of backslashes go first, so a pair becomes one slash rather than two.
    auto relative = name.replace ("\\\\", "/").replace ("\\", "/");
    auto base = folder;

    if (relative.startsWith ("../"))
    {
        // Folder /a/b/ with name ../c.dat gives base /a and result /a/c.dat. One leading ../ is
        // resolved; further ones stay in the path.
        base = base.trimCharactersAtEnd ("/").upToLastOccurrenceOf ("/", false, false);
        relative = relative.substring (3);
    }
    else if (relative.startsWith ("./"))
    {
        relative = relative.substring (2);
    }

    while (relative.startsWith ("/"))
        relative = relative.substring (1);

    if (base.isEmpty())
        return relative;

    return base.trimCharactersAtEnd ("/") + "/" + relative;
}
