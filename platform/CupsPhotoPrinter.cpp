/*
 * Lists printers, finds their paper sizes and prints a page image through CUPS. Names are looked
 * up afresh in each call, so no CUPS data is held between calls. Paper sizes come back as
 * rectangles in points, and an empty one inside this code means "not known", which moves the
 * search to its next source and finally to A4. A failed print is described from CUPS's last error,
 * which has to be read before another request replaces it.
 */
#include "PhotoPrinter.h"
#include "CupsJobOptions.h"
#include <cups/cups.h>
#include <cups/pwg.h>

namespace
{
    // The destinations of the CUPS server and the user's lpoptions, freed with the list.
    struct Destinations
    {
        // The members' initial values are set before this body runs, so the count stored here
        // stays.
        Destinations()   { count = cupsGetDests (&dests); }
        ~Destinations()  { cupsFreeDests (count, dests); }

        cups_dest_t* find (const juce::String& name) const
        {
            // An empty name asks for the default destination. The result points into this list and
            // must not be used after it is gone.
            return name.isEmpty() ? cupsGetDest (nullptr, nullptr, count, dests)
                                  : cupsGetDest (name.toRawUTF8(), nullptr, count, dests);
        }

        cups_dest_t* dests = nullptr;
        int count = 0;
    };

    // PWG sizes are in hundredths of a millimetre.
    juce::Rectangle<float> paperOfSize (int width, int length)
    {
        // An empty rectangle tells the callers to try another source.
        if (width <= 0 || length <= 0)
            return {};

        // An inch is 2540 of these units and 72 points, so A4's 21000 x 29700 becomes about 595 x
        // 842 points.
        return { 0.0f, 0.0f, (float) width * 72.0f / 2540.0f, (float) length * 72.0f / 2540.0f };
    }

    juce::Rectangle<float> paperNamed (const char* media)
    {
        // Tries the self-describing form first, such as "iso_a4_210x297mm", then older names such
        // as "iso-a4".
        const pwg_media_t* size = pwgMediaForPWG (media);

        if (size == nullptr)
            size = pwgMediaForLegacy (media);

        return size != nullptr ? paperOfSize (size->width, size->length) : juce::Rectangle<float>();
    }

    // "media-col-default" holds the size even where "media-default" is left empty.
    juce::Rectangle<float> queueDefaultPaper (cups_dest_t& dest, cups_dinfo_t* info)
    {
        // The size is nested: the collection holds "media-size", which holds the two dimensions.
        // If a level is absent or the size is empty, the search falls through to the media keyword
        // below.
        if (auto* collection = cupsFindDestDefault (CUPS_HTTP_DEFAULT, &dest, info, "media-col"))
            if (auto* col = ippGetCollection (collection, 0))
                if (auto* sizeAttribute = ippFindAttribute (col, "media-size", IPP_TAG_BEGIN_COLLECTION))
                    if (auto* size = ippGetCollection (sizeAttribute, 0))
                    {
                        auto* x = ippFindAttribute (size, "x-dimension", IPP_TAG_INTEGER);
                        auto* y = ippFindAttribute (size, "y-dimension", IPP_TAG_INTEGER);

                        if (x != nullptr && y != nullptr)
                            if (auto paper = paperOfSize (ippGetInteger (x, 0), ippGetInteger (y, 0)); ! paper.isEmpty())
                                return paper;
                    }

        // The keyword names a paper instead of measuring it, so it helps only when the PWG tables
        // know the name.
        if (auto* keyword = cupsFindDestDefault (CUPS_HTTP_DEFAULT, &dest, info, "media"))
            if (const char* media = ippGetString (keyword, 0, nullptr); media != nullptr && *media != 0)
                return paperNamed (media);

        return {};
    }

    class CupsPhotoPrinter : public PhotoPrinter
    {
    public:
        juce::StringArray getDestinationNames (juce::String& whyNone) override
        {
            Destinations list;
            juce::StringArray names;

            // Saved instances of a printer appear as extra entries with the same name; skipping
            // them lists the queue itself only.
            for (int i = 0; i < list.count; ++i)
                if (list.dests[i].instance == nullptr)
                    names.add (juce::CharPointer_UTF8 (list.dests[i].name));

            // No printer set up is no error; a scheduler that does not answer is one.
            if (names.isEmpty() && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
                whyNone = cupsjob::describeLastError();

            return names;
        }

        juce::String getDefaultDestinationName() override
        {
            Destinations list;

            if (auto* dest = list.find ({}))
                return juce::CharPointer_UTF8 (dest->name);

            // With no default set, the first destination stands in; with none at all, the name is
            // empty.
            return list.count > 0 ? juce::String (juce::CharPointer_UTF8 (list.dests[0].name)) : juce::String();
        }

        juce::Rectangle<float> getPaperSize (const juce::String& destination) override
        {
            Destinations list;
            auto* dest = list.find (destination);

            // A destination that is not in the list still gets a usable page size.
            if (dest == nullptr)
                return a4Paper();

            // The user's own default for the printer (lpoptions) comes first.
            if (const char* media = cupsGetOption ("media", dest->num_options, dest->options))
                if (auto paper = paperNamed (media); ! paper.isEmpty())
                    return paper;

            // Then the queue's own default, which a driver's PPD gives as a size.
            if (auto* info = cupsCopyDestInfo (CUPS_HTTP_DEFAULT, dest))
            {
                auto paper = queueDefaultPaper (*dest, info);
                // The paper is a copy, so the queue's information can be freed before the result
                // is tested, whichever way the method returns.
                cupsFreeDestInfo (info);

                if (! paper.isEmpty())
                    return paper;
            }

            return a4Paper();
        }

        juce::String printPage (const juce::String& destination, const juce::String& jobTitle,
                                const juce::File& pageImage, bool landscape) override
        {
            // The user's own options for the queue (their paper among them), as lp takes them;
            // a destination that cannot be looked up prints with the page's options alone.
            cups_dest_t* userDestination = cupsGetNamedDest (CUPS_HTTP_DEFAULT, destination.toRawUTF8(), nullptr);
            cups_option_t* options = nullptr;
            const int numOptions = cupsjob::makePageOptions (userDestination, landscape, &options);

            // cupsAddOption copies names and values, so the options outlive the destination they
            // came from.
            if (userDestination != nullptr)
                cupsFreeDests (1, userDestination);

            // Returns the job's number, or 0 when the job was not accepted.
            const int job = cupsPrintFile (destination.toRawUTF8(), pageImage.getFullPathName().toRawUTF8(),
                                           jobTitle.toRawUTF8(), numOptions, options);
            // Freed on both outcomes; this sends no request, so the error of a failed print is
            // still there to be described.
            cupsFreeOptions (numOptions, options);

            return job > 0 ? juce::String() : cupsjob::describeLastError();
        }
    };
}

std::unique_ptr<PhotoPrinter> PhotoPrinter::createSystemPrinter()
{
    return std::make_unique<CupsPhotoPrinter>();
}
