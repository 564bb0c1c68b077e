#pragma once

#include "StrokeBand.h"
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
        double distance = 0.0;           // over every level of the photos chosen
        std::vector<double> perPhoto;
        std::vector<bool> chosen;        // the photos the distance is taken over
    };

    // Every way of choosing `count` of `photos` photos, one flag a photo; a
    // count of 0, or of all of them or more, chooses them all.
    std::vector<std::vector<bool>> choicesOf (std::size_t photos, std::size_t count);

    // Every pair of styles, the closest first (a before b in the list when
    // they tie). A pair's distance is taken over every level of `atOnce` of
    // the photos, those of them on which the pair lies closest (all of them
    // at 0). Styles whose copies differ in number or size from the first
    // style's are left out of every pair.
    std::vector<Pair> pairsByDistance (const std::vector<Style>& styles, std::size_t atOnce = 0);

    // Every pair of styles by the correlation of their stroke bands, the most
    // alike first, each over `atOnce` of the photos, those on which the pair
    // is most alike (all at 0): the pair's distance holds that correlation,
    // perPhoto each photo's alone. Pairs not
    // measured on every photo are left out.
    std::vector<Pair> pairsByStrokes (const BandTable& table, std::size_t atOnce = 0);
}
