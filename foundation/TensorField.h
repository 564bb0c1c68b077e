#pragma once

// The orientation tensor field of a mask, computed with CImg. CImg.h stays
// out of this header: callers that use the result include it themselves.
namespace cimg_library { template <typename T> struct CImg; }

class SxImageAlphaByte;

// A three-channel float image (a, b, c of the symmetric tensor [a b; b c] per
// pixel) whose tensors point along the mask's contours, scaled by the mask's
// larger side / 1024. Unless fullSize, it is computed on a copy fitted into
// 1000 x 1000 (plus one pixel each way); backToMaskSize resizes the result to
// the mask. An empty mask gives an empty image.
cimg_library::CImg<float> computeDiffusionTensorField (const SxImageAlphaByte& mask, bool backToMaskSize, bool fullSize,
                                                       float sigmaControl, float alpha);
