#include "PhotoPrinter.h"
#include <cups/cups.h>
#include <cups/pwg.h>

namespace
{
    // The destinations of the CUPS server and the user's lpoptions, freed with the list.
    struct Destinations
    {
        Destinations()   { count = cupsGetDests (&dests); }
        ~Destinations()  { cupsFreeDests (count, dests); }

        cups_dest_t* find (const juce::String& name) const
        {
            return name.isEmpty() ? cupsGetDest (nullptr, nullptr, count, dests)
                                  : cupsGetDest (name.toRawUTF8(), nullptr, count, dests);
        }

        cups_dest_t* dests = nullptr;
        int count = 0;
    };

    class CupsPhotoPrinter : public PhotoPrinter
    {
    public:
        juce::StringArray getDestinationNames() override
        {
            Destinations list;
            juce::StringArray names;

            for (int i = 0; i < list.count; ++i)
                if (list.dests[i].instance == nullptr)
                    names.add (juce::CharPointer_UTF8 (list.dests[i].name));

            return names;
        }

        juce::String getDefaultDestinationName() override
        {
            Destinations list;

            if (auto* dest = list.find ({}))
                return juce::CharPointer_UTF8 (dest->name);

            return list.count > 0 ? juce::String (juce::CharPointer_UTF8 (list.dests[0].name)) : juce::String();
        }

        juce::Rectangle<float> getPaperSize (const juce::String& destination) override
        {
            Destinations list;

            if (auto* dest = list.find (destination))
            {
                if (const char* media = cupsGetOption ("media", dest->num_options, dest->options))
                {
                    const pwg_media_t* size = pwgMediaForPWG (media);

                    if (size == nullptr)
                        size = pwgMediaForLegacy (media);

                    // PWG sizes are in hundredths of a millimetre.
                    if (size != nullptr && size->width > 0 && size->length > 0)
                        return { 0.0f, 0.0f, size->width * 72.0f / 2540.0f, size->length * 72.0f / 2540.0f };
                }
            }

            return a4Paper();
        }

        juce::String printPage (const juce::String& destination, const juce::String& jobTitle,
                                const juce::File& pageImage, bool landscape) override
        {
            cups_option_t* options = nullptr;
            int numOptions = 0;
            numOptions = cupsAddOption ("fit-to-page", "true", numOptions, &options);
            numOptions = cupsAddOption ("print-scaling", "fit", numOptions, &options);
            numOptions = cupsAddOption ("orientation-requested", landscape ? "4" : "3", numOptions, &options);

            for (const char* margin : { "page-left", "page-right", "page-top", "page-bottom" })
                numOptions = cupsAddOption (margin, "0", numOptions, &options);

            const int job = cupsPrintFile (destination.toRawUTF8(), pageImage.getFullPathName().toRawUTF8(),
                                           jobTitle.toRawUTF8(), numOptions, options);
            cupsFreeOptions (numOptions, options);

            return job > 0 ? juce::String() : juce::String (juce::CharPointer_UTF8 (cupsLastErrorString()));
        }
    };
}

std::unique_ptr<PhotoPrinter> PhotoPrinter::createSystemPrinter()
{
    return std::make_unique<CupsPhotoPrinter>();
}
