/*
 * Fits the photo into the editor, lets the user drag a crop rectangle over it and reports that
 * rectangle as fractions of the picture. fitPicture sets picture, crop and preview;
 * setCropFractions and the mouse handlers then change crop, and getCropFractions measures it
 * against picture. Rectangles have inclusive far edges, so a width is right - left + 1 while a
 * fraction is taken of right - left. mouseDown chooses dragMode, and mouseDrag uses it to pick
 * moveBy or dragCorner.
 */
#include "CropInsideComponent.h"
#include "CropController.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/UiImageTable.h"

CropInsideComponent::CropInsideComponent (CropController* panel)
    : owner (panel)
{
}

// The margins come off twice, once in L1 to B1 and again in c. A 400 x 200 photo in a 500 x 400
// editor has t = 1.25, mx = 10 and my = 5: it is fitted to 500 x 249 pixels, cut to 480 x 239 and
// ends as 460 x 229, with left 20, top 85, right 479 and bottom 313.
ImageRegion CropInsideComponent::fitPictureRect (int W, int H, float cw, float ch) noexcept
{
    // Both sizes are divisors below. The all-zero result is also what fitPicture takes for a
    // picture that is not fitted yet.
    if (W <= 0 || H <= 0)
        return ImageRegion::of (0, 0, 0, 0);

    const float t = juce::jmin (cw / (float) W, ch / (float) H);
    const float a = (float) W / (float) H;
    // The long side gets 10 pixels and the short side a share in proportion: 10 and 5 for a 2:1
    // photo, 5 and 10 for a 1:2 one.
    const float mx = a < 1.0f ? 10.0f * a : 10.0f, my = a < 1.0f ? 10.0f : 10.0f / a;

    const int sw = W - 1, sh = H - 1, dw = (int) ((float) W * t) - 1, dh = (int) ((float) H * t) - 1;
    float L0 = 0, T0 = 0, R0 = (float) (W - 1), B0 = (float) (H - 1);

    if (dw <= 0 || dh <= 0)
    {
        // Under two pixels across at this scale the proportion cannot be kept
        // (the fit went negative): one pixel across, the long side fitted.
        R0 = (float) juce::jmax (0, dw);
        B0 = (float) juce::jmax (0, dh);
    }
    else if (sw != 0 && sh != 0)
    {
        // Width leads, and height takes over when the result is too tall. A 100 x 200 photo in a
        // 500 x 400 editor gives h = 199 * 199 / 99 = 400, over dh = 399, so h becomes 399 and w
        // 198. The products are 64-bit because two large spans can overflow an int.
        int w = dw, h = (int) ((juce::int64) dw * sh / sw);

        if (h > dh)
        {
            h = dh;
            w = (int) ((juce::int64) dh * sw / sh);
        }

        L0 = (float) ((dw - w) / 2);
        T0 = (float) ((dh - h) / 2);
        R0 = L0 + (float) w;
        B0 = T0 + (float) h;
    }

    const float L1 = L0 + mx, T1 = T0 + my;
    const float R1 = L1 + (float) (int) (R0 - L0 + 1) - 1 - 2 * mx;
    const float B1 = T1 + (float) (int) (B0 - T0 + 1) - 1 - 2 * my;
    const int w1 = (int) (R1 - L1 + 1), h1 = (int) (B1 - T1 + 1);

    ImageRegion c;
    c.left = (float) (((int) cw - w1) / 2) + mx;
    c.top = (float) (((int) ch - h1) / 2) + my;
    c.right = c.left + (float) w1 - 1 - 2 * mx;
    c.bottom = c.top + (float) h1 - 1 - 2 * my;

    // Reached when a fitted span is shorter than about four margins, which is 40 pixels on the
    // long side.
    if (c.left > c.right || c.top > c.bottom)
    {
        // The margins do not fit: a smaller picture without them.
        const float L = L0 * 0.85f, T = T0 * 0.85f, R = R0 * 0.85f, B = B0 * 0.85f;
        const int w = (int) (R - L + 1), h = (int) (B - T + 1);
        c.left = (float) (((int) cw - w) / 2);
        c.top = (float) (((int) ch - h) / 2);
        c.right = c.left + (float) w - 1;
        c.bottom = c.top + (float) h - 1;
    }

    // The picture lies on the whole pixels it is drawn on and drags stop at.
    // The fractional edges of fractional margins set fractions off the picture
    // shown and read them back short: a crop shrank at every opening.
    const int w = (int) (c.right - c.left + 1), h = (int) (c.bottom - c.top + 1);
    // Only the near edges are truncated. The far ones are rebuilt from the pixel counts taken just
    // before, so the size does not change.
    c.left = (float) (int) c.left;
    c.top = (float) (int) c.top;
    c.right = c.left + (float) w - 1;
    c.bottom = c.top + (float) h - 1;
    return c;
}

