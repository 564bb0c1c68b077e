/*
 * Rebuilds a stored picture in upright order by walking the new image and fetching each pixel from
 * where it lies in the old one.
 */
#include "PictureOrientation.h"
#include <cstring>

SxOwned<SxImageRgbaBytes> PictureOrientation::makeUpright (SxOwned<SxImageRgbaBytes> picture, int orientation)
{
    if (picture == nullptr || ! picture->hasPixels() || orientation < 2 || orientation > 8)
        return picture;

    const int w = picture->width, h = picture->height;
    const bool swapped = swapsSides (orientation);
    SxOwned<SxImageRgbaBytes> upright (new SxImageRgbaBytes());

    // The loops run over these swapped sides, which keeps sx below w and sy below h in the quarter
    // turns.
    if (! upright->allocate (swapped ? h : w, swapped ? w : h))
        return nullptr;

    for (int y = 0; y < upright->height; ++y)
    {
        uint8_t* out = upright->getRow (y);

        for (int x = 0; x < upright->width; ++x, out += 4)
        {
            int sx = x, sy = y;

            // Orientation 6 with w = 3, h = 2: the upright top left (0, 0) reads stored (0, 1),
            // the bottom left.
            switch (orientation)
            {
                case 2:  sx = w - 1 - x; break;
                case 3:  sx = w - 1 - x; sy = h - 1 - y; break;
                case 4:  sy = h - 1 - y; break;
                case 5:  sx = y; sy = x; break;
                case 6:  sx = y; sy = h - 1 - x; break;
                case 7:  sx = w - 1 - y; sy = h - 1 - x; break;
                default: sx = w - 1 - y; sy = x; break;   // 8
            }

            std::memcpy (out, picture->getRow (sy) + (size_t) sx * 4, 4);
        }
    }

    return upright;
}
