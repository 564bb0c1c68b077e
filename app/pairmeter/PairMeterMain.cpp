// lumivale-pairmeter: which styles look alike. Each folder holds the renders
// of one photo, a PNG a style named after it; every style found in all the
// folders is brought down to small copies and compared with every other.
#include "PairMeasure.h"
#include "foundation/ProgramArguments.h"
#include <juce_graphics/juce_graphics.h>
#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <map>
#include <thread>

namespace
{
    // Writes the levels interleaved and row by row, the layout that reduce and pairmeter::toGrey
    // index with a stride of 3. Alpha is not kept.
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

    // Prints a table of pairs, each with its figure on every photo; a photo
    // the pair's figure is not taken over is shown in brackets.
    void printPairs (const char* figure, const std::vector<pairmeter::Pair>& pairs, const std::vector<pairmeter::Style>& styles,
                     const juce::StringArray& folders, size_t count, const char* format)
    {
        std::printf ("%8s  %-28s %-28s", figure, "style", "style");

        // Names are cut to 12 characters to fit the 12-wide columns, which follow the order of the
        // folders and so that of perPhoto.
        for (const auto& path : folders)
            std::printf (" %12s", juce::File (path).getFileName().substring (0, 12).toRawUTF8());

        std::printf ("\n");

        for (size_t i = 0; i < pairs.size() && i < count; ++i)
        {
            const auto& pair = pairs[i];
            // The same format serves the pair's figure and its photo cells, so it must take
            // exactly one double. The cells trim its padding, as the brackets have to sit against
            // the digits.
            std::printf (format, pair.distance);
            std::printf ("  %-28s %-28s", styles[pair.a].name.c_str(), styles[pair.b].name.c_str());

            for (size_t p = 0; p < pair.perPhoto.size(); ++p)
            {
                char cell[32];
                std::snprintf (cell, sizeof (cell), format, pair.perPhoto[p]);
                const auto text = p < pair.chosen.size() && pair.chosen[p] ? juce::String (cell).trim()
                                                                           : "(" + juce::String (cell).trim() + ")";
                std::printf (" %12s", text.toRawUTF8());
            }

            std::printf ("\n");
        }
    }

    // Takes its values by copy because it sorts them. The index is floor (q n), held to the last
    // element: of 4 values the 0.5 quantile is the third, and of 190 the 0.99 quantile is index
    // 188, the second largest. No values give 0.
    double quantile (std::vector<double> values, double q)
    {
        if (values.empty())
            return 0.0;

        std::sort (values.begin(), values.end());
        return values[std::min (values.size() - 1, (size_t) std::floor (q * (double) values.size()))];
    }
}