// Reads the component's own size, so the bounds must be set first, as buildPanel does.
void CropInsideComponent::fitPicture()
{
    // Once fitted, later calls stop here, so they neither follow a resize nor reset the user's
    // crop to the whole picture.
    if (! (picture.isNoRegion() || picture.isAllZero()))
        return;

    const auto* photo = owner != nullptr ? owner->getPicture() : nullptr;

    // A photo without pixels has nothing to fit (the panel does not open for one).
    if (photo == nullptr || photo->width <= 0 || photo->height <= 0)
        return;

    const auto image = photo->createJuceImage();
    picture = crop = fitPictureRect (image.getWidth(), image.getHeight(), (float) getWidth(), (float) getHeight());
    // The preview holds 1.5 times the pixels it is shown at, and paint scales it down. Neither
    // side may reach 0.
    preview = image.rescaled (juce::jmax (1, (int) ((float) pictureWidth() * 1.5f)),
                              juce::jmax (1, (int) ((float) pictureHeight() * 1.5f)),
                              juce::Graphics::highResamplingQuality);
}

void CropInsideComponent::setCropFractions (const ImageRegion& f)
{
    // The fractions need a picture rectangle to refer to; this does nothing when there already is
    // one.
    fitPicture();
    const float pw = (float) (pictureWidth() - 1), ph = (float) (pictureHeight() - 1);
    crop = ImageRegion::of (picture.left + pw * f.left, picture.top + ph * f.top,
                            picture.left + pw * f.right, picture.top + ph * f.bottom);
    repaint();
}

ImageRegion CropInsideComponent::getCropFractions() const
{
    const float pw = (float) (pictureWidth() - 1), ph = (float) (pictureHeight() - 1);

    // A side shown one pixel across has no span to measure: it is kept whole.
    auto fractions = ImageRegion::of (0, 0, 1, 1);

    if (pw > 0)
    {
        fractions.left = (crop.left - picture.left) / pw;
        // Measured back from the far edge, so that a crop touching it reads as exactly 1.
        fractions.right = 1.0f - (picture.right - crop.right) / pw;
    }

    if (ph > 0)
    {
        fractions.top = (crop.top - picture.top) / ph;
        fractions.bottom = 1.0f - (picture.bottom - crop.bottom) / ph;
    }

    return fractions;
}

juce::Point<float> CropInsideComponent::photoSize() const noexcept
{
    if (const auto* photo = owner != nullptr ? owner->getPicture() : nullptr; photo != nullptr && photo->width > 0 && photo->height > 0)
        return { (float) photo->width, (float) photo->height };

    return { (float) pictureWidth(), (float) pictureHeight() };
}

float CropInsideComponent::photoAspect() const noexcept
{
    const auto photo = photoSize();
    return photo.y > 0 ? photo.x / photo.y : 1.0f;
}

// Mode 0 follows the photo's own proportion; other modes count as 1:1.
float CropInsideComponent::getAspectRatio() const
{
    return aspectMode == 0 ? photoAspect() : 1.0f;
}

// Only ever shortens the longer side, so a size that fitted the picture still fits. For a 400 x
// 200 photo shown with spans 459 and 228, a 100 x 100 drag is 87.1 x 87.7 photo pixels, so the
// height drops to 99.35.
juce::Point<float> CropInsideComponent::constrainSize (juce::Point<float> size) const
{
    if (aspectMode != 1)
        return size;

    // Square in the photo's pixels, which the fractions are applied to: the
    // picture is shown at whole-pixel sizes a little out of the photo's
    // proportion, so equal sides here are unequal there. A side shown one
    // pixel across stands for the photo's whole side.
    const auto photo = photoSize();
    const float pw = (float) (pictureWidth() - 1), ph = (float) (pictureHeight() - 1);
    const float w = pw > 0 ? size.x * photo.x / pw : photo.x;
    const float h = ph > 0 ? size.y * photo.y / ph : photo.y;

    if (h > w)
    {
        if (ph > 0)
            size.y = w * ph / photo.y;
    }
    else if (pw > 0)
    {
        size.x = h * pw / photo.x;
    }

    return size;
}

