#pragma once

#include "ParallelRows.h"
#include "RegionSpan.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

// The area-average resample that the colour and the single-channel images
// share: each target pixel is the mean of the whole source pixels its area
// covers, channel by channel. The images differ in how they treat source
// positions outside the source, hence the policy.
namespace areaaverage
{
    enum class Outside
    {
        countsAsZero,  // outside positions join the count but add 0; a row that meets no source row is cleared
        isIgnored      // only source pixels count; a row that meets no source row keeps what it had
    };

    // Pixels of channels bytes each, rows of width pixels without padding.
    // edgeX (i) and edgeY (i) give the source position of the leading edge of
    // target column or row i; the trailing edge is that of i + 1.
    template <int channels, typename EdgeX, typename EdgeY>
    void resample (uint8_t* target, int targetWidth, const uint8_t* source, int sourceWidth, int sourceHeight,
                   const RegionSpan& span, EdgeX edgeX, EdgeY edgeY, Outside outside)
    {
        const auto targetRow = [&] (int y) { return target + ((size_t) y * (size_t) targetWidth + (size_t) span.x0) * channels; };
        const auto sourceRow = [&] (int y) { return source + (size_t) y * (size_t) sourceWidth * channels; };
        const bool outsideCounts = outside == Outside::countsAsZero;

        const int numColumns = span.getWidth();
        std::vector<AreaSpan> columnSpans ((size_t) numColumns);
        int firstColumn = INT_MAX, lastColumn = INT_MIN;

        for (int x = span.x0; x <= span.x1; ++x)
        {
            auto cs = AreaSpan::of (edgeX (x), edgeX (x + 1), sourceWidth);

            if (! outsideCounts)
                cs.start = std::max (cs.start, 0);

            columnSpans[(size_t) (x - span.x0)] = cs;

            if (cs.end > std::max (cs.start, 0))
            {
                firstColumn = std::min (firstColumn, std::max (cs.start, 0));
                lastColumn = std::max (lastColumn, cs.end - 1);
            }
        }

        const int sumColumns = lastColumn >= firstColumn ? lastColumn - firstColumn + 1 : 0;

        parallelForRows (span.y1 - span.y0 + 1, std::max (numColumns, sumColumns) * channels, [&] (int begin, int end)
        {
            // Per source column, the channel sums over the target row's source rows.
            std::vector<uint32_t> columnSums ((size_t) sumColumns * channels);

            for (int y = span.y0 + begin; y < span.y0 + end; ++y)
            {
                const auto rs = AreaSpan::of (edgeY (y), edgeY (y + 1), sourceHeight);
                uint8_t* out = targetRow (y);

                if (rs.count() == 0)
                {
                    if (outsideCounts)
                        std::memset (out, 0, (size_t) numColumns * channels);

                    continue;
                }

                const int firstRow = std::max (rs.start, 0);
                const int rows = outsideCounts ? rs.count() : (rs.end > firstRow ? rs.end - firstRow : 0);
                std::fill (columnSums.begin(), columnSums.end(), 0u);

                for (int r = firstRow; r < rs.end && sumColumns > 0; ++r)
                {
                    const uint8_t* in = sourceRow (r) + (size_t) firstColumn * channels;

                    for (int i = 0; i < sumColumns * channels; ++i)
                        columnSums[(size_t) i] += in[i];
                }

                for (int i = 0; i < numColumns; ++i, out += channels)
                {
                    const auto& cs = columnSpans[(size_t) i];
                    const int64_t count = (int64_t) cs.count() * rows;

                    if (count == 0)
                    {
                        std::memset (out, 0, channels);
                        continue;
                    }

                    uint64_t sum[channels] = {};

                    for (int c = std::max (cs.start, 0); c < cs.end; ++c)
                        for (int k = 0; k < channels; ++k)
                            sum[k] += columnSums[(size_t) (c - firstColumn) * channels + (size_t) k];

                    const float inv = 1.0f / (float) count;

                    for (int k = 0; k < channels; ++k)
                        out[k] = (uint8_t) clampToByte ((float) sum[k] * inv);
                }
            }
        });
    }
}
