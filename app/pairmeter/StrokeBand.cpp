/*
 * Extracts the fine marks of a grey picture as the difference of two Gaussian blurs, and
 * correlates such bands between styles over any set of photos. A BandTable is filled one photo at
 * a time by addPhoto, which keeps only sums, squares and cross products, so the bands can be
 * dropped afterwards. Its correlation then adds up the stored figures of the chosen photos,
 * without going back to pixels. Photos are numbered in the order they were added.
 */
#include "StrokeBand.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace pairmeter
{
    // Returns an empty vector for bad sizes or a short buffer; blur rejects that in turn, so
    // strokeBand ends with an empty band and addPhoto leaves the style unmeasured.
    std::vector<float> toGrey (const std::vector<float>& rgb, int width, int height)
    {
        if (width <= 0 || height <= 0 || rgb.size() < (std::size_t) width * (std::size_t) height * 3)
            return {};

        std::vector<float> grey ((std::size_t) width * (std::size_t) height);

        for (std::size_t i = 0; i < grey.size(); ++i)
            grey[i] = 0.299f * rgb[i * 3] + 0.587f * rgb[i * 3 + 1] + 0.114f * rgb[i * 3 + 2];

        return grey;
    }

    namespace
    {
        std::vector<float> gaussianKernel (double sigma)
        {
            // Three sigmas each way hold nearly all of the curve: 0.7 gives a radius of 3 and 7
            // weights, 2.5 gives 8 and 17 weights.
            const int radius = std::max (1, (int) std::ceil (3.0 * sigma));
            std::vector<float> kernel ((std::size_t) (2 * radius + 1));
            double total = 0.0;

            for (int i = -radius; i <= radius; ++i)
                total += std::exp (-0.5 * i * i / (sigma * sigma));

            // Dividing by the total makes the weights add up to 1, so a flat area keeps its level
            // under both blurs and cancels out in strokeBand.
            for (int i = -radius; i <= radius; ++i)
                kernel[(std::size_t) (i + radius)] = (float) (std::exp (-0.5 * i * i / (sigma * sigma)) / total);

            return kernel;
        }

        // One pass along each row.
        void blurRows (const float* in, float* out, int width, int height, const std::vector<float>& kernel)
        {
            const int radius = (int) kernel.size() / 2;
            std::vector<float> padded ((std::size_t) (width + 2 * radius));

            for (int y = 0; y < height; ++y)
            {
                const float* src = in + (std::ptrdiff_t) y * width;
                float* dst = out + (std::ptrdiff_t) y * width;

                // Repeating the edge pixels on both sides spares the inner loop any bounds test.
                // The window for x starts at padded[x], which is source pixel x - radius, so its
                // middle weight falls on x itself.
                for (int i = -radius; i < width + radius; ++i)
                    padded[(std::size_t) (i + radius)] = src[std::clamp (i, 0, width - 1)];

                for (int x = 0; x < width; ++x)
                {
                    const float* window = padded.data() + x;
                    float sum = 0.0f;

                    for (std::size_t k = 0; k < kernel.size(); ++k)
                        sum += kernel[k] * window[k];

                    dst[x] = sum;
                }
            }
        }

        // One pass down the columns, a whole row at a time (rows lie in memory in order).
        void blurColumns (const float* in, float* out, int width, int height, const std::vector<float>& kernel)
        {
            const int radius = (int) kernel.size() / 2;

            for (int y = 0; y < height; ++y)
            {
                float* dst = out + (std::ptrdiff_t) y * width;
                // The row is built up by additions and must start at zero. The input has to be a
                // separate buffer, because later rows still read the rows above them unblurred.
                std::fill (dst, dst + width, 0.0f);

                for (int k = -radius; k <= radius; ++k)
                {
                    const float weight = kernel[(std::size_t) (k + radius)];
                    const float* src = in + (std::ptrdiff_t) std::clamp (y + k, 0, height - 1) * width;

                    for (int x = 0; x < width; ++x)
                        dst[x] += weight * src[x];
                }
            }
        }

        // The sum of products, in float blocks short enough to keep a
        // float's precision and long enough for the compiler to vectorise.
        double dot (const float* a, const float* b, std::size_t count)
        {
            double total = 0.0;
            constexpr std::size_t block = 1024;

            for (std::size_t start = 0; start < count; start += block)
            {
                const auto end = std::min (count, start + block);
                // Eight separate sums fix the order of the additions, which lets them run side by
                // side without the compiler having to reorder float arithmetic. Values left over
                // when a block is no multiple of 8 go to the first lane.
                float lanes[8] = {};
                std::size_t i = start;

                for (; i + 8 <= end; i += 8)
                    for (int k = 0; k < 8; ++k)
                        lanes[k] += a[i + (std::size_t) k] * b[i + (std::size_t) k];

                for (; i < end; ++i)
                    lanes[0] += a[i] * b[i];

                for (const auto lane : lanes)
                    total += lane;
            }

            return total;
        }
    }

    // A two-dimensional Gaussian splits into a pass along the rows and one down the columns, so 17
    // weights cost 34 products a pixel instead of 289. Written as a negated test, the check on
    // sigma refuses NaN as well.
    std::vector<float> blur (const std::vector<float>& grey, int width, int height, double sigma)
    {
        if (width <= 0 || height <= 0 || grey.size() < (std::size_t) width * (std::size_t) height || ! (sigma > 0.0))
            return {};

        const auto kernel = gaussianKernel (sigma);
        std::vector<float> across (grey.size()), result (grey.size());
        blurRows (grey.data(), across.data(), width, height, kernel);
        blurColumns (across.data(), result.data(), width, height, kernel);
        return result;
    }

    // The narrow blur smooths pixel noise and the broad one holds the local tone, so their
    // difference keeps marks of a size between them and is near 0 on flat areas.
    Band strokeBand (const std::vector<float>& grey, int width, int height, int step)
    {
        Band band;
        step = std::max (1, step);
        const auto fine = blur (grey, width, height, 0.7);
        const auto broad = blur (grey, width, height, 2.5);

        if (fine.empty() || broad.empty())
            return band;

        // These are the sizes of the picture, not of the sampled grid: a width of 5 at step 2
        // keeps x = 0, 2 and 4, three values a row, while width stays 5.
        band.width = width;
        band.height = height;
        band.values.reserve ((std::size_t) ((width + step - 1) / step) * (std::size_t) ((height + step - 1) / step));

        for (int y = 0; y < height; y += step)
            for (int x = 0; x < width; x += step)
            {
                const auto at = (std::size_t) y * (std::size_t) width + (std::size_t) x;
                band.values.push_back (fine[at] - broad[at]);
            }

        return band;
    }

    //==========================================================================
    BandTable::BandTable (std::size_t styleCount) : styles (styleCount) {}

    // Numbers the pairs row by row without gaps: with 4 styles (0,1) is 0, (1,2) is 3 and (2,3) is
    // 5. Needs a and b to differ and both to be below styles; equal ones would make b - a - 1 wrap
    // around.
    std::size_t BandTable::pairIndex (std::size_t a, std::size_t b) const noexcept
    {
        if (a > b)
            std::swap (a, b);

        return a * styles - a * (a + 1) / 2 + (b - a - 1);
    }

    // Adds one entry to sums and one to cross, which must stay in step as correlation reads both
    // with the same photo index. Styles with a missing, empty or differently shaped band remain
    // unmeasured for this photo.
    void BandTable::addPhoto (const std::vector<Band>& bands)
    {
        std::vector<Sums> photo (styles);
        const Band* first = nullptr;

        for (std::size_t s = 0; s < styles && s < bands.size(); ++s)
        {
            const auto& band = bands[s];

            if (band.values.empty())
                continue;

            // The first band that is not empty sets the shape. The number of values is compared
            // too, because bands of equal width and height may have been sampled at different
            // steps.
            if (first == nullptr)
                first = &band;
            else if (band.width != first->width || band.height != first->height || band.values.size() != first->values.size())
                continue;

            auto& sum = photo[s];
            sum.measured = true;
            sum.count = (double) band.values.size();

            for (const auto v : band.values)
            {
                sum.sum += v;
                sum.squares += (double) v * v;
            }
        }

        // Every pair's cross sum, the first styles' rows spread over a few
        // threads (the pairs of one photo take most of a run's time).
        std::vector<double> products (styles > 1 ? styles * (styles - 1) / 2 : 0, 0.0);
        // hardware_concurrency may return 0 when the count is unknown; the clamp then still leaves
        // one worker to do the sums.
        const auto threads = (std::size_t) std::clamp ((int) std::thread::hardware_concurrency(), 1, 3);
        std::vector<std::thread> workers;

        for (std::size_t t = 0; t < threads; ++t)
            workers.emplace_back ([&, t]
            {
                // Row a holds styles - a - 1 pairs, so the rows are dealt out in turn to even the
                // load: with 7 styles and 3 threads the shares are 9, 7 and 5 pairs. Each pair
                // belongs to one row, so no two threads write the same product.
                for (std::size_t a = t; a < styles; a += threads)
                {
                    if (! photo[a].measured)
                        continue;

                    for (std::size_t b = a + 1; b < styles; ++b)
                        if (photo[b].measured)
                            products[pairIndex (a, b)] = dot (bands[a].values.data(), bands[b].values.data(), bands[a].values.size());
                }
            });

        for (auto& worker : workers)
            worker.join();

        sums.push_back (std::move (photo));
        cross.push_back (std::move (products));
    }

    // Returns NaN when no figure can be given: a bad or equal index, no photo chosen, a chosen
    // photo on which either style is unmeasured, or a band without variation. Callers have to test
    // for it.
    double BandTable::correlation (std::size_t a, std::size_t b, const std::vector<bool>& photos) const
    {
        const auto none = std::numeric_limits<double>::quiet_NaN();

        if (a >= styles || b >= styles || a == b)
            return none;

        double count = 0.0, sumA = 0.0, sumB = 0.0, squaresA = 0.0, squaresB = 0.0, products = 0.0;
        bool any = false;

        for (std::size_t p = 0; p < sums.size() && p < photos.size(); ++p)
        {
            if (! photos[p])
                continue;

            const auto& x = sums[p][a];
            const auto& y = sums[p][b];

            if (! x.measured || ! y.measured)
                return none;

            any = true;
            // The sums are pooled over the chosen photos before any mean is taken, so the result
            // is one correlation over all their values, not the average of the photos' own.
            count += x.count;
            sumA += x.sum;
            sumB += y.sum;
            squaresA += x.squares;
            squaresB += y.squares;
            products += cross[p][pairIndex (a, b)];
        }

        // With no photo chosen this divides 0 by 0 and gives NaN, which the next test turns away.
        const auto varianceA = squaresA - sumA * sumA / count;
        const auto varianceB = squaresB - sumB * sumB / count;

        if (! any || ! (varianceA > 0.0) || ! (varianceB > 0.0))
            return none;

        // The common factor 1 / count cancels out. For 1, 2, 3 against 2, 4, 6 the variances are
        // 14 - 12 = 2 and 56 - 48 = 8, the numerator is 28 - 24 = 4, and 4 / sqrt (16) = 1.
        return (products - sumA * sumB / count) / std::sqrt (varianceA * varianceB);
    }
}
