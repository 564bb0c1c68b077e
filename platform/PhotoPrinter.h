#pragma once

#include "foundation/SxImageRgbaBytes.h"
#include <juce_graphics/juce_graphics.h>

// Where a picture lies on its page: fitted whole on one page without
// margins, centred, the page turned to landscape when the picture is wider
// than high. Sizes in points (1/72 inch).
struct PrintPageLayout
{
    bool landscape = false;
    juce::Rectangle<float> page;        // the page as it is printed, turned when landscape
    juce::Rectangle<float> pictureArea; // the picture's place on it

    // paper is the sheet's size in portrait (width <= height).
    static PrintPageLayout fit (int pictureWidth, int pictureHeight, juce::Rectangle<float> paper);
};

// The system's printers, as CUPS offers them; tests give a stand-in.
class PhotoPrinter
{
public:
    virtual ~PhotoPrinter() = default;

    // The printers; with none, whyNone says why when it is not simply that
    // none is set up (the print service does not answer).
    virtual juce::StringArray getDestinationNames (juce::String& whyNone) = 0;
    // Empty when no printer is set up.
    virtual juce::String getDefaultDestinationName() = 0;
    // The destination's default paper in portrait, in points: the user's own
    // choice for it, else the queue's default; A4 when neither is stated.
    virtual juce::Rectangle<float> getPaperSize (const juce::String& destination) = 0;
    // Prints the page image (a PNG of the page's proportions) on one sheet.
    // Empty on success, otherwise why the job was refused.
    virtual juce::String printPage (const juce::String& destination, const juce::String& jobTitle,
                                    const juce::File& pageImage, bool landscape) = 0;

    // Lays the picture out on the destination's paper and prints it. Empty on
    // success, otherwise what went wrong.
    juce::String printPicture (const SxImageRgbaBytes& picture, const juce::String& destination, const juce::String& jobTitle);

    // The page: white paper of the layout's proportions at the picture's own
    // pixel density, the picture composited onto it in its place.
    static SxOwned<SxImageRgbaBytes> makePageImage (const SxImageRgbaBytes& picture, const PrintPageLayout& layout);

    static juce::Rectangle<float> a4Paper()  { return { 0.0f, 0.0f, 595.28f, 841.89f }; }

    // The CUPS printers of this machine.
    static std::unique_ptr<PhotoPrinter> createSystemPrinter();
};
