#pragma once

class SxImageRgbaBytes;

// The stroke-direction chain of computeStrokeDirectionMap (image, true, 1, 12)
// run on the CPU, several times faster than llvmpipe and without its shader
// compiles: the same arithmetic, grouped as the GPU's compiler groups it, with
// each intermediate stored in 8-bit channels and rounded as the GPU stores it.
// The blur and the tensors come out byte for byte; the smoothing's sums and
// the GPU's own sine and arc tangent leave a rare channel of the map one step
// apart (a stroke turned by under a hundredth of a radian). Needs no GPU context.
void computeStrokeDirectionMapOnCpu (SxImageRgbaBytes& image);

// The chain's steps, in order, open to tests; each reads and writes images
// of one size in the GPU's encodings (see TensorShaderTexts.h).
namespace cpudirections
{
    // The light blur (0.2 / 0.4 / 0.4 at half-texel offsets), vertically
    // then horizontally, twice.
    void blurLightly (SxImageRgbaBytes& image);
    // The picture's structure tensors, packed.
    void computeTensors (const SxImageRgbaBytes& picture, SxImageRgbaBytes& tensors);
    // One vertical and one horizontal smoothing of packed tensors.
    void blurTensors (SxImageRgbaBytes& tensors);
    // Packed tensors to the stroke-direction map.
    void tensorsToDirections (const SxImageRgbaBytes& tensors, SxImageRgbaBytes& map);
}
