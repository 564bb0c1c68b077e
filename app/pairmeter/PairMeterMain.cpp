// lumivale-pairmeter: which styles look alike. Each folder holds the renders
// of one photo, a PNG a style named after it; every style found in all the
// folders is brought down to small copies and compared with every other.
#include "PairMeasure.h"
#include "foundation/ProgramArguments.h"
#include <juce_graphics/juce_graphics.h>
#include <cmath>
#include <cstdio>
#include <map>

namespace
{
    std::vector<float> toRgb (const juce::Image& image)
    {
        std::vector<float> rgb ((size_t) image.getWidth() * (size_t) image.getHeight() * 3);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        size_t i = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = data.getPixelColour (x, y);
                rgb[i++] = c.getRed();
                rgb[i++] = c.getGreen();
                rgb[i++] = c.getBlue();
            }

        return rgb;
    }
}

int main (int argc, char** argv)
{
    ProgramArguments arguments ("lumivale-pairmeter", "FOLDER... [--size N] [--closest N]",
                                "Compares every pair of styles by their renders of the same photos. Each FOLDER\n"
                                "holds the renders of one photo, a PNG a style named after it. Every render is\n"
                                "brought down to a copy whose longer side is N pixels, and a pair's distance is\n"
                                "the root-mean-square difference of their red, green and blue levels over every\n"
                                "photo. Prints the closest pairs, each with its distance on every photo, then the\n"
                                "closest pair of all.",
                                { { "--size", "N", "the longer side of the copies compared (8 or more; 150 unless given)" },
                                  { "--closest", "N", "how many of the closest pairs to print (20 unless given)" } });

    if (const auto status = arguments.parse (argc, argv))
        return *status;

    const auto folders = arguments.getPlainArguments();
    const auto side = ProgramArguments::toWholeNumber (arguments.get ("--size", "150"), 8, 4096);
    const auto closest = ProgramArguments::toWholeNumber (arguments.get ("--closest", "20"), 1, 1000000);

    if (folders.isEmpty())
        return arguments.reportWrongArgument ("expected at least one folder of renders");

    if (! side.has_value())
        return arguments.reportWrongArgument ("--size needs a number of pixels, 8 or more");

    if (! closest.has_value())
        return arguments.reportWrongArgument ("--closest needs a number of pairs, 1 or more");

    // The styles every folder holds, by name.
    std::map<juce::String, int> seen;

    for (const auto& path : folders)
    {
        const auto folder = ProgramArguments::toFile (path);

        if (! folder.isDirectory())
        {
            std::fprintf (stderr, "lumivale-pairmeter: no folder %s\n", path.toRawUTF8());
            return 1;
        }

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.png"))
            ++seen[file.getFileNameWithoutExtension()];
    }

    std::vector<pairmeter::Style> styles;

    for (const auto& [name, count] : seen)
    {
        if (count != folders.size())
            continue;

        pairmeter::Style style { name.toStdString(), {} };

        for (const auto& path : folders)
        {
            const auto file = ProgramArguments::toFile (path).getChildFile (name + ".png");
            const auto image = juce::ImageFileFormat::loadFrom (file);

            if (! image.isValid())
            {
                std::fprintf (stderr, "lumivale-pairmeter: cannot read %s\n", file.getFullPathName().toRawUTF8());
                return 1;
            }

            style.copies.push_back (pairmeter::reduce (toRgb (image), image.getWidth(), image.getHeight(), *side));
        }

        styles.push_back (std::move (style));
    }

    if (styles.size() < 2)
    {
        std::fprintf (stderr, "lumivale-pairmeter: fewer than two styles are rendered in every folder\n");
        return 1;
    }

    const auto pairs = pairmeter::pairsByDistance (styles);

    if (pairs.empty())
    {
        std::fprintf (stderr, "lumivale-pairmeter: the renders of one photo differ in size from style to style\n");
        return 1;
    }

    std::printf ("%8s  %-28s %-28s", "distance", "style", "style");

    for (const auto& path : folders)
        std::printf (" %12s", juce::File (path).getFileName().substring (0, 12).toRawUTF8());

    std::printf ("\n");

    for (size_t i = 0; i < pairs.size() && i < (size_t) *closest; ++i)
    {
        const auto& pair = pairs[i];
        std::printf ("%8.2f  %-28s %-28s", pair.distance, styles[pair.a].name.c_str(), styles[pair.b].name.c_str());

        for (const auto d : pair.perPhoto)
            std::printf (" %12.2f", d);

        std::printf ("\n");
    }

    // n styles make n (n - 1) / 2 pairs.
    const auto measured = (size_t) std::lround (0.5 + std::sqrt (0.25 + 2.0 * (double) pairs.size()));
    const auto& first = pairs.front();
    std::printf ("closest pair of %zu styles: %s ~ %s, %.2f\n", measured, styles[first.a].name.c_str(),
                 styles[first.b].name.c_str(), first.distance);
    return 0;
}
