/*
 * Decides whether a launch comes from a host, and words the refusal shown when another instance is
 * open.
 */
#include "HostLaunch.h"
#include "maincomponent/HostDetection.h"
#include "maincomponent/PhotoOpening.h"
#include "platform/SxSingleInstance.h"

bool hostlaunch::isHostLaunch (const juce::StringArray& arguments, const juce::String& parentIdentity)
{
    // Either sign suffices: a detected host mode, or one argument that is a Photos extension path.
    if (detectHost (joinCommandLineArguments (arguments), parentIdentity).hostMode != 0)
        return true;

    for (const auto& argument : arguments)
        if (photoopening::isPhotosExtensionPath (argument))
            return true;

    return false;
}

juce::String hostlaunch::describeRunningInstance()
{
    return "Lumivale is already open, and a host's picture cannot be handed to it: "
           "close Lumivale, then start the edit from the host again";
}
