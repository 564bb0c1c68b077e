#include "CupsJobOptions.h"

int cupsjob::makePageOptions (const cups_dest_t* userDestination, bool landscape, cups_option_t** options)
{
    int numOptions = 0;
    *options = nullptr;

    if (userDestination != nullptr)
        for (int i = 0; i < userDestination->num_options; ++i)
            numOptions = cupsAddOption (userDestination->options[i].name, userDestination->options[i].value, numOptions, options);

    numOptions = cupsAddOption ("fit-to-page", "true", numOptions, options);
    numOptions = cupsAddOption ("print-scaling", "fit", numOptions, options);
    numOptions = cupsAddOption ("orientation-requested", landscape ? "4" : "3", numOptions, options);

    for (const char* margin : { "page-left", "page-right", "page-top", "page-bottom" })
        numOptions = cupsAddOption (margin, "0", numOptions, options);

    return numOptions;
}

bool cupsjob::schedulerAnswers()
{
    http_t* http = httpConnect2 (cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);

    if (http == nullptr)
        return false;

    httpClose (http);
    return true;
}

juce::String cupsjob::describeLastError()
{
    // Taken before the scheduler is asked, which leaves errors of its own.
    const auto status = cupsLastError();
    const juce::String message { juce::CharPointer_UTF8 (cupsLastErrorString()) };

    // A job sent to a scheduler that is gone fails as an "internal error"
    // carrying the socket's errno: asked again, it answers or it does not.
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || ! schedulerAnswers())
        return "the print service (CUPS) is not running";

    return message;
}
