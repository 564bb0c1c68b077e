/*
 * Turns the whole component by its transform on timer ticks, while paint just picks the picture.
 * With the alternate picture the timer keeps running but its ticks do nothing.
 */
#include "ActivityIndicator.h"
#include "foundation/UiImageTable.h"

ActivityIndicator::ActivityIndicator()
    : turningImage (UiImageTable::getImage ("Activity_Indicator")),
      alternateImage (UiImageTable::getImage ("Activity_Indicator_Still"))
{
}

void ActivityIndicator::start()
{
    step = 0;
    startTimer (50);
}

void ActivityIndicator::stop()
{
    stopTimer();
}

void ActivityIndicator::setAlternateImage (bool useAlternate)
{
    alternate = useAlternate;
    repaint();
}

void ActivityIndicator::timerCallback()
{
    if (alternate)
        return;

    const auto centre = getBounds().toFloat().getCentre();
    // Step 4 gives 4 x 0.3926991 = 1.5708, a quarter turn; 16 steps make a full one.
    setTransform (juce::AffineTransform::rotation ((float) step * 0.3926991f, centre.x, centre.y));
    step = (step + 1) % 16;
}

void ActivityIndicator::paint (juce::Graphics& g)
{
    const auto& image = alternate ? alternateImage : turningImage;

    if (image.isValid())
        g.drawImageWithin (image, 0, 0, getWidth(), getHeight(), juce::RectanglePlacement::stretchToFit);
}
