// JPEG files as photos and pack entries arrive: every colour space, progressive
// scans, damaged and cut-short data. What decodes must write and read back.
#include "FuzzPictureReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    checkPictureReader (JpegImageReader(), data, size, "x.jpg");
    return 0;
}
