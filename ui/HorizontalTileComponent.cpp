/*
 * Draws three images side by side as one strip, each stretched whole to the component's current
 * height, so a change of size needs no layout step.
 */
#include "HorizontalTileComponent.h"

HorizontalTileComponent::HorizontalTileComponent (const juce::Image& left, const juce::Image& middle, const juce::Image& right)
    : leftImage (left), middleImage (middle), rightImage (right)
{
}

bool HorizontalTileComponent::hasAllImages() const
{
    return leftImage.isValid() && middleImage.isValid() && rightImage.isValid();
}

void HorizontalTileComponent::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);

    const int leftWidth = (int) (leftImage.getWidth() * 0.5);
    const int rightWidth = (int) (rightImage.getWidth() * 0.5);
    const int height = getHeight();

    auto drawWhole = [&g, height] (const juce::Image& image, int x, int width)
    {
        if (image.isValid())
            g.drawImage (image, x, 0, width, height, 0, 0, image.getWidth(), image.getHeight());
    };

    drawWhole (leftImage, 0, leftWidth);
    // With end images 20 and 30 pixels wide in a strip 200 wide, the middle starts at 10 and gets
    // 200 - 10 - 15 = 175. A missing end image counts as width 0, so the middle spreads over its
    // place.
    drawWhole (middleImage, leftWidth, getWidth() - leftWidth - rightWidth);
    drawWhole (rightImage, getWidth() - rightWidth, rightWidth);
}
