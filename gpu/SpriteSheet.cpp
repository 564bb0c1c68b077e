/*
 * Turns a sprite atlas and its text description into frame rectangles, and answers geometry
 * questions about them for drawing. Loading takes over the atlas, reads the frames, converts the
 * pixels and then scans each frame's alpha for the part that can show ink. Frames and inks are
 * parallel lists, so an index means the same frame in both. The texture coordinate queries divide
 * by the atlas size, while the fitting queries use just the frame's proportions. Ink bounds hold
 * for the atlas and regions they were scanned from, and a lookup falls back to the whole frame
 * when either has changed.
 */
#include "SpriteSheet.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"

#include <algorithm>
#include <climits>
#include <cmath>

SpriteSheet::~SpriteSheet()
{
    if (atlas != nullptr)
        atlas->release();
}

void SpriteSheet::loadSpriteSheet (SxImageRgbaBytes* atlasToOwn, const juce::String& descriptionText, float scale)
{
    SxPropertySet description;

    // Text that fails to parse still hands over the atlas, but the emptied description gives no
    // frames.
    if (! description.loadFromXmlString (descriptionText))
        description.clear();

    loadSpriteSheet (atlasToOwn, description, scale);
}

void SpriteSheet::loadSpriteSheet (SxImageRgbaBytes* atlasToOwn, const SxPropertySet& description, float scale)
{
    // The sheet owns its atlas, so a replaced one is released here. Loading the same pointer again
    // must keep it alive.
    if (atlas != nullptr && atlas != atlasToOwn)
        atlas->release();

    atlas = atlasToOwn;
    frames.clear();

    auto number = [&description] (const juce::String& key)
    {
        // NaN or infinity reads as zero, which later drops a frame if it was a width or height.
        const double value = description.getValue (key).getDoubleValue();
        return std::isfinite (value) ? value : 0.0;
    };

    // The description comes from a file: every frame that is drawn needs its
    // own width and height keys, so no honest count exceeds the key count.
    const double declared = number ("count");
    const int maxCount = description.getAllProperties().size();
    // The clamp happens in double, before the cast, so a huge declared count can't overflow the
    // int.
    const int count = declared >= 1.0 ? (int) juce::jmin ((double) maxCount, std::trunc (declared)) : 0;

    for (int k = 1; k <= count; ++k)
    {
        // Keys count from 1, and skipped frames leave no gap: if frame 2 has no area, the keys of
        // frame 3 fill index 1.
        const juce::String prefix (k);
        const float x = (float) (number (prefix + "_x") * (double) scale);
        const float y = (float) (number (prefix + "_y") * (double) scale);
        const float w = (float) (number (prefix + "_width") * (double) scale);
        const float h = (float) (number (prefix + "_height") * (double) scale);

        // A frame without area has no stamp and no aspect ratio to fit to.
        if (! (w > 0.0f && h > 0.0f && std::isfinite (x + y + w + h)))
            continue;

        SpriteFrame frame;
        frame.name = description.getValue (prefix + "_name");
        // Right and bottom are inclusive: x 10 and width 64 at scale 0.5 give left 5 and right 36.
        frame.region = ImageRegion::of (x, y, x + w - 1.0f, y + h - 1.0f);
        frames.push_back (frame);
    }

    if (atlas != nullptr)
        atlas->convertToRgbaOrder();

    // Must come after the frames are filled and the pixels converted, since it reads alpha as each
    // pixel's fourth byte.
    findInks();
}

