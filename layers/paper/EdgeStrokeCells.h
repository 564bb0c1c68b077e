#pragma once
#include "gpu/Sprite.h"
#include <cstdint>
#include <vector>

class SxImageAlphaByte;

// The painted edge's strokes lie dozens deep over its grey mask, each as
// light as the mask under it. Where only white strokes reach, their stack
// leaves the mask white (a pixel in some thousands stops a level short);
// where only black ones reach, or none, it stays black. Only the strokes
// that reach a cell where both kinds meet need drawing; the cells only white
// ones reach are filled white after.
class EdgeStrokeCells
{
public:
    static constexpr int side = 8;

    EdgeStrokeCells (int width, int height);

    // Moves the strokes that can change the mask out of sprites, in their order.
    SpriteList strokesThatShow (SpriteList& sprites);

    // Whites the cells only white strokes reach.
    void fillWhiteCells (SxImageAlphaByte& mask) const;

private:
    enum : uint8_t { notBlack = 1, notWhite = 2, mixed = notBlack | notWhite };

    int width, height, columns, rows;
    std::vector<uint8_t> marks;

    template <typename Visit>
    void forReach (const Sprite& s, Visit&& visit);
};
