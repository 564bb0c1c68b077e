// PNG files as photos and pack entries arrive: every colour type and depth,
// interlacing, ancillary chunks, damaged and cut-short data. What decodes
// must write and read back byte for byte.
#include "FuzzPictureReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    checkPictureReader (PngImageReader(), data, size, "x.png");
    return 0;
}
