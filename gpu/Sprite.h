#pragma once

#include "foundation/PackedColor.h"
#include <cstdint>
#include <memory>
#include <vector>

class SpriteSheet;

// One brush stamp: a textured quad cut from a sheet's atlas, placed, sized,
// turned and tinted in pixels of the target image (x = column, y = row).
// Corners relative to position, in texCoords order: (0, 0), (w, 0), (w, h),
// (0, h). It turns by rotation (radians, +x towards +y) about (w / 2, h / 2).
class Sprite
{
public:
    Sprite() = default;
    virtual ~Sprite() = default;

    virtual void setTextureStrength (float strength) { textureStrength = strength; }
    virtual void setOptions (float option0, float option1, float option2)
    {
        options[0] = option0;
        options[1] = option1;
        options[2] = option2;
    }

    void setPosition (float x, float y) noexcept { position[0] = x; position[1] = y; }
    void setSize (float width, float height) noexcept { size[0] = width; size[1] = height; }
    void setRotation (float radians) noexcept { rotation = radians; }
    void setColor (PackedColor c) noexcept { color = c; }
    void setOpacity (float o) noexcept { opacity = o; }

    // Keeps the index and copies the frame's texture coordinates; a later
    // change of the sheet does not reach the sprite.
    void setFrame (const SpriteSheet& sheet, int index);

    float position[2] = { 0.0f, 0.0f };
    float rotation = 0.0f;
    float size[2] = { 0.0f, 0.0f };
    PackedColor color = 255; // opaque black
    float opacity = 1.0f;
    float texCoords[8] = {};
    float textureStrength = 0.0f;
    // Option 0: the source brightness under the stroke (charcoal spill test).
    float options[3] = { 0.0f, 0.0f, 0.0f };
    int32_t frameIndex = 0;
};

// A layer's ordered list of sprites; null entries are skipped when drawing.
using SpriteList = std::vector<std::unique_ptr<Sprite>>;
