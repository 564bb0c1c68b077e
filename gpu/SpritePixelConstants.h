#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// What a chalk-family stamp reads under each pixel, laid out on the CPU: the
// colour source's R, G, B and the paper grain's byte (in alpha), four bytes a
// pixel. The values are the ones llvmpipe's bilinear lookups of the same
// textures give: coordinates go through the same float operations and the
// filter weighs texels in its 8-bit fixed point, so the stamps, and so the
// pictures, stay as they were when a GPU pass laid them out.
class SpritePixelConstants
{
public:
    struct Region
    {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // The part of the source (the whole, or the quarter a split target's
    // quadrant reads) is stretched over the target; the grain is tiled at
    // its scale from its offset. Either may be null.
    SpritePixelConstants (const SxImageRgbaBytes* source, Region sourcePart,
                          const SxImageAlphaByte* grain, float grainScale, const float grainOffset[2]);

    // Lays out a piece of width x height pixels whose first pixel lies at
    // origin in a target of resolutionWidth x resolutionHeight.
    void setPiece (int width, int height, float originX, float originY, float resolutionWidth, float resolutionHeight);

    // Fills rows [firstRow, firstRow + numRows) of the piece into dest, the
    // first of them at dest and each rowBytes after the one before, the rows
    // spread over the workers.
    void fill (uint8_t* dest, size_t rowBytes, int firstRow, int numRows) const;

private:
    // The two texels a lookup weighs along one axis (offsets into a row or
    // row indices) and the weight of the second, in 256ths.
    struct Tap
    {
        int32_t first = 0, second = 0;
        int32_t weight = 0;
    };

    const SxImageRgbaBytes* source = nullptr;
    Region part;
    const SxImageAlphaByte* grain = nullptr;
    float grainScale = 1.0f, grainOffset[2] = { 0.0f, 0.0f };

    int pieceWidth = 0, pieceHeight = 0;
    std::vector<Tap> sourceColumns, sourceRows, grainColumns, grainRows;

    void fillRows (uint8_t* dest, size_t rowBytes, int firstRow, int numRows) const;
};
