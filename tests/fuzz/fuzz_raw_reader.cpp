// Camera raw files as LibRaw develops them, starting from a small DNG: the
// sensor's size is checked before anything is unpacked.
#include "FuzzPictureReader.h"
#include "platform/RawImageReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    checkPictureReader (RawImageReader(), data, size, "x.png");
    return 0;
}
