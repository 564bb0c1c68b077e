/*
 * Draws a rounded plate with optional header, footer and shadow. updateShape turns the current
 * size into paths, and paint only fills and strokes them. A change to the public flags or
 * footerHeight that affects a path therefore needs another updateShape call.
 */
#include "SxRoundedComponent.h"

namespace
{
    // Whatever corner size the owner passes, the plate is drawn with this one.
    constexpr float drawnCornerSize = 10.0f;
    // Room on each side for the shadow, whose blur radius of 25 fits inside it.
    constexpr float shadowMargin = 30.0f;
}

SxRoundedComponent::SxRoundedComponent (const juce::String& name, bool hasHeader, bool onlyTopCorners, bool hasShadow,
                                        bool hasFooter, float /*cornerSize*/)
    : SxComponent (name),
      header (hasHeader), topCornersOnly (onlyTopCorners), footer (hasFooter), shadow (hasShadow)
{
    updateShape();
}

void SxRoundedComponent::resized()
{
    updateShape();
}

void SxRoundedComponent::updateShape()
{
    repaint();
    bodyPath.clear();
    headerPath.clear();
    footerPath.clear();

    const auto bounds = getLocalBounds().toFloat();
    // A 400 x 300 component with a shadow gets a 340 x 240 body at (30, 30), and without one 396 x
    // 296 at (2, 2). The 2 pixels hold the outer half of the 3 pixel outline.
    const float inset = shadow ? shadowMargin : 2.0f;
    bodyBounds = { bounds.getX() + inset, bounds.getY() + inset,
                   juce::jmax (0.0f, bounds.getWidth() - 2.0f * inset),
                   juce::jmax (0.0f, bounds.getHeight() - 2.0f * inset) };

    bodyPath.addRoundedRectangle (bodyBounds.getX(), bodyBounds.getY(), bodyBounds.getWidth(), bodyBounds.getHeight(),
                                  drawnCornerSize, drawnCornerSize, true, true, ! topCornersOnly, ! topCornersOnly);

    headerPath.addRoundedRectangle (bodyBounds.getX(), bodyBounds.getY(), bodyBounds.getWidth(), 25.0f,
                                    drawnCornerSize, drawnCornerSize, true, true, false, false);

    // At a height of 300 and a footerHeight of 30 the band runs from y 240 to 270, the lower edge
    // of a body with a shadow.
    footerPath.addRectangle (25.0f, (float) (getHeight() - footerHeight - 30), (float) (getWidth() - 50), (float) footerHeight);

    // The constructor calls this at size zero, so the image is made at the first real size. It is
    // kept from then on, and paint stretches it to later sizes.
    if (shadow && getWidth() > 0 && getHeight() > 0 && shadowImage.isNull())
    {
        shadowImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics g (shadowImage);
        juce::DropShadow (juce::Colours::black, 25, {}).drawForPath (g, bodyPath);
    }
}

void SxRoundedComponent::paint (juce::Graphics& g)
{
    if (shadow && shadowImage.isValid())
        g.drawImage (shadowImage, 0, 0, getWidth(), getHeight(), 0, 0, shadowImage.getWidth(), shadowImage.getHeight());

    g.setColour (juce::Colour (0xff353535));
    g.fillPath (bodyPath);

    if (footer)
    {
        juce::Graphics::ScopedSaveState state (g);
        // Keeps the square footer band inside the rounded body; the saved state lifts the clip
        // again before the header is drawn.
        g.reduceClipRegion (bodyPath);
        g.setColour (juce::Colour (0xff3d3d3d));
        g.fillPath (footerPath);
    }

    if (header)
    {
        g.setColour (juce::Colour (0xff4d4d4d));
        g.fillPath (headerPath);
    }

    g.setColour (juce::Colour (0xccffffff));
    g.strokePath (bodyPath, juce::PathStrokeType (strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
