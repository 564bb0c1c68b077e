#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

// Google Benchmark's own main, with the --version every program of ours
// answers and the status 2 they give a wrong argument.
int main (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--version") == 0)
        {
            std::printf ("lumivale-bench %s\n", JUCE_APPLICATION_VERSION_STRING);
            return 0;
        }
    }

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 2;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
