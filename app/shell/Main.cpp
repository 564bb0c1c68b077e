#include "HostLaunch.h"
#include "LumivaleApp.h"
#include "TerminationSignal.h"
#include "foundation/HugePageMalloc.h"
#include "foundation/ProgramArguments.h"
#include "platform/SxDisplayConnection.h"
#include "platform/SxParentProcess.h"
#include "platform/SxSingleInstance.h"
#include <cstdio>

// The program entry: answers --help and --version, hands the command line to
// a running instance, or starts the application.
int main (int argc, char* argv[])
{
    // Before anything else, so that neither a window nor a hand-over happens.
    ProgramArguments arguments ("lumivale", "[PHOTO]...",
                                "Opens the photos (or a project file) in the window and draws them.\n"
                                "A second launch hands its photos to the window that is open.");

    if (const auto status = arguments.parse (argc, argv))
        return *status;

    restartWithHugePageMalloc (argv);
    keepLargeBlocksOutOfTheHeap();

    // A session that ends while we start asks us to quit once we can, rather
    // than killing a start that has claimed the socket and may write settings.
    terminationsignal::catchEarly();

    auto instance = std::make_unique<SxSingleInstance>();

    // A host learns only our status: its run is never handed to a window
    // already open, which would end this launch as a success with nothing
    // done. Its claim hands over nothing; it only tells whether one runs.
    const auto plainArguments = arguments.getPlainArguments();
    const bool forHost = hostlaunch::isHostLaunch (plainArguments, SxParentProcess::getParentIdentity());
    const auto role = instance->claim (forHost ? juce::String() : joinCommandLineArguments (plainArguments));

    if (forHost)
    {
        if (role == SxSingleInstance::Role::handedOver || role == SxSingleInstance::Role::refused)
        {
            std::fprintf (stderr, "lumivale: %s\n", hostlaunch::describeRunningInstance().toRawUTF8());
            return hostlaunch::failureStatus;
        }

        // Nor does a host's run take other launches' photos in place of the host's
        // picture: they start a window of their own.
        instance.reset();
    }

    if (instance != nullptr && instance->getHandOverProblem().isNotEmpty())
        std::fprintf (stderr, "lumivale: %s\n", instance->getHandOverProblem().toRawUTF8());

    switch (instance != nullptr ? role : SxSingleInstance::Role::unavailable)
    {
        case SxSingleInstance::Role::handedOver:
            return 0;

        case SxSingleInstance::Role::refused:
            return 1;

        case SxSingleInstance::Role::primary:
            GenericApplication::setSingleInstance (std::move (instance));
            break;

        case SxSingleInstance::Role::unavailable:
            break;
    }

    if (SxDisplayConnection::reportMissingDisplay ("lumivale"))
        return 1;

    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new LumivaleApp(); };
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
