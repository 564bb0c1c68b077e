// Windows bitmaps: header sizes, palettes, bit-field masks and pixel offsets
// as a damaged or hostile file states them.
#include "FuzzPictureReader.h"
#include "platform/BmpImageReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    checkPictureReader (BmpImageReader(), data, size, "x.png");
    return 0;
}
