#include "FaceMeasure.h"
#include "LikenessMeasure.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lookmeter
{
    namespace
    {
        // Cells of a 45th of the box: an eye spans about eight of them, so
        // that its shape counts, not only where it is. A coarser grid let
        // a cluster of crossed marks on an eye pass for the eye.
        constexpr int cellsOnShorterSide = 45;
        // The blur: a 120th of the box, about a fine stroke's width on a face
        // that fills a third of the frame. Blurred wider, the marks over a
        // feature ran together into a blob where the feature is and passed
        // for it.
        constexpr int smoothingsOnShorterSide = 120;
    }

    std::optional<FaceBox> parseFaceBox (const char* text)
    {
        FaceBox box;
        char rest = 0;

        if (text == nullptr || std::sscanf (text, "%f,%f,%f,%f%c", &box.x0, &box.y0, &box.x1, &box.y1, &rest) != 4)
            return std::nullopt;

        const bool inside = box.x0 >= 0 && box.y0 >= 0 && box.x1 <= 1 && box.y1 <= 1 && box.x0 < box.x1 && box.y0 < box.y1;
        return inside ? std::optional<FaceBox> (box) : std::nullopt;
    }

    PixelBox toPixels (FaceBox box, int width, int height)
    {
        PixelBox pixels;
        pixels.x = std::clamp ((int) std::lround (box.x0 * (float) width), 0, width);
        pixels.y = std::clamp ((int) std::lround (box.y0 * (float) height), 0, height);
        pixels.width = std::clamp ((int) std::lround (box.x1 * (float) width), pixels.x, width) - pixels.x;
        pixels.height = std::clamp ((int) std::lround (box.y1 * (float) height), pixels.y, height) - pixels.y;
        return pixels;
    }

    GreyPlane faceEdges (const GreyPlane& plane, PixelBox box, int cell, int smoothing)
    {
        cell = std::max (1, cell);
        smoothing = std::max (1, smoothing);

        // The box and room for the blur about it, so that its border cells see
        // the plane beyond it, not a clamped edge.
        const int margin = 3 * smoothing + 2;
        const int x0 = std::max (0, box.x - margin), y0 = std::max (0, box.y - margin);
        const int x1 = std::min (plane.width, box.x + box.width + margin), y1 = std::min (plane.height, box.y + box.height + margin);

        if (x1 - x0 < 3 || y1 - y0 < 3)
            return {};

        GreyPlane soft (x1 - x0, y1 - y0);

        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                soft.at (x - x0, y - y0) = plane.at (x, y);

        // Three box blurs: close to a Gaussian, which rings at no stroke's edge.
        for (int pass = 0; pass < 3; ++pass)
            soft = boxMean (soft, smoothing);

        GreyPlane cells (std::max (1, box.width / cell), std::max (1, box.height / cell));

        for (int cy = 0; cy < cells.height; ++cy)
            for (int cx = 0; cx < cells.width; ++cx)
            {
                double sum = 0;
                int n = 0;

                for (int y = box.y + cy * cell; y < std::min (box.y + (cy + 1) * cell, box.y + box.height); ++y)
                    for (int x = box.x + cx * cell; x < std::min (box.x + (cx + 1) * cell, box.x + box.width); ++x)
                    {
                        const int sx = std::clamp (x - x0, 1, soft.width - 2), sy = std::clamp (y - y0, 1, soft.height - 2);
                        sum += std::hypot (soft.at (sx + 1, sy) - soft.at (sx - 1, sy), soft.at (sx, sy + 1) - soft.at (sx, sy - 1));
                        ++n;
                    }

                cells.at (cx, cy) = n > 0 ? (float) (sum / n) : 0.0f;
            }

        return cells;
    }

    float faceLikeness (const GreyPlane& photo, const GreyPlane& render, FaceBox box)
    {
        const auto pixels = toPixels (box, render.width, render.height);
        const int side = std::min (pixels.width, pixels.height);

        if (side < cellsOnShorterSide)
            return 0;

        const int cell = side / cellsOnShorterSide, smoothing = std::max (1, side / smoothingsOnShorterSide);
        return correlation (faceEdges (photo, pixels, cell, smoothing), faceEdges (render, pixels, cell, smoothing));
    }
}
