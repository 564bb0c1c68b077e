// JPEG 2000 files and bare codestreams: boxes, tiles and channels as a
// damaged or hostile file states them.
#include "FuzzPictureReader.h"
#include "platform/Jpeg2000ImageReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    checkPictureReader (Jpeg2000ImageReader(), data, size, "x.png");
    return 0;
}
