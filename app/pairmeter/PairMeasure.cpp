/*
 * Shrinks pictures to small averaged copies and ranks pairs of styles, either by colour distance
 * or by the correlation of their stroke bands. The copies made by reduce are stored in each Style,
 * one a photo and in the same order for all styles; pairsByDistance pools their squared
 * differences, while pairsByStrokes asks a filled BandTable. Both rankings try the masks of
 * choicesOf on a pair, keep the best one and return the pairs sorted, the most alike first.
 */
#include "PairMeasure.h"
#include <algorithm>
#include <cmath>

namespace pairmeter
{
    // Sizes of zero or less, or a buffer shorter than width x height x 3, give an empty 0 x 0
    // copy, which rmse and sameShape later refuse.
    SmallCopy reduce (const std::vector<float>& rgb, int width, int height, int side)
    {
        SmallCopy copy;

        if (width <= 0 || height <= 0 || side <= 0 || rgb.size() < (std::size_t) width * (std::size_t) height * 3)
            return copy;

        const int longer = std::max (width, height);
        // The ratio never exceeds 1, so nothing is enlarged: 300 x 200 at side 150 gives 0.5 and a
        // copy of 150 x 100. The lower bound of 1 keeps thin strips alive: 1000 x 1 at side 150
        // would round to a height of 0.
        const double ratio = longer > side ? (double) side / (double) longer : 1.0;
        copy.width = std::max (1, (int) std::lround (width * ratio));
        copy.height = std::max (1, (int) std::lround (height * ratio));
        copy.rgb.assign ((std::size_t) copy.width * (std::size_t) copy.height * 3, 0.0f);

        // Each copy pixel averages the source pixels whose centres fall in it.
        std::vector<double> sums (copy.rgb.size(), 0.0);
        std::vector<double> counts ((std::size_t) copy.width * (std::size_t) copy.height, 0.0);

        for (int y = 0; y < height; ++y)
        {
            // The row's centre is scaled into the copy: when 200 rows go to 100, rows 0 and 1 land
            // at 0.25 and 0.75, both in copy row 0. The min keeps the index inside the copy
            // whatever the rounding.
            const int cy = std::min (copy.height - 1, (int) ((y + 0.5) * copy.height / height));

            for (int x = 0; x < width; ++x)
            {
                const int cx = std::min (copy.width - 1, (int) ((x + 0.5) * copy.width / width));
                const std::size_t at = (std::size_t) cy * (std::size_t) copy.width + (std::size_t) cx;
                const std::size_t from = ((std::size_t) y * (std::size_t) width + (std::size_t) x) * 3;

                for (int c = 0; c < 3; ++c)
                    sums[at * 3 + (std::size_t) c] += rgb[from + (std::size_t) c];

                counts[at] += 1.0;
            }
        }

        for (std::size_t i = 0; i < counts.size(); ++i)
            for (int c = 0; c < 3; ++c)
                copy.rgb[i * 3 + (std::size_t) c] = counts[i] > 0.0 ? (float) (sums[i * 3 + (std::size_t) c] / counts[i]) : 0.0f;

        return copy;
    }

    namespace
    {
        // Indexes b with a's positions, so b must hold at least as many levels; the callers
        // compare the shapes first.
        double squaredSum (const SmallCopy& a, const SmallCopy& b)
        {
            double sum = 0.0;

            for (std::size_t i = 0; i < a.rgb.size(); ++i)
            {
                const double d = (double) a.rgb[i] - (double) b.rgb[i];
                sum += d * d;
            }

            return sum;
        }

        // Compares widths and heights but not buffer lengths, so it counts on rgb holding width x
        // height x 3 levels, as reduce leaves it. A style without copies, or with an empty one,
        // does not even match itself.
        bool sameShape (const Style& a, const Style& b)
        {
            if (a.copies.size() != b.copies.size() || a.copies.empty())
                return false;

            for (std::size_t i = 0; i < a.copies.size(); ++i)
                if (a.copies[i].width != b.copies[i].width || a.copies[i].height != b.copies[i].height
                     || a.copies[i].rgb.empty())
                    return false;

            return true;
        }
    }

    double rmse (const SmallCopy& a, const SmallCopy& b)
    {
        if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size() || a.rgb.empty())
            return -1.0;

