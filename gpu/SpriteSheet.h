#pragma once

#include "foundation/ImageRegion.h"
#include <juce_graphics/juce_graphics.h>
#include <vector>

class SxImageRgbaBytes;
class SxPropertySet;

// One stamp of a sheet: its name and its rectangle in the atlas (right and
// bottom inclusive).
struct SpriteFrame
{
    juce::String name;
    ImageRegion region;
};

// One brush atlas and the rectangles of its stamps, read from a sprite-sheet
// description: a property set with "count" and, for frame k from 1, "k_name",
// "k_x", "k_y", "k_width" and "k_height" (frame k has index k - 1, counting
// only frames of non-zero size). After loading, the atlas bytes are in red,
// green, blue, alpha order, ready for upload.
class SpriteSheet
{
public:
    SpriteSheet() = default;
    virtual ~SpriteSheet();

    SpriteSheet (const SpriteSheet&) = delete;
    SpriteSheet& operator= (const SpriteSheet&) = delete;

    // Takes over one reference to the atlas (may be null). The description's
    // coordinates are those of the full-size atlas; scale maps them onto a
    // reduced one (0.25 for the quarter-size atlas).
    void loadSpriteSheet (SxImageRgbaBytes* atlasToOwn, const SxPropertySet& description, float scale);
    // The description as its XML text, which comes from the resource pack and
    // is read as untrusted; text that does not parse gives no frames.
    void loadSpriteSheet (SxImageRgbaBytes* atlasToOwn, const juce::String& descriptionText, float scale);

    int getNumFrames() const noexcept { return (int) frames.size(); }

    // Atlas coordinates of the frame's corners in sprite corner order: four
    // (u, v) pairs. Zeros for an index outside the sheet or without an atlas.
    void getFrameTexCoords (int index, float out[8]) const noexcept;

    // The requested size changed to the frame's aspect ratio: a tall frame keeps
    // the height, any other the width. Unchanged for a frame under a pixel.
    juce::Point<float> fitSizeToFrame (int index, float width, float height) const noexcept;

    // The smallest side over all frames after fitting; 50000 without frames.
    float getSmallestFittedDimension (float width, float height) const noexcept;

    // The atlas coordinates (left, top, right, bottom) outside which a
    // filtered lookup of the frame reads no ink: every texel it can weigh
    // there has alpha 0. The whole frame when unknown. False when the frame
    // holds no ink at all.
    bool getInkTexCoords (int index, float out[4]) const noexcept;

    std::vector<SpriteFrame> frames;
    SxImageRgbaBytes* atlas = nullptr;

private:
    // Found when the sheet is loaded, for the frame's region and the atlas as loaded.
    struct Ink
    {
        ImageRegion region;
        bool any = true;
        float bounds[4] = {};
    };

    std::vector<Ink> inks;
    const SxImageRgbaBytes* atlasOfInks = nullptr;

    void findInks();
};
