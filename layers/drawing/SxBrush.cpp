/*
 * Turns a size, softness and strength into bytes of brush coverage and hands out resampled copies
 * for dabs. getScaledTip builds the tip when there is none, picks an image that fits the factor
 * and notes it for sampleTip, so sampling follows the latest scaling request. Rebuilding releases
 * the tip and its copy, which ends the life of pointers handed out before.
 */
#include "layers/drawing/SxBrush.h"
#include "foundation/FloatToInt.h"
#include "foundation/SxImageAlphaByte.h"
#include <algorithm>
#include <cmath>

namespace
{
    SxImageAlphaByte* makeImage (int width, int height)
    {
        auto* image = new SxImageAlphaByte (width, height);

        if (! image->hasPixels())
            releaseAndClear (image);

        return image;
    }
}

SxBrush::SxBrush (float newSize, float newSoftness, float newStrength)
    : size (newSize), softness (newSoftness), strength (newStrength)
{
}

SxBrush::~SxBrush()
{
    releaseTips();
    releaseAndClear (textureTip);
}

void SxBrush::releaseTips()
{
    // This is a second pointer to one of the two images below, not an owner, so it is cleared and
    // never released.
    lastScaledTip = nullptr;
    releaseAndClear (tip);
    releaseAndClear (scaledTip);
}

void SxBrush::setTextureTip (SxImageAlphaByte* texture)
{
    // The present tip keeps its shape: the new texture shows only after buildTip has run again.
    releaseAndClear (textureTip);
    textureTip = texture;
}

void SxBrush::buildTip()
{
    // A cached resampling of the old tip would no longer match the new one.
    releaseTips();

    // Part pixels round up: size 10 gives 10 columns and 10.5 gives 11.
    const int w = std::max (truncToInt ((double) size + 0.99), 1);
    int h = w;

    const bool textured = textureTip != nullptr && textureTip->hasPixels();

    // The product is taken in 64 bits so that a large texture cannot overflow it. A 200 x 100
    // texture on a 10 pixel wide tip gives 5 rows.
    if (textured)
        h = (int) std::max<int64_t> ((int64_t) w * textureTip->height / textureTip->width, 1);

    tip = makeImage (w, h);

    if (tip == nullptr)
        return;

    const float centreX = (float) w * 0.5f, centreY = (float) h * 0.5f;
    const float radius = size * 0.5f;
    const float inner = radius - softness * radius;
    // The first and last columns meet those of the texture; the tiny divisor stands in for zero
    // when the tip is one pixel wide.
    const float stepX = textured ? (float) (textureTip->width - 1) / (w > 1 ? (float) (w - 1) : 0.0001f) : 0.0f;
    const float stepY = textured ? (float) (textureTip->height - 1) / (h > 1 ? (float) (h - 1) : 0.0001f) : 0.0f;

    for (int j = 0; j < h; ++j)
    {
        uint8_t* row = tip->getRow (j);
        const float dy = (float) j - centreY;

        for (int i = 0; i < w; ++i)
        {
            const float dx = (float) i - centreX;
            const float d = std::sqrt (dx * dx + dy * dy);
            float falloff = 0.0f;

            if (d < inner)
            {
                falloff = strength;
            }
            else if (d < radius)
            {
                // Softness 0 makes inner equal to radius, so this division is never reached with a
                // zero divisor. With radius 5 and inner 2.5, a distance of 3.75 gives t = 0.5 and
                // half the strength.
                const float t = (radius - d) / (radius - inner);
                falloff = (3.0f - 2.0f * t) * t * t * strength;
            }

            if (! textured)
            {
                row[i] = (uint8_t) clampToByte (falloff * 255.0f);
            }
            else
            {
                const int tx = std::min (truncToInt (stepX * (float) i), textureTip->width - 1);
                const int ty = std::min (truncToInt (stepY * (float) j), textureTip->height - 1);
                row[i] = (uint8_t) clampToByte ((float) textureTip->getRow (ty)[tx] * falloff);
            }
        }
    }
}

SxImageAlphaByte* SxBrush::getScaledTip (float factor)
{
    if (tip == nullptr)
        buildTip();

    if (tip == nullptr)
        return nullptr;

    const int w = std::max (truncToInt ((double) tip->width * factor), 1);
    const int h = std::max (truncToInt ((double) tip->height * factor), 1);

    if (tip->width == w && tip->height == h)
        return lastScaledTip = tip;

    if (scaledTip != nullptr && scaledTip->width == w && scaledTip->height == h)
        return lastScaledTip = scaledTip;

    releaseAndClear (scaledTip);
    scaledTip = makeImage (w, h);

    if (scaledTip != nullptr)
        scaledTip->resampleRegion (*tip, ImageRegion::of (0.0f, 0.0f, (float) (tip->width - 1), (float) (tip->height - 1)),
                                   ImageRegion::of (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)), 1);

    // If the memory ran out this stores null, and sampleTip falls back to the unscaled tip.
    return lastScaledTip = scaledTip;
}

int SxBrush::sampleTip (float x, float y)
{
    const auto* image = lastScaledTip != nullptr ? lastScaledTip : tip;

    if (image == nullptr)
        return 0;

    const int ix = truncToInt (x), iy = truncToInt (y);

    if (ix < 0 || iy < 0 || ix >= image->width || iy >= image->height)
        return 0;

    return image->getRow (iy)[ix];
}
