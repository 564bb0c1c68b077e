#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

// Our stand-in for the platform's bitmap representation: a block of
// pixelsWide x pixelsHigh pixels in memory order alpha, red, green, blue,
// either premultiplied (as decoded pictures arrive) or straight.
class SxBitmapImageRep
{
public:
    SxBitmapImageRep (int pixelsWide, int pixelsHigh, bool premultiplied);

    int getPixelsWide() const noexcept { return pixelsWide; }
    int getPixelsHigh() const noexcept { return pixelsHigh; }
    bool isPremultiplied() const noexcept { return premultiplied; }
    bool isValid() const noexcept { return data != nullptr; }

    uint8_t* getData() const noexcept { return data.get(); }
    uint8_t* getRow (int y) const noexcept { return data.get() + (size_t) y * (size_t) pixelsWide * 4; }

    // The same picture with premultiplied colours, as the platform draws it
    // into an alpha-first premultiplied context.
    void premultiplyInto (uint8_t* argbOut) const noexcept;

private:
    int pixelsWide = 0, pixelsHigh = 0;
    bool premultiplied = true;
    juce::HeapBlock<uint8_t> data;
};
