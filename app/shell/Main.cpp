#include "LumivaleApp.h"
#include "foundation/HugePageMalloc.h"
#include "platform/SxSingleInstance.h"
#include <cstdio>
#include <cstdlib>

// The program entry: hands the command line to a running instance, or starts
// the application.
int main (int argc, char* argv[])
{
    restartWithHugePageMalloc (argv);
    keepLargeBlocksOutOfTheHeap();

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    auto instance = std::make_unique<SxSingleInstance>();

    const auto role = instance->claim (joinCommandLineArguments (arguments));

    if (instance->getHandOverProblem().isNotEmpty())
        std::fprintf (stderr, "lumivale: %s\n", instance->getHandOverProblem().toRawUTF8());

    switch (role)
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

    const char* display = std::getenv ("DISPLAY");

    if (display == nullptr || *display == 0)
    {
        std::fputs ("lumivale: no display to open the window on (DISPLAY is not set)\n", stderr);
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new LumivaleApp(); };
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
