// Photoshop files: the sections' lengths, the composite's run-length rows
// and its channels as a damaged or hostile file states them.
#include "FuzzPictureReader.h"
#include "platform/PsdImageReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    checkPictureReader (PsdImageReader(), data, size, "x.png");
    return 0;
}