void SpriteSheet::findInks()
{
    inks.clear();
    atlasOfInks = atlas;

    if (atlas == nullptr || ! atlas->hasPixels())
        return;

    const int W = atlas->width, H = atlas->height;

    for (const auto& frame : frames)
    {
        const auto& r = frame.region;
        Ink ink;
        ink.region = r;
        float corners[8];
        // One ink is pushed per frame, so the current size of the list is this frame's index.
        getFrameTexCoords ((int) inks.size(), corners);
        ink.bounds[0] = corners[0];
        ink.bounds[1] = corners[1];
        ink.bounds[2] = corners[4];
        ink.bounds[3] = corners[5];

        // The texels a lookup inside the frame can weigh: the frame's and
        // a texel round it.
        const int x0 = (int) std::floor (r.left) - 1, x1 = (int) std::ceil (r.right) + 1;
        const int y0 = (int) std::floor (r.top) - 1, y1 = (int) std::ceil (r.bottom) + 1;
        int inkLeft = INT_MAX, inkRight = INT_MIN, inkTop = INT_MAX, inkBottom = INT_MIN;

        for (int y = std::max (0, y0); y <= std::min (H - 1, y1); ++y)
        {
            const uint8_t* row = atlas->getRow (y);

            for (int x = std::max (0, x0); x <= std::min (W - 1, x1); ++x)
                if (row[4 * x + 3] != 0)
                {
                    inkLeft = std::min (inkLeft, x);
                    inkRight = std::max (inkRight, x);
                    inkTop = std::min (inkTop, y);
                    inkBottom = std::max (inkBottom, y);
                }
        }

        if (inkRight < inkLeft)
        {
            // Past the atlas's edge a lookup may read what is not scanned.
            ink.any = x0 < 0 || y0 < 0 || x1 >= W || y1 >= H;
        }
        else
        {
            // A lookup at u weighs the texels either side of u - 0.5; one
            // texel more for the filter's fixed-point rounding. A side at
            // the atlas's edge stays whole.
            if (x0 >= 0)     ink.bounds[0] = std::max (ink.bounds[0], (float) (inkLeft - 2) / (float) W);
            // With ink in columns 10 to 20, the bounds run from 8 / W to 23 / W, unless the
            // frame's own edge is nearer.
            if (x1 < W)      ink.bounds[2] = std::min (ink.bounds[2], (float) (inkRight + 3) / (float) W);
            if (y0 >= 0)     ink.bounds[1] = std::max (ink.bounds[1], (float) (inkTop - 2) / (float) H);
            if (y1 < H)      ink.bounds[3] = std::min (ink.bounds[3], (float) (inkBottom + 3) / (float) H);
        }

        inks.push_back (ink);
    }
}

bool SpriteSheet::getInkTexCoords (int index, float out[4]) const noexcept
{
    float corners[8];
    getFrameTexCoords (index, corners);
    // Left, top, right, bottom, taken from the first and third corners. They are set before the
    // checks so that each early return leaves usable bounds.
    out[0] = corners[0]; out[1] = corners[1]; out[2] = corners[4]; out[3] = corners[5];

    // The frame or the atlas changed since the sheet was loaded: the whole frame.
    if (index < 0 || (size_t) index >= inks.size() || (size_t) index >= frames.size() || atlas != atlasOfInks)
        return true;

    const auto& ink = inks[(size_t) index];

    if (frames[(size_t) index].region != ink.region)
        return true;

    std::copy (ink.bounds, ink.bounds + 4, out);
    // False means no lookup inside the frame can find ink.
    return ink.any;
}

void SpriteSheet::getFrameTexCoords (int index, float out[8]) const noexcept
{
    if (index < 0 || index >= getNumFrames() || atlas == nullptr || ! atlas->hasPixels())
    {
        std::fill (out, out + 8, 0.0f);
        return;
    }

    const auto& r = frames[(size_t) index].region;
    const float w = (float) atlas->width;
    const float h = (float) atlas->height;
    const float l = r.left / w, t = r.top / h, rt = r.right / w, b = r.bottom / h;

    // Corners run clockwise from the top left.
    out[0] = l;  out[1] = t;
    out[2] = rt; out[3] = t;
    out[4] = rt; out[5] = b;
    out[6] = l;  out[7] = b;
}

juce::Point<float> SpriteSheet::fitSizeToFrame (int index, float width, float height) const noexcept
{
    if (index < 0 || index >= getNumFrames())
        return { width, height };

    const auto& r = frames[(size_t) index].region;
    const int fw = (int) (r.right - r.left + 1.0f);
    const int fh = (int) (r.bottom - r.top + 1.0f);

    // A frame scaled to under one pixel truncates to zero here and would break the division.
    if (fw <= 0 || fh <= 0)
        return { width, height };

    const float aspect = (float) fw / (float) fh;

    if (aspect < 1.0f)
        return { aspect * height, height };

    // The longer side of the frame decides: a 64 by 32 frame asked for 100 by 100 gives 100 by 50,
    // and a 32 by 64 one gives 50 by 100.
    return { width, width / aspect };
}

float SpriteSheet::getSmallestFittedDimension (float width, float height) const noexcept
{
    // Also the answer when there are no frames, and the upper limit otherwise.
    float smallest = 50000.0f;

    for (int i = 0; i < getNumFrames(); ++i)
    {
        const auto fitted = fitSizeToFrame (i, width, height);
        smallest = juce::jmin (smallest, fitted.x, fitted.y);
    }

    return smallest;
}
