// GIF files: the screen and frame sizes checked before JUCE decodes them,
// extensions, palettes and LZW data as a damaged or hostile file states them.
#include "FuzzPictureReader.h"
#include "platform/GifImageReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    checkPictureReader (GifImageReader(), data, size, "x.png");
    return 0;
}
