#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "platform/CupsJobOptions.h"
#include "platform/PhotoPrinter.h"
#include <cstdlib>

// The job takes the user's own options for the queue, as CUPS hands them to
// this account (the paper of ~/.cups/lpoptions among them), with the page's
// placement on top: the page laid out on A4 must not come out on the queue's Letter.
TEST (CupsJobOptions, TheUsersOptionsComeWithThePagesPlacementOnTop)
{
    cups_dest_t user {};
    user.name = const_cast<char*> ("PDF");
    user.num_options = cupsParseOptions ("media=A4 ColorModel=Gray fit-to-page=false orientation-requested=3", 0, &user.options);

    const struct { bool landscape; const char* orientation; } cases[] = { { true, "4" }, { false, "3" } };

    for (const auto& c : cases)
    {
        cups_option_t* options = nullptr;
        const int count = cupsjob::makePageOptions (&user, c.landscape, &options);

        EXPECT_STREQ (cupsGetOption ("media", count, options), "A4");
        EXPECT_STREQ (cupsGetOption ("ColorModel", count, options), "Gray");
        EXPECT_STREQ (cupsGetOption ("fit-to-page", count, options), "true");
        EXPECT_STREQ (cupsGetOption ("print-scaling", count, options), "fit");
        EXPECT_STREQ (cupsGetOption ("orientation-requested", count, options), c.orientation);
        EXPECT_STREQ (cupsGetOption ("page-top", count, options), "0");
        cupsFreeOptions (count, options);
    }

    // Without the user's options the page still prints fitted, on the queue's own paper.
    cups_option_t* options = nullptr;
    const int count = cupsjob::makePageOptions (nullptr, false, &options);
    EXPECT_EQ (cupsGetOption ("media", count, options), nullptr);
    EXPECT_STREQ (cupsGetOption ("fit-to-page", count, options), "true");
    cupsFreeOptions (count, options);
    cupsFreeOptions (user.num_options, user.options);
}

// CUPS stopped, before the print panel or between it and Print: both say the
// print service is not running, never the socket's "No such file or directory".
TEST (CupsPrinting, AStoppedPrintServiceIsToldAsNotRunning)
{
    const auto socket = lumivale::test::privateFolder ("stopped-cups").getChildFile ("cups.sock");
    socket.deleteFile();
    setenv ("CUPS_SERVER", socket.getFullPathName().toRawUTF8(), 1);
    cupsSetServer (nullptr);   // CUPS keeps the server it read; read it again

    auto printer = PhotoPrinter::createSystemPrinter();
    juce::String whyNone;
    EXPECT_TRUE (printer->getDestinationNames (whyNone).isEmpty());
    EXPECT_EQ (whyNone, "the print service (CUPS) is not running");

    const auto page = lumivale::test::scratchFolder().getChildFile ("page.png");
    ASSERT_TRUE (page.replaceWithText ("page"));
    EXPECT_EQ (printer->printPage ("PDF", "Lumivale picture", page, false), "the print service (CUPS) is not running");

    page.deleteFile();
    unsetenv ("CUPS_SERVER");
    cupsSetServer (nullptr);
}
