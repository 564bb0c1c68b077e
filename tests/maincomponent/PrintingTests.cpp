#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "TestProduct.h"
#include "platform/ImageFileReader.h"
#include "platform/PhotoPrinter.h"
#include "WindowTestSupport.h"

namespace
{
    // Stands in for a CUPS queue: keeps a copy of each page image it is given.
    struct PageFilePrinter : PhotoPrinter
    {
        juce::StringArray getDestinationNames (juce::String& whyNone) override
        {
            // The reason is written on every call and is empty unless a test sets one, so a list
            // can be empty with or without a reason.
            whyNone = unreachable;
            return destinations;
        }

        // The second name, not the first, so a panel that merely preselects the top entry is
        // noticed. With the list cleared, JUCE's StringArray gives an empty string here.
        juce::String getDefaultDestinationName() override       { return destinations[1]; }
        juce::Rectangle<float> getPaperSize (const juce::String&) override { return paper; }

        juce::String printPage (const juce::String& destination, const juce::String& title,
                                const juce::File& pageImage, bool isLandscape) override
        {
            printedOn = destination;
            jobTitle = title;
            landscape = isLandscape;
            // Copied even when the job is then refused, so a test of a refusal has a page to
            // delete as well.
            pageImage.copyFileTo (page);
            // Empty text means that the job was accepted.
            return refusal;
        }

        juce::StringArray destinations { "Office", "Studio" };
        // Every instance uses this same path. The tests delete the page when they are done, or a
        // later one could read an old page as its own.
        juce::File page = lumivale::test::scratchFolder().getChildFile ("printed-page.png");
        juce::String printedOn, jobTitle, refusal, unreachable;
        bool landscape = false;
        juce::Rectangle<float> paper = a4Paper();
    };

    SxOwned<SxImageRgbaBytes> solid (int width, int height, PackedColor colour)
    {
        SxOwned<SxImageRgbaBytes> picture (new SxImageRgbaBytes (width, height));
        picture->fill (colour);
        return picture;
    }
}

TEST (PrintPageLayout, FitsThePictureOnOnePageTurnedToItsShape)
{
    const auto paper = PhotoPrinter::a4Paper();
    // The page is turned only for a picture wider than it is high, so the square one stays
    // upright.
    const struct { int w, h; bool landscape; } cases[] = { { 3000, 2000, true }, { 2000, 3000, false }, { 500, 500, false }, { 1, 4000, false } };

    for (auto& c : cases)
    {
        // For 3000 x 2000 the turned A4 page is 841.89 x 595.28 points: at full width the picture
        // is 561.26 high, which fits, so the width is the side that touches.
        const auto layout = PrintPageLayout::fit (c.w, c.h, paper);
        EXPECT_EQ (layout.landscape, c.landscape) << c.w << " x " << c.h;
        EXPECT_EQ (layout.page.getWidth() > layout.page.getHeight(), c.landscape);

        // Whole, touching the page on two sides (no margins), centred, proportions kept.
        EXPECT_TRUE (layout.page.expanded (0.01f).contains (layout.pictureArea));
        EXPECT_TRUE (std::abs (layout.pictureArea.getWidth() - layout.page.getWidth()) < 0.01f
                      || std::abs (layout.pictureArea.getHeight() - layout.page.getHeight()) < 0.01f);
        EXPECT_NEAR (layout.pictureArea.getCentreX(), layout.page.getCentreX(), 0.01f);
        EXPECT_NEAR (layout.pictureArea.getCentreY(), layout.page.getCentreY(), 0.01f);
        // The tolerance shrinks with the ratio. For 1 x 4000 the ratio is 0.00025, and a fixed
        // 0.001 would let almost any thin strip pass.
        EXPECT_NEAR (layout.pictureArea.getWidth() / layout.pictureArea.getHeight(), (float) c.w / (float) c.h, 0.001f * c.w / c.h);
    }
}

TEST (PhotoPrinter, ThePageImageIsThePictureCentredOnWhitePaper)
{
    PageFilePrinter printer;
    auto picture = solid (300, 200, packed::make (255, 200, 20, 20));
    picture->setPixel (packed::make (0, 0, 0, 0), 0, 0);   // transparent prints as the paper

    // An empty result means that the page went out; otherwise the text is the reason.
    ASSERT_EQ (printer.printPicture (*picture, "Studio", "Job"), juce::String());
    EXPECT_TRUE (printer.landscape);
    EXPECT_EQ (printer.printedOn, "Studio");

    const auto page = ImageFileReader::readPictureFile (printer.page);
    ASSERT_TRUE (page.isValid()) << page.error;
    auto& image = *page.image;

    // A4 turned: the picture spans the width, white bands above and below.
    EXPECT_EQ (image.width, 300);
    EXPECT_NEAR ((double) image.height / image.width, 595.28 / 841.89, 0.01);
    // The page is 300 wide and about 300 * 595.28 / 841.89 = 212 high, so each band is 6 pixels
    // and the probe at band / 2 lies inside it. Pixel (0, band) is the picture's own corner, made
    // transparent above.
    const int band = (image.height - 200) / 2;
    EXPECT_EQ (image.getPixel (150, band / 2), 0xffffffffu);
    EXPECT_EQ (image.getPixel (150, image.height / 2), packed::make (255, 200, 20, 20));
    EXPECT_EQ (image.getPixel (0, band), 0xffffffffu);
    EXPECT_EQ (image.getPixel (150, image.height - 1 - band / 2), 0xffffffffu);
    // 300 pixels across 841.89 points, at 72 points to the inch, are about 25.66 dots per inch.
    // The file has to carry this for the page to come out at paper size.
    EXPECT_NEAR (page.dotsPerInchX, 300.0 * 72.0 / 841.89, 0.1);
    printer.page.deleteFile();
}

