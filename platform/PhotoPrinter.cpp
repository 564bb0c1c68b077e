/*
 * Turns a picture into one printed sheet. printPicture fits the picture to the destination's paper
 * in points, renders that layout as a white page in pixels, writes it to a temporary .png file and
 * hands that to the subclass's printPage. The first step that fails ends the job.
 */
#include "PhotoPrinter.h"
#include "ImageFileWriter.h"
#include <cmath>

PrintPageLayout PrintPageLayout::fit (int pictureWidth, int pictureHeight, juce::Rectangle<float> paper)
{
    PrintPageLayout layout;
    const float shortSide = juce::jmin (paper.getWidth(), paper.getHeight());
    const float longSide = juce::jmax (paper.getWidth(), paper.getHeight());
    layout.landscape = pictureWidth > pictureHeight;
    layout.page = layout.landscape ? juce::Rectangle<float> (longSide, shortSide) : juce::Rectangle<float> (shortSide, longSide);

    // Without a size there is no scale: pictureArea stays empty, and makePageImage answers that
    // with null.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return layout;

    // The smaller ratio lets both sides fit: 3000 x 2000 on A4 turned to 841.89 x 595.28 takes
    // 0.281, not 0.298.
    const float scale = juce::jmin (layout.page.getWidth() / (float) pictureWidth, layout.page.getHeight() / (float) pictureHeight);
    layout.pictureArea = juce::Rectangle<float> ((float) pictureWidth * scale, (float) pictureHeight * scale)
                             .withCentre (layout.page.getCentre());
    return layout;
}

SxOwned<SxImageRgbaBytes> PhotoPrinter::makePageImage (const SxImageRgbaBytes& picture, const PrintPageLayout& layout)
{
    if (! picture.hasPixels() || layout.pictureArea.isEmpty())
        return {};

    const double pixelsPerPoint = picture.width / (double) layout.pictureArea.getWidth();
    // The picture spans one side of the page, so jmax keeps rounding from making the page smaller
    // than it. Here 3000 x 2000 gives 3000 x 2121.
    const int width = juce::jmax (picture.width, (int) std::lround (layout.page.getWidth() * pixelsPerPoint));
    const int height = juce::jmax (picture.height, (int) std::lround (layout.page.getHeight() * pixelsPerPoint));

    SxOwned<SxImageRgbaBytes> page (new SxImageRgbaBytes());

    if (! page->allocate (width, height))
        return {};

    page->fill (0xffffffff);
    // Integer halving keeps the offset on whole pixels: 121 spare rows put 60 above and 61 below.
    const float x = (float) ((width - picture.width) / 2);
    const float y = (float) ((height - picture.height) / 2);

    // Transparent parts of the picture print as the paper's white.
    SxOwned<SxImageRgbaBytes> placed (new SxImageRgbaBytes());

    if (! placed->allocate (width, height))
        return {};

    placed->copyRegion (picture, ImageRegion::of (0, 0, (float) picture.width - 1, (float) picture.height - 1), { x, y });
    page->compositeOver (*placed);
    return page;
}

juce::String PhotoPrinter::printPicture (const SxImageRgbaBytes& picture, const juce::String& destination, const juce::String& jobTitle)
{
    const auto layout = PrintPageLayout::fit (picture.width, picture.height, getPaperSize (destination));
    const auto page = makePageImage (picture, layout);

    if (page == nullptr)
        return "there is not enough memory for the page";

    // Deleted when this function returns, so printPage must be done with the file by then.
    juce::TemporaryFile pageFile (".png");
    PictureWriteOptions options;
    // Pixels per inch of page width: 3000 across 841.89 points is about 256.6.
    options.dotsPerInch = 72.0 * page->width / layout.page.getWidth();

    const auto problem = ImageFileWriter::writePictureFile (*page, pageFile.getFile(), options);

    if (problem.isNotEmpty())
        return problem;

    return printPage (destination, jobTitle, pageFile.getFile(), layout.landscape);
}