// Outside mode 0 the height is derived from the width and size.y is ignored. On a 400 x 200 photo
// a width fraction of 0.4 gives a height fraction of 0.8, both 160 photo pixels.
juce::Point<float> CropInsideComponent::constrainRect (juce::Point<float> size) const
{
    if (aspectMode == 0)
        return size;

    return { size.x, size.x / (getAspectRatio() / photoAspect()) };
}

// A mode other than 0 replaces the current crop with a centred square, which is why setCropState
// sets the mode before the fractions. For a 400 x 200 photo x is 0.5, giving 0.3 to 0.7 across and
// 0.1 to 0.9 down, 160 photo pixels each way. Mode 0 leaves the crop alone.
void CropInsideComponent::setAspectMode (int mode)
{
    // Stored first, because getAspectRatio below reads it.
    aspectMode = mode;

    if (mode == 0 || pictureHeight() <= 0)
        return;

    // Fractions apply to the photo itself, so the square is measured in its proportion.
    const float x = getAspectRatio() / photoAspect();
    const float k = 0.9f - 0.1f;

    if (x >= 1.0f)
        setCropFractions (ImageRegion::of (0.1f, 0.5f - k / (2 * x), 0.9f, 0.5f + k / (2 * x)));
    else
        setCropFractions (ImageRegion::of (0.5f - k * x / 2, 0.1f, 0.5f + k * x / 2, 0.9f));
}

// dragMode becomes 1 to 4 for the top left, top right, bottom left and bottom right corners, 5 for
// a move and 0 for a miss. Corners are tested before the inside, so a press within handleReach of
// a corner resizes, and the first match wins where reaches overlap.
void CropInsideComponent::mouseDown (const juce::MouseEvent& e)
{
    lastPointer = { (float) e.x, (float) e.y };
    const float cw = (float) (int) (crop.right - crop.left + 1), ch = (float) (int) (crop.bottom - crop.top + 1);
    const juce::Point<float> corners[] = { { crop.left, crop.top }, { crop.left + cw - 1, crop.top },
                                           { crop.left, crop.top + ch - 1 }, { crop.left + cw - 1, crop.top + ch - 1 } };
    dragMode = 0;

    for (int i = 0; i < 4 && dragMode == 0; ++i)
        if (corners[i].getDistanceFrom (lastPointer) <= handleReach)
            dragMode = i + 1;

    if (dragMode == 0 && ! crop.isNoRegion() && ! crop.isAllZero()
        && lastPointer.x >= crop.left && lastPointer.x <= crop.right
        && lastPointer.y >= crop.top && lastPointer.y <= crop.bottom)
        dragMode = 5;

    repaint();
}

void CropInsideComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode < 1 || dragMode > 5)
        return;

    const int pl = (int) picture.left, pt = (int) picture.top;
    // The pointer is held to the picture, so a drag beyond its border acts as one along the
    // border.
    const float px = (float) juce::jmin (juce::jmax (e.x, pl), (int) (picture.left + (float) pictureWidth() - 1));
    const float py = (float) juce::jmin (juce::jmax (e.y, pt), (int) (picture.top + (float) pictureHeight() - 1));
    const auto before = crop;

    if (dragMode == 5)
        moveBy (px, py);
    else
        dragCorner (px, py);

    repaintGrown (before);
}

// The corner opposite the dragged one stays fixed, and the new size is measured from it.
void CropInsideComponent::dragCorner (float px, float py)
{
    const float farRight = picture.left + (float) pictureWidth() - 1, farBottom = picture.top + (float) pictureHeight() - 1;
    auto clampX = [&] (float v) { return juce::jlimit (picture.left, farRight, v); };
    auto clampY = [&] (float v) { return juce::jlimit (picture.top, farBottom, v); };
    const bool left = dragMode == 1 || dragMode == 3, top = dragMode == 1 || dragMode == 2;

    float x = clampX (px), y = clampY (py);
    x = left ? juce::jmin (x, crop.right - minimumSide) : juce::jmax (x, crop.left + minimumSide);
    y = top ? juce::jmin (y, crop.bottom - minimumSide) : juce::jmax (y, crop.top + minimumSide);
    // Enforcing the minimum side can push the edge out of the picture, so it is clamped again: the
    // picture's border wins over minimumSide.
    x = clampX (x);
    y = clampY (y);

    const auto size = constrainSize ({ left ? crop.right - x : x - crop.left, top ? crop.bottom - y : y - crop.top });

    if (left) crop.left = crop.right - size.x; else crop.right = crop.left + size.x;
    if (top)  crop.top = crop.bottom - size.y; else crop.bottom = crop.top + size.y;

    lastPointer = { px, py };
}

