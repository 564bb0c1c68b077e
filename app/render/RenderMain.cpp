#include "RenderArguments.h"
#include "foundation/HugePageMalloc.h"
#include "layers/LayerKinds.h"
#include "maincomponent/GenericAppComponent.h"
#include <cstdio>

// lumivale-render: renders a photo through a layer stack without a window,
// the way the application renders it, and writes the picture.
int main (int argc, char** argv)
{
    auto arguments = makeRenderArgumentReader();

    if (const auto status = arguments.parse (argc, argv))
        return *status;

    RenderOptions options;

    if (const auto problem = interpretRenderArguments (arguments, options); problem.isNotEmpty())
        return arguments.reportWrongArgument (problem);

    restartWithHugePageMalloc (argv);
    keepLargeBlocksOutOfTheHeap();

    // Working-size renders keep the application's heap, which a re-render reuses.
    if (! options.working && options.renders == 1)
        keepHeapSmallForOneRender();

    // Layers own components (their tool strips); no window is ever made.
    juce::ScopedJuceInitialiser_GUI juce;
    HeadlessAppComponent appComponent;
    registerLayerKinds();

    const auto outcome = renderPhoto (options);

    for (const auto& warning : outcome.warnings)
        std::fprintf (stderr, "lumivale-render: %s\n", warning.toRawUTF8());

    // With --repeat, each line goes on with the warm renders' times.
    auto printWarm = [&] (int layerIndex)
    {
        if (outcome.warmRenders.isEmpty())
            return;

        std::printf ("  warm");

        for (const auto& warm : outcome.warmRenders)
            std::printf (" %9.1f", layerIndex < 0 ? warm.totalMilliseconds
                                                  : warm.layerTimes[layerIndex].milliseconds);

        std::printf (" ms");
    };

    for (int i = 0; i < outcome.layerTimes.size(); ++i)
    {
        const auto& time = outcome.layerTimes.getReference (i);
        std::printf ("%-24s %9.1f ms", time.className.toRawUTF8(), time.milliseconds);
        printWarm (i);
        std::printf ("\n");
    }

    if (outcome.error.isNotEmpty())
    {
        std::fprintf (stderr, "lumivale-render: %s\n", outcome.error.toRawUTF8());
        return 1;
    }

    std::printf ("%-24s %9.1f ms  (%d x %d)", "total", outcome.totalMilliseconds, outcome.width, outcome.height);
    printWarm (-1);
    std::printf ("\n");
    return 0;
}
