#pragma once

#include <cstddef>
#include <string>
#include <vector>

// How far apart two styles look: their renders of the same photos, brought
// down to small copies of one size (a style browser's view of them), and the
// root-mean-square difference of their colour levels over every photo.
namespace pairmeter
{
    // Red, green and blue levels 0..255 of each pixel, rows top to bottom.
    struct SmallCopy
    {
        int width = 0, height = 0;
        std::vector<float> rgb;
    };

    // The area average of an image of width x height pixels (rgb as above)
    // whose longer side is brought to `side` pixels, the shorter in
    // proportion (at least one pixel). A side larger than the image's keeps its size.
    SmallCopy reduce (const std::vector<float>& rgb, int width, int height, int side);

    // The root-mean-square difference of two copies of one size over every
    // level; negative when their sizes differ.
    double rmse (const SmallCopy& a, const SmallCopy& b);

    struct Style
    {
        std::string name;
        std::vector<SmallCopy> copies;   // one a photo, the photos in one order
    };

    struct Pair
    {
        std::size_t a = 0, b = 0;        // indices into the styles
        double distance = 0.0;           // over every level of every photo
        std::vector<double> perPhoto;
    };

    // Every pair of styles, the closest first (a before b in the list when
    // they tie). Styles whose copies differ in number or size from the first
    // style's are left out of every pair.
    std::vector<Pair> pairsByDistance (const std::vector<Style>& styles);
}
