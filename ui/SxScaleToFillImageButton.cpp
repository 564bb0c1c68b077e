/*
 * Draws a button image large enough to cover the whole button and accepts dropped image files.
 * coverPlacement computes the rectangle and is handed to the base class's painting as a function.
 * Drops are filtered by file ending and passed to dropListener.
 */
#include "SxScaleToFillImageButton.h"

SxScaleToFillImageButton::SxScaleToFillImageButton (const juce::String& name)
    : SxImageButton (name)
{
}

// Fits the side that leaves no gap and centres the overflow. A 200 x 100 image on a 100 x 100
// button has ratio 0.5, below the button's 1, so it is drawn 200 x 100 at x -50. The widths and
// the image height must not be zero, as they are divisors.
juce::Rectangle<int> SxScaleToFillImageButton::coverPlacement (int iw, int ih, int w, int h)
{
    const double ratio = (double) ih / (double) iw;
    int drawnWidth, drawnHeight;

    if ((double) h / (double) w > ratio)
    {
        drawnHeight = h;
        drawnWidth = juce::roundToInt ((double) h / ratio);
    }
    else
    {
        drawnWidth = w;
        drawnHeight = juce::roundToInt (ratio * (double) w);
    }

    return { (w - drawnWidth) / 2, (h - drawnHeight) / 2, drawnWidth, drawnHeight };
}

void SxScaleToFillImageButton::paintButton (juce::Graphics& g, bool isOver, bool isDown)
{
    paintImagePlacedBy (g, isOver, isDown, &coverPlacement);
}

bool SxScaleToFillImageButton::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (! acceptsFileDrops || files.isEmpty())
        return false;

    static const char* const endings[] = { "JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP" };

    // One matching path is enough to accept the whole drag.
    for (const auto& path : files)
        for (auto* ending : endings)
            if (path.endsWithIgnoreCase (ending))
                return true;

    return false;
}

// Passes on only the first path, however many are dropped.
void SxScaleToFillImageButton::filesDropped (const juce::StringArray& files, int, int)
{
    if (dropListener != nullptr && ! files.isEmpty())
        dropListener->fileDropped (juce::File (files[0]));
}
