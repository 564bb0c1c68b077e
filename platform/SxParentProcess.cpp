/*
 * Names a process by what Linux shows of it under /proc; the lookup for the parent only supplies
 * the parent's id.
 */
#include "SxParentProcess.h"
#include <unistd.h>

juce::String SxParentProcess::getParentIdentity()
{
    return getIdentityOf ((int) getppid());
}

juce::String SxParentProcess::getIdentityOf (int processId, const juce::File& procFolder)
{
    // getppid gives 0 for a parent outside our pid namespace, and no process folder has that
    // number.
    if (processId <= 0)
        return {};

    const auto folder = procFolder.getChildFile (juce::String (processId));
    juce::StringArray parts;

    const auto executable = folder.getChildFile ("exe");

    if (executable.isSymbolicLink())
        parts.add (executable.getLinkedTarget().getFullPathName());

    // "comm" is at most 16 bytes; read no more than a small file should hold.
    juce::FileInputStream comm (folder.getChildFile ("comm"));

    if (comm.openedOk())
        parts.add (comm.readString().substring (0, 64).trim());

    parts.removeEmptyStrings();
    return parts.joinIntoString (" ");
}
