// lumivale-icon-writer PATH: writes the application icon compiled into the
// program to PATH as a PNG file, for the installed menu entry.
#include "foundation/UiImageTable.h"
#include <cstdio>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fputs ("usage: lumivale-icon-writer PATH\n", stderr);
        return 2;
    }

    int size = 0;
    const void* data = getNamedResource ("icon_png", size);
    const juce::File target (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));

    if (data == nullptr || size <= 0 || ! target.replaceWithData (data, (size_t) size))
    {
        std::fprintf (stderr, "lumivale-icon-writer: cannot write %s\n", argv[1]);
        return 1;
    }

    return 0;
}
