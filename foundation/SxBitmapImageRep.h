#pragma once

#include <juce_graphics/juce_graphics.h>
#include <cstdint>

// Our stand-in for the platform's bitmap representation: a block of
// pixelsWide x pixelsHigh pixels in memory order alpha, red, green, blue,
// either premultiplied (as decoded pictures arrive) or straight.
class SxBitmapImageRep
{
public:
    SxBitmapImageRep (int pixelsWide, int pixelsHigh, bool premultiplied);

    // A view of a pixel block owned elsewhere, straight alpha: it shows later
    // changes to the block and must not outlive it.
    SxBitmapImageRep (uint8_t* livePixels, int pixelsWide, int pixelsHigh);

    // The toolkit's picture as the platform hands one over: premultiplied,
    // alpha first. RGB arrives opaque, a single channel as grey.
    explicit SxBitmapImageRep (const juce::Image& image);

    // The bitmap as a toolkit picture to draw (premultiplied ARGB).
    juce::Image createJuceImage() const;

    int getPixelsWide() const noexcept { return pixelsWide; }
    int getPixelsHigh() const noexcept { return pixelsHigh; }
    bool isPremultiplied() const noexcept { return premultiplied; }
    bool isValid() const noexcept { return getData() != nullptr; }

    uint8_t* getData() const noexcept { return live != nullptr ? live : data.get(); }
    uint8_t* getRow (int y) const noexcept { return getData() + (size_t) y * (size_t) pixelsWide * 4; }

    // The same picture with premultiplied colours, as the platform draws it
    // into an alpha-first premultiplied context.
    void premultiplyInto (uint8_t* argbOut) const noexcept;

private:
    int pixelsWide = 0, pixelsHigh = 0;
    bool premultiplied = true;
    juce::HeapBlock<uint8_t> data;
    uint8_t* live = nullptr;
};
