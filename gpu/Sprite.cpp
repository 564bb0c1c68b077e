/*
 * Copies a frame's index and atlas corners into a sprite.
 */
#include "Sprite.h"
#include "SpriteSheet.h"

void Sprite::setFrame (const SpriteSheet& sheet, int index)
{
    frameIndex = index;
    sheet.getFrameTexCoords (index, texCoords);
}
