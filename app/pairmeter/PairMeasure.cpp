#include "PairMeasure.h"
#include <algorithm>
#include <cmath>

namespace pairmeter
{
    SmallCopy reduce (const std::vector<float>& rgb, int width, int height, int side)
    {
        SmallCopy copy;

        if (width <= 0 || height <= 0 || side <= 0 || rgb.size() < (std::size_t) width * (std::size_t) height * 3)
            return copy;

        const int longer = std::max (width, height);
        const double ratio = longer > side ? (double) side / (double) longer : 1.0;
        copy.width = std::max (1, (int) std::lround (width * ratio));
        copy.height = std::max (1, (int) std::lround (height * ratio));
        copy.rgb.assign ((std::size_t) copy.width * (std::size_t) copy.height * 3, 0.0f);

        // Each copy pixel averages the source pixels whose centres fall in it.
        std::vector<double> sums (copy.rgb.size(), 0.0);
        std::vector<double> counts ((std::size_t) copy.width * (std::size_t) copy.height, 0.0);

        for (int y = 0; y < height; ++y)
        {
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

    std::vector<Pair> pairsByDistance (const std::vector<Style>& styles)
    {
        std::vector<Pair> pairs;

        if (styles.empty())
            return pairs;

        std::vector<std::size_t> measured;

        for (std::size_t i = 0; i < styles.size(); ++i)
            if (sameShape (styles[i], styles.front()))
                measured.push_back (i);

        for (std::size_t i = 0; i < measured.size(); ++i)
            for (std::size_t j = i + 1; j < measured.size(); ++j)
            {
                const auto& a = styles[measured[i]];
                const auto& b = styles[measured[j]];
                Pair pair { measured[i], measured[j], 0.0, {} };
                double sum = 0.0, count = 0.0;

                for (std::size_t p = 0; p < a.copies.size(); ++p)
                {
                    const double squares = squaredSum (a.copies[p], b.copies[p]);
                    const auto levels = (double) a.copies[p].rgb.size();
                    pair.perPhoto.push_back (std::sqrt (squares / levels));
                    sum += squares;
                    count += levels;
                }

                pair.distance = std::sqrt (sum / count);
                pairs.push_back (std::move (pair));
            }

        std::stable_sort (pairs.begin(), pairs.end(), [] (const Pair& x, const Pair& y) { return x.distance < y.distance; });
        return pairs;
    }
}