// Runs in stages: checks the arguments, finds the styles common to all folders, reads the renders
// folder by folder into copies and stroke bands, then ranks and prints. Each failure returns
// before any table is printed, so a table on the output means that every render was read.
int main (int argc, char** argv)
{
    ProgramArguments arguments ("lumivale-pairmeter", "FOLDER... [--size N] [--closest N] [--any K]",
                                "Compares every pair of styles by their renders of the same photos. Each FOLDER\n"
                                "holds the renders of one photo, a PNG a style named after it. Every render is\n"
                                "brought down to a copy whose longer side is N pixels, and a pair's distance is\n"
                                "the root-mean-square difference of their red, green and blue levels over every\n"
                                "photo. The pairs that lay the same marks at the same places, whatever their\n"
                                "colours, are found by the correlation of their stroke bands: a 0.7-pixel blur\n"
                                "minus a 2.5-pixel blur of the grey render at its own size. Prints the closest\n"
                                "pairs and the most alike strokes, each with its figure on every photo, then the\n"
                                "closest pair of all and the most alike strokes of all.",
                                { { "--size", "N", "the longer side of the copies compared (8 or more; 150 unless given)" },
                                  { "--closest", "N", "how many pairs each list prints (20 unless given)" },
                                  { "--any", "K", "takes each pair's figures over the K photos on which it is most alike\n"
                                                  "(every photo unless given); the others are shown in brackets" } });

    if (const auto status = arguments.parse (argc, argv))
        return *status;

    const auto folders = arguments.getPlainArguments();
    const auto side = ProgramArguments::toWholeNumber (arguments.get ("--size", "150"), 8, 4096);
    const auto closest = ProgramArguments::toWholeNumber (arguments.get ("--closest", "20"), 1, 1000000);
    const auto atOnce = ProgramArguments::toWholeNumber (arguments.get ("--any", "0"), 0, 1000000);

    if (folders.isEmpty())
        return arguments.reportWrongArgument ("expected at least one folder of renders");

    if (! side.has_value())
        return arguments.reportWrongArgument ("--size needs a number of pixels, 8 or more");

    if (! closest.has_value())
        return arguments.reportWrongArgument ("--closest needs a number of pairs, 1 or more");

    // A value of 0 passes and means every photo, as choicesOf reads it. More than the folders
    // given is refused here, since choicesOf would quietly take it as all of them.
    if (! atOnce.has_value() || *atOnce > folders.size())
        return arguments.reportWrongArgument ("--any needs a number of photos, at most the folders given");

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

        // The search does not enter subfolders: the test below compares a name's count with the
        // number of folders, and a second hit in one folder could stand in for a folder that lacks
        // the style.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.png"))
            ++seen[file.getFileNameWithoutExtension()];
    }

    std::vector<pairmeter::Style> styles;

    // The map is ordered by name, so the style indices are too, and tied pairs are listed in that
    // order.
    for (const auto& [name, count] : seen)
        if (count == folders.size())
            styles.push_back ({ name.toStdString(), {} });

    if (styles.size() < 2)
    {
        std::fprintf (stderr, "lumivale-pairmeter: fewer than two styles are rendered in every folder\n");
        return 1;
    }

    // Photo by photo: only one photo's stroke bands are kept at a time. The
    // renders are read by a few threads, decoding taking most of a run.
    pairmeter::BandTable bands (styles.size());
    const auto readers = (size_t) juce::jlimit (1, 3, juce::SystemStats::getNumCpus());

    for (const auto& path : folders)
    {
        std::vector<pairmeter::Band> photoBands (styles.size());
        std::vector<pairmeter::SmallCopy> copies (styles.size());
        // The value styles.size() in unreadable means that no render failed. The counter next
        // hands out the style indices.
        std::atomic<size_t> next { 0 }, unreadable { styles.size() };
        std::vector<std::thread> workers;

        for (size_t r = 0; r < readers; ++r)
            workers.emplace_back ([&]
            {
                // The atomic increment gives each index to one worker only, so the workers write
                // to different elements of copies and photoBands and need no lock. Both vectors
                // already have their full size and must not be resized while the workers run.
                for (auto s = next++; s < styles.size(); s = next++)
                {
                    const auto file = ProgramArguments::toFile (path).getChildFile (juce::String (styles[s].name) + ".png");
                    const auto image = juce::ImageFileFormat::loadFrom (file);

                    if (! image.isValid())
                    {
                        // The worker goes on with other styles, and the run is ended after the
                        // join. If several renders fail, the last index stored is the one
                        // reported.
                        unreadable = s;
                        continue;
                    }

                    const auto rgb = toRgb (image);
                    copies[s] = pairmeter::reduce (rgb, image.getWidth(), image.getHeight(), *side);
                    // The band is taken from the render at its own size, since reducing it first
                    // would average fine marks away. The step of 2 keeps every second pixel of
                    // every second row, about a quarter of the values to hold and multiply.
                    photoBands[s] = pairmeter::strokeBand (pairmeter::toGrey (rgb, image.getWidth(), image.getHeight()),
                                                           image.getWidth(), image.getHeight(), 2);
                }
            });

        // The joins must come before unreadable, copies and photoBands are read: they make the
        // workers' writes visible here, and the lambda refers to locals of this loop.
        for (auto& worker : workers)
            worker.join();

        if (unreadable < styles.size())
        {
            const auto file = ProgramArguments::toFile (path).getChildFile (juce::String (styles[unreadable].name) + ".png");
            std::fprintf (stderr, "lumivale-pairmeter: cannot read %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }

        // Copies and bands are both added once a folder, in folder order, so photo p means the
        // same folder in the distances, the correlations and the printed columns.
        for (size_t s = 0; s < styles.size(); ++s)
            styles[s].copies.push_back (std::move (copies[s]));

        bands.addPhoto (photoBands);
    }

    const auto pairs = pairmeter::pairsByDistance (styles, (size_t) *atOnce);

    // Empty when no other style has copies shaped like the first style's. If only some differ,
    // those are left out and the run goes on.
    if (pairs.empty())
    {
        std::fprintf (stderr, "lumivale-pairmeter: the renders of one photo differ in size from style to style\n");
        return 1;
    }

    // May be empty or shorter than pairs without being an error. Renders of 3000 x 2000 and 1500 x
    // 1000 both reduce to 150 x 100 and get a distance, but their bands differ in size and get no
    // correlation.
    const auto twins = pairmeter::pairsByStrokes (bands, (size_t) *atOnce);

    printPairs ("distance", pairs, styles, folders, (size_t) *closest, "%8.2f");
    std::printf ("\n");
    printPairs ("strokes", twins, styles, folders, (size_t) *closest, "%8.3f");
    std::printf ("\n");

    // n styles make n (n - 1) / 2 pairs.
    const auto measured = (size_t) std::lround (0.5 + std::sqrt (0.25 + 2.0 * (double) pairs.size()));
    const auto& first = pairs.front();
    std::printf ("closest pair of %zu styles: %s ~ %s, %.2f\n", measured, styles[first.a].name.c_str(),
                 styles[first.b].name.c_str(), first.distance);

    // The list can be empty here, and front() on an empty vector is undefined.
    if (! twins.empty())
    {
        std::vector<double> correlations;

        for (const auto& twin : twins)
            correlations.push_back (twin.distance);

        std::printf ("most alike strokes of %zu pairs: %s ~ %s, %.3f (median %.3f, 99 %% under %.3f)\n", twins.size(),
                     styles[twins.front().a].name.c_str(), styles[twins.front().b].name.c_str(), twins.front().distance,
                     quantile (correlations, 0.5), quantile (correlations, 0.99));
    }

    return 0;
}
