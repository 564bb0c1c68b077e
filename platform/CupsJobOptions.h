#pragma once

#include <cups/cups.h>
#include <juce_core/juce_core.h>

// What a print job asks of CUPS, apart from the printing itself.
namespace cupsjob
{
    // The options of a one-page job: the user's own for the destination, as
    // CUPS gives them to this account (cupsGetNamedDest merges ~/.cups/lpoptions,
    // as lp takes them), with the page's fit, margins and orientation on top.
    // The user's paper stays: the page was laid out on it. Free with cupsFreeOptions.
    int makePageOptions (const cups_dest_t* userDestination, bool landscape, cups_option_t** options);

    // What the user is told of CUPS's last error: a scheduler that cannot be
    // reached is said to be not running, whatever errno it left.
    juce::String describeLastError();

    // Whether the scheduler CUPS is set to use takes a connection now.
    bool schedulerAnswers();
}
