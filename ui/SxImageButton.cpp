/*
 * Draws an image button with a replaceable placement rule and tests clicks against the image as it
 * was drawn. setImages stores the options and also passes them to JUCE, because either side may do
 * the painting. paintImagePlacedBy chooses the image, works out its rectangle and records it;
 * hitTest later maps the mouse back through that rectangle. While nothing has been recorded, hit
 * testing is left to JUCE.
 */
#include "SxImageButton.h"

SxImageButton::SxImageButton (const juce::String& name)
{
    setName (name);
}

void SxImageButton::setImages (bool resizeButtonNowToFitThisImage, bool rescaleImagesWhenButtonSizeChanges,
                               bool preserveImageProportions,
                               const juce::Image& normalImage, float imageOpacityWhenNormal, juce::Colour overlayColourWhenNormal,
                               const juce::Image& overImage, float imageOpacityWhenOver, juce::Colour overlayColourWhenOver,
                               const juce::Image& downImage, float imageOpacityWhenDown, juce::Colour overlayColourWhenDown,
                               float hitTestAlphaThreshold)
{
    rescaleImages = rescaleImagesWhenButtonSizeChanges;
    preserveProportions = preserveImageProportions;
    normalOpacity = imageOpacityWhenNormal;
    overOpacity = imageOpacityWhenOver;
    downOpacity = imageOpacityWhenDown;
    normalOverlay = overlayColourWhenNormal;
    overOverlay = overlayColourWhenOver;
    downOverlay = overlayColourWhenDown;
    alphaThreshold = hitTestAlphaThreshold;

    juce::ImageButton::setImages (resizeButtonNowToFitThisImage, rescaleImagesWhenButtonSizeChanges, preserveImageProportions,
                                  normalImage, imageOpacityWhenNormal, overlayColourWhenNormal,
                                  overImage, imageOpacityWhenOver, overlayColourWhenOver,
                                  downImage, imageOpacityWhenDown, overlayColourWhenDown, hitTestAlphaThreshold);
}

void SxImageButton::paintImagePlacedBy (juce::Graphics& g, bool isOver, bool isDown, ProportionalPlacement placement)
{
    // A disabled button ignores the mouse but can still show its down image through the toggle
    // state below.
    if (! isEnabled())
        isOver = isDown = false;

    const bool showsDown = isDown || (toggleShowsDownImage && getToggleState());
    const auto image = showsDown ? getDownImage() : (isOver ? getOverImage() : getNormalImage());

    if (image.isNull())
        return;

    const int iw = image.getWidth(), ih = image.getHeight();
    const int w = getWidth(), h = getHeight();

    // Without rescaling the image keeps its size and is centred: 20 x 10 in a 50 x 30 button lands
    // at (15, 10).
    if (! rescaleImages)
        drawnImageBounds = { (w - iw) / 2, (h - ih) / 2, iw, ih };
    else if (! preserveProportions)
        drawnImageBounds = { 0, 0, w, h };
    else
        drawnImageBounds = placement (iw, ih, w, h);

    auto& lookAndFeel = getLookAndFeel();
    auto drawImage = [&] (const juce::Colour& overlay, float opacity)
    {
        // The look and feel takes a pointer to a non-const image. Copying a juce::Image shares its
        // pixels, so this is cheap.
        auto copy = image;
        lookAndFeel.drawImageButton (g, &copy, drawnImageBounds.getX(), drawnImageBounds.getY(),
                                     drawnImageBounds.getWidth(), drawnImageBounds.getHeight(), overlay, opacity, *this);
    };

    if (showsDown)
        drawImage (downOverlay, downOpacity);
    else if (isOver)
        drawImage (overOverlay, overOpacity);
    else
        drawImage (normalOverlay, normalOpacity);
}

void SxImageButton::paintButton (juce::Graphics& g, bool isOver, bool isDown)
{
    // JUCE's own painting does not fill drawnImageBounds, which is why hitTest has a fallback to
    // JUCE's version.
    if (toggleShowsDownImage)
        juce::ImageButton::paintButton (g, isOver, isDown);
    else
        paintImagePlacedBy (g, isOver, isDown, &centredFitPlacement);
}

juce::Rectangle<int> SxImageButton::centredFitPlacement (int iw, int ih, int w, int h)
{
    // Guards the divisions below against an empty image.
    if (iw <= 0 || ih <= 0)
        return {};

    // The larger height-to-width ratio decides which side limits the size. In a 60 x 60 button, a
    // 100 x 50 image (0.5 against 1) becomes 60 x 30 at (0, 15), and a 50 x 100 image (2 against
    // 1) becomes 30 x 60 at (15, 0).
    const float imageRatio = (float) ih / (float) iw;
    const float destRatio = (float) h / (float) w;
    const int newW = imageRatio > destRatio ? juce::roundToInt ((float) h / imageRatio) : w;
    const int newH = imageRatio > destRatio ? h : juce::roundToInt ((float) w * imageRatio);
    return { (w - newW) / 2, (h - newH) / 2, newW, newH };
}

bool SxImageButton::hitTest (int x, int y)
{
    if (alphaThreshold <= 0.0f || drawnImageBounds.isEmpty())
        return juce::ImageButton::hitTest (x, y);

    if (! drawnImageBounds.contains (x, y))
        return false;

    // The normal image decides the clickable shape even while the over or down image is showing,
    // so the shape does not change under the mouse.
    const auto image = getNormalImage();

    if (image.isNull())
        return true;

    // Scales the point back to image pixels. With a 40-pixel-wide image drawn 80 wide from x = 10,
    // x = 50 gives pixel 20. The contains check above keeps the result inside the image: the last
    // offset, 79, gives 39.
    const int px = ((x - drawnImageBounds.getX()) * image.getWidth()) / drawnImageBounds.getWidth();
    const int py = ((y - drawnImageBounds.getY()) * image.getHeight()) / drawnImageBounds.getHeight();
    // Alpha runs from 0 to 255, so a threshold of 0.5 means 127.5: alpha 128 is a hit and 127 is
    // not.
    return (float) image.getPixelAt (px, py).getAlpha() > alphaThreshold * 255.0f;
}
