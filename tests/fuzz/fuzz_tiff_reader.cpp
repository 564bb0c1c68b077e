// TIFF files as photos arrive: any layout libtiff reads, damaged directories
// and strips. What decodes must write as TIFF and read back.
#include "FuzzPictureReader.h"
#include "platform/TiffImageReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    checkPictureReader (TiffImageReader(), data, size, "x.tif");
    return 0;
}