        return std::sqrt (squaredSum (a, b) / (double) a.rgb.size());
    }

    std::vector<std::vector<bool>> choicesOf (std::size_t photos, std::size_t count)
    {
        if (count == 0 || count >= photos)
            return { std::vector<bool> (photos, true) };

        // Every selection mask in lexicographic order of the flags.
        std::vector<bool> flags (photos, false);
        // Starting with the set flags in front, prev_permutation steps down until no arrangement
        // is left: 2 of 3 gives 110, 101, 011. The number of masks grows fast, 10 for 2 of 5 but
        // 184756 for 10 of 20, and each pair tries them all.
        std::fill (flags.begin(), flags.begin() + (std::ptrdiff_t) count, true);
        std::vector<std::vector<bool>> choices;

        do
            choices.push_back (flags);
        while (std::prev_permutation (flags.begin(), flags.end()));

        return choices;
    }

    std::vector<Pair> pairsByDistance (const std::vector<Style>& styles, std::size_t atOnce)
    {
        std::vector<Pair> pairs;

        if (styles.empty())
            return pairs;

        std::vector<std::size_t> measured;

        // The first style sets the shape. If it has no usable copies itself, nothing is measured
        // and the result is empty.
        for (std::size_t i = 0; i < styles.size(); ++i)
            if (sameShape (styles[i], styles.front()))
                measured.push_back (i);

        const auto choices = choicesOf (styles.front().copies.size(), atOnce);

        for (std::size_t i = 0; i < measured.size(); ++i)
            for (std::size_t j = i + 1; j < measured.size(); ++j)
            {
                const auto& a = styles[measured[i]];
                const auto& b = styles[measured[j]];
                Pair pair { measured[i], measured[j], 0.0, {}, {} };
                std::vector<double> squares, levels;

                for (std::size_t p = 0; p < a.copies.size(); ++p)
                {
                    // Sums and level counts are stored per photo so that each mask below can be
                    // pooled without reading the pixels again.
                    squares.push_back (squaredSum (a.copies[p], b.copies[p]));
                    levels.push_back ((double) a.copies[p].rgb.size());
                    pair.perPhoto.push_back (std::sqrt (squares.back() / levels.back()));
                }

                for (const auto& choice : choices)
                {
                    double sum = 0.0, count = 0.0;

                    for (std::size_t p = 0; p < choice.size(); ++p)
                        if (choice[p])
                        {
                            sum += squares[p];
                            count += levels[p];
                        }

                    // Pools the squares before taking the root, so larger copies weigh more. Two
                    // photos of 300 levels with sums 1200 and 4800 have 2 and 4 alone, and
                    // together sqrt (6000 / 600) = 3.16, not 3.
                    const auto distance = std::sqrt (sum / count);

                    // An empty mask means no choice was taken yet; without that test the initial
                    // distance of 0 could never be beaten. On a tie the earlier mask stays.
                    if (pair.chosen.empty() || distance < pair.distance)
                    {
                        pair.distance = distance;
                        pair.chosen = choice;
                    }
                }

                pairs.push_back (std::move (pair));
            }

        std::stable_sort (pairs.begin(), pairs.end(), [] (const Pair& x, const Pair& y) { return x.distance < y.distance; });
        return pairs;
    }

    std::vector<Pair> pairsByStrokes (const BandTable& table, std::size_t atOnce)
    {
        std::vector<Pair> pairs;
        const auto photos = table.getPhotoCount();

        if (photos == 0)
            return pairs;

        const auto choices = choicesOf (photos, atOnce);

        for (std::size_t a = 0; a < table.getStyleCount(); ++a)
            for (std::size_t b = a + 1; b < table.getStyleCount(); ++b)
            {
                Pair pair { a, b, 0.0, {}, {} };
                bool complete = true;

                // One photo without a finite correlation drops the pair: its NaN would compare
                // false with everything and upset the sort at the end.
                for (std::size_t p = 0; p < photos && complete; ++p)
                {
                    std::vector<bool> alone (photos, false);
                    alone[p] = true;
                    pair.perPhoto.push_back (table.correlation (a, b, alone));
                    complete = std::isfinite (pair.perPhoto.back());
                }

                if (! complete)
                    continue;

                for (const auto& choice : choices)
                {
                    const auto correlation = table.correlation (a, b, choice);

                    // Here the greater figure wins, the reverse of pairsByDistance. The empty mask
                    // lets the first choice in even when its correlation is negative.
                    if (pair.chosen.empty() || correlation > pair.distance)
                    {
                        pair.distance = correlation;
                        pair.chosen = choice;
                    }
                }

                pairs.push_back (std::move (pair));
            }

        std::stable_sort (pairs.begin(), pairs.end(), [] (const Pair& x, const Pair& y) { return x.distance > y.distance; });
        return pairs;
    }
}