// dx and dy are how far the crop goes left and up. If crop.left is 25, picture.left 20 and the
// pointer goes 8 to the left, dx is cut from 8 to 5. Opposite edges shift by the same amount, so
// the size is kept.
void CropInsideComponent::moveBy (float px, float py)
{
    const float farRight = picture.left + (float) pictureWidth() - 1, farBottom = picture.top + (float) pictureHeight() - 1;
    float dx = lastPointer.x - px, dy = lastPointer.y - py;

    if (crop.left - dx < picture.left)    dx = juce::jmin (crop.left - picture.left, dx);
    if (crop.right - dx > farRight)       dx = -juce::jmin (farRight - crop.right, -dx);
    if (crop.top - dy < picture.top)      dy = juce::jmin (crop.top - picture.top, dy);
    if (crop.bottom - dy > farBottom)     dy = -juce::jmin (farBottom - crop.bottom, -dy);

    crop.left -= dx;
    crop.right -= dx;
    crop.top -= dy;
    crop.bottom -= dy;
    // Takes the pointer's position, not the distance applied, so a crop stopped at a border moves
    // back as soon as the pointer turns round.
    lastPointer = { px, py };
}

void CropInsideComponent::repaintGrown (const ImageRegion& oldCrop)
{
    // The handles and the border reach 45 pixels around the edges that moved.
    auto area = [] (const ImageRegion& r) { return juce::Rectangle<float>::leftTopRightBottom (r.left, r.top, r.right + 1, r.bottom + 1); };
    // The union covers the old place too, where the former border and handles must be wiped.
    const auto changed = area (oldCrop).getUnion (area (crop)).expanded (45.0f);
    repaint (changed.getSmallestIntegerContainer());
}

void CropInsideComponent::paint (juce::Graphics& g)
{
    if (! preview.isValid())
        return;

    const juce::Rectangle<int> pictureArea ((int) picture.left, (int) picture.top, pictureWidth(), pictureHeight());
    const int cw = (int) (crop.right - crop.left + 1), ch = (int) (crop.bottom - crop.top + 1);
    const juce::Rectangle<int> cropArea ((int) crop.left, (int) crop.top, cw, ch);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        // The crop is left out here because the second pass draws it after the dimming.
        g.excludeClipRegion (cropArea);
        g.drawImage (preview, pictureArea.toFloat());
    }
    {
        juce::Graphics::ScopedSaveState state (g);
        // The resulting alpha is 96 of 255. It dims the whole picture, and the crop is then
        // redrawn over it at full strength.
        g.setColour (juce::Colour::fromRGBA (15, 15, 15, 160).withMultipliedAlpha (0.6f));
        g.fillRect (pictureArea);
        g.reduceClipRegion (cropArea);
        // drawImage uses the current opacity, which would otherwise still be that of the dimming
        // colour.
        g.setOpacity (1.0f);
        g.drawImage (preview, pictureArea.toFloat());
    }

    g.setColour (juce::Colours::white);
    // r and b lie one past the last crop pixel, unlike the inclusive crop.right and crop.bottom.
    const float l = crop.left, t = crop.top, r = crop.left + (float) cw, b = crop.top + (float) ch;
    g.drawLine (l, t, r, t, 3.0f);
    g.drawLine (r, t, r, b, 3.0f);
    g.drawLine (r, b, l, b, 3.0f);
    g.drawLine (l, b, l, t, 3.0f);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const std::pair<juce::Point<float>, const char*> handles[] = { { { l, t }, "crop-circle-l.r" }, { { r, t }, "crop-circle-l.l" },
                                                                   { { l, b }, "crop-circle-u.r" }, { { r, b }, "crop-circle-u.l" } };

    for (const auto& [corner, name] : handles)
    {
        const auto image = UiImageTable::getImage (name);

        if (image.isValid())
            g.drawImage (image, juce::Rectangle<float> (corner.x - 10.0f, corner.y - 10.0f, 20.0f, 20.0f));
    }
}
