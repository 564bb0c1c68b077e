#include "HeadlessRender.h"
#include "foundation/HugePageMalloc.h"
#include "layers/LayerKinds.h"
#include "maincomponent/GenericAppComponent.h"
#include <cstdio>

// lumivale-render: renders a photo through a layer stack without a window,
// the way the application renders it, and writes the picture.
int main (int argc, char** argv)
{
    restartWithHugePageMalloc (argv);
    keepLargeBlocksOutOfTheHeap();

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::fputs (getRenderUsage().toRawUTF8(), stdout);
        return 0;
    }

    RenderOptions options;
    const auto problem = parseRenderArguments (args, options);

    if (problem.isNotEmpty())
    {
        std::fprintf (stderr, "lumivale-render: %s\n%s", problem.toRawUTF8(), getRenderUsage().toRawUTF8());
        return 2;
    }

    // Layers own components (their tool strips); no window is ever made.
    juce::ScopedJuceInitialiser_GUI juce;
    HeadlessAppComponent appComponent;
    registerLayerKinds();

    const auto outcome = renderPhoto (options);

    for (const auto& warning : outcome.warnings)
        std::fprintf (stderr, "lumivale-render: %s\n", warning.toRawUTF8());

    for (const auto& time : outcome.layerTimes)
        std::printf ("%-24s %9.1f ms\n", time.className.toRawUTF8(), time.milliseconds);

    if (outcome.error.isNotEmpty())
    {
        std::fprintf (stderr, "lumivale-render: %s\n", outcome.error.toRawUTF8());
        return 1;
    }

    std::printf ("%-24s %9.1f ms  (%d x %d)\n", "total", outcome.totalMilliseconds, outcome.width, outcome.height);
    return 0;
}
