/*
 * Turns a mask into a float field of orientation tensors, working on a reduced copy unless
 * fullSize is set and enlarging or reducing the result only on request.
 */
#include "TensorField.h"
#include "SxImageAlphaByte.h"
#include "CImgLibrary.h"
#include <algorithm>

using cimg_library::CImg;

CImg<float> computeDiffusionTensorField (const SxImageAlphaByte& mask, bool backToMaskSize, bool fullSize,
                                         float sigmaControl, float alpha)
{
    if (! mask.hasPixels())
        return {};

    const int maskWidth = mask.width, maskHeight = mask.height;
    int width = maskWidth, height = maskHeight;

    // The tensor computation is costly: unless asked otherwise it runs at about 1000 pixels across.
    if (! fullSize)
    {
        // The longer side becomes 1000 and the other follows in proportion: 2000 x 500 gives 1000
        // x 250.
        if (maskWidth > maskHeight)
        {
            width = 1000;
            height = (int) ((int64_t) maskHeight * 1000 / maskWidth);
        }
        else
        {
            height = 1000;
            width = (int) ((int64_t) maskWidth * 1000 / maskHeight);
        }

        // Keeps a thin mask's short side above zero: 5000 x 3 divides to 1000 x 0, then becomes
        // 1001 x 1.
        ++width;
        ++height;
    }

    CImg<unsigned char> grey (maskWidth, maskHeight, 1, 3);

    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < maskHeight; ++y)
            std::copy (mask.getRow (y), mask.getRow (y) + maskWidth, grey.data (0, y, 0, c));

    grey.resize (width, height, 1, 3, 1);

    CImg<float> field (grey);
    field.diffusion_tensors (0.0f, 1.0f, alpha, sigmaControl + 1.0f, false);
    // The factor comes from the mask's own size, not the working size: a 2048-wide mask doubles
    // the values.
    field *= (float) std::max (maskWidth, maskHeight) / 1024.0f;

    if (backToMaskSize)
        return field.get_resize (maskWidth, maskHeight, 1, 3, 1);

    return field;
}