TEST (PhotoPrinter, ThePageIsComposedOnTheQueuesOwnPaper)
{
    // The ratio is height to width of the finished page, after any turn. A4 gives 1.414 and Letter
    // 1.294, far enough apart for the tolerance of 0.01 to show which paper was used.
    struct Case { juce::Rectangle<float> paper; int pictureWidth, pictureHeight; double pageRatio; };
    const Case cases[] = {
        { PhotoPrinter::a4Paper(), 200, 300, 841.89 / 595.28 },
        { { 0.0f, 0.0f, 612.0f, 792.0f }, 200, 300, 792.0 / 612.0 },      // US Letter
        { { 0.0f, 0.0f, 612.0f, 792.0f }, 300, 200, 612.0 / 792.0 },      // turned for a wide picture
    };

    for (const auto& c : cases)
    {
        PageFilePrinter printer;
        printer.paper = c.paper;
        auto picture = solid (c.pictureWidth, c.pictureHeight, packed::make (255, 40, 90, 160));
        ASSERT_EQ (printer.printPicture (*picture, "Office", "Job"), juce::String());

        const auto page = ImageFileReader::readPictureFile (printer.page);
        ASSERT_TRUE (page.isValid()) << page.error;
        EXPECT_NEAR ((double) page.image->height / page.image->width, c.pageRatio, 0.01) << c.paper.toString();
        // Deleted in each round, so the next case can't read this page.
        printer.page.deleteFile();
    }
}

namespace
{
    class Printing : public lumivale::test::ProductTest
    {
    protected:
        void SetUp() override
        {
            // Comes first: the lines below already use the product.
            ProductTest::SetUp();
            product->openTestPhoto (40, 60);
            product->fullSizePicture = solid (40, 60, packed::make (255, 10, 120, 200));
            auto stand = std::make_unique<PageFilePrinter>();
            // The plain pointer is taken before ownership moves to the product, so the tests can
            // still set and read the printer; it is valid while the product keeps it.
            printer = stand.get();
            product->setPrinter (std::move (stand));
        }

        // Answers the print panel as the user would.
        void answerPrintPanel (int button)
        {
            // The panel must already be open. A failed ASSERT leaves only this helper, and the
            // calling test goes on.
            auto* panel = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
            ASSERT_NE (panel, nullptr);
            // 1 prints and 0 cancels. The panel's callback runs from the message loop, hence the
            // turns that follow.
            panel->exitModalState (button);

            for (int i = 0; i < 3; ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

            // The page is written and sent off the message thread.
            product->finishBackgroundWrites();
            // Lets messages posted by the finished work arrive, such as the one that tells of a
            // refused job.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        PageFilePrinter* printer = nullptr;
    };
}

TEST_F (Printing, ThePrintPanelSendsTheFittedPageToTheChosenPrinter)
{
    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    product->printPhoto();
    answerPrintPanel (1);

    EXPECT_EQ (printer->printedOn, "Studio");   // the default printer is preselected
    // The picture is 40 x 60, higher than wide, so the page isn't turned.
    EXPECT_FALSE (printer->landscape);
    EXPECT_EQ (printer->jobTitle, "Lumivale picture");
    EXPECT_TRUE (printer->page.existsAsFile());
    EXPECT_TRUE (product->fileAlerts.isEmpty());
    printer->page.deleteFile();

    // Cancel prints nothing; a refused job is told.
    printer->printedOn = {};
    // The name was cleared first because it still held Studio from the job before; it staying
    // empty proves that nothing was sent.
    product->printPhoto();
    answerPrintPanel (0);
    EXPECT_EQ (printer->printedOn, "");

    // CUPS ends its reasons with a full stop: the sentence gets one, not two.
    printer->refusal = "The printer or class is not accepting jobs.";
    product->printPhoto();
    answerPrintPanel (1);
    // Neither the printed job nor the cancelled one has raised an alert, so the refusal's must be
    // the first.
    ASSERT_EQ (product->fileAlerts.size(), 1);
    EXPECT_TRUE (product->fileAlerts[0].endsWith ("The printer or class is not accepting jobs.")) << product->fileAlerts[0];
    printer->page.deleteFile();
}

TEST_F (Printing, NoPrinterIsToldBeforeAnyRenderAndWithoutAPanel)
{
    // A render would fail here and be told instead: the printers are asked first.
    product->fullSizeRenderFails = true;
    printer->destinations.clear();

    // Without a reason the alert says that no printer is set up; with one it gives the reason and
    // goes on with advice.
    struct Case { juce::String unreachable; juce::String told; };
    const Case cases[] = {
        { {}, "No printer is set up" },
        { "the print service (CUPS) is not running", "the print service (CUPS) is not running. Start" },
    };

    for (const auto& c : cases)
    {
        product->fileAlerts.clear();
        printer->unreachable = c.unreachable;
        product->printPhoto();
        // The alert is recorded as soon as the command returns, with no panel opened, so this test
        // needs neither an answer nor a display.
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        ASSERT_EQ (product->fileAlerts.size(), 1);
        EXPECT_TRUE (product->fileAlerts[0].startsWith ("NoPrinterAlert")) << product->fileAlerts[0];
        EXPECT_TRUE (product->fileAlerts[0].contains (c.told)) << product->fileAlerts[0];
    }
}
