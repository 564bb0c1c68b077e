#include "SpriteSheet.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"

#include <cmath>

SpriteSheet::~SpriteSheet()
{
    if (atlas != nullptr)
        atlas->release();
}

void SpriteSheet::loadSpriteSheet (SxImageRgbaBytes* atlasToOwn, const juce::String& descriptionText, float scale)
{
    SxPropertySet description;

    if (! description.loadFromXmlString (descriptionText))
        description.clear();

    loadSpriteSheet (atlasToOwn, description, scale);
}

void SpriteSheet::loadSpriteSheet (SxImageRgbaBytes* atlasToOwn, const SxPropertySet& description, float scale)
{
    if (atlas != nullptr && atlas != atlasToOwn)
        atlas->release();

    atlas = atlasToOwn;
    frames.clear();

    auto number = [&description] (const juce::String& key)
    {
        const double value = description.getValue (key).getDoubleValue();
        return std::isfinite (value) ? value : 0.0;
    };

    // The description comes from a file: every frame that is drawn needs its
    // own width and height keys, so no honest count exceeds the key count.
    const double declared = number ("count");
    const int maxCount = description.getAllProperties().size();
    const int count = declared >= 1.0 ? (int) juce::jmin ((double) maxCount, std::trunc (declared)) : 0;

    for (int k = 1; k <= count; ++k)
    {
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
        frame.region = ImageRegion::of (x, y, x + w - 1.0f, y + h - 1.0f);
        frames.push_back (frame);
    }

    if (atlas != nullptr)
        atlas->convertToRgbaOrder();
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

    if (fw <= 0 || fh <= 0)
        return { width, height };

    const float aspect = (float) fw / (float) fh;

    if (aspect < 1.0f)
        return { aspect * height, height };

    return { width, width / aspect };
}

float SpriteSheet::getSmallestFittedDimension (float width, float height) const noexcept
{
    float smallest = 50000.0f;

    for (int i = 0; i < getNumFrames(); ++i)
    {
        const auto fitted = fitSizeToFrame (i, width, height);
        smallest = juce::jmin (smallest, fitted.x, fitted.y);
    }

    return smallest;
}
