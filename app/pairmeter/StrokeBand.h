#pragma once

#include <cstddef>
#include <vector>

// Whether two styles lay the same marks at the same places, whatever their
// paper or ink colours (which the distance of small copies sees first): the
// correlation of their renders' stroke bands. A stroke band is a 0.7-pixel
// blur minus a 2.5-pixel blur of the grey picture at its own size: the
// strokes, their edges and the grain between them, without the photo's
// broad tones or the paper's colour.
namespace pairmeter
{
    // Grey levels 0..255 of a picture whose pixels are red, green and blue
    // levels (as SmallCopy's).
    std::vector<float> toGrey (const std::vector<float>& rgb, int width, int height);

    // A Gaussian blur of sigma pixels, the edge pixels extended beyond it.
    std::vector<float> blur (const std::vector<float>& grey, int width, int height, double sigma);

    struct Band
    {
        int width = 0, height = 0;       // of the picture it was taken from
        std::vector<float> values;       // every step-th pixel of every step-th row
    };

    // The stroke band of a grey picture, kept at every step-th pixel each
    // way: a sample that keeps a whole photo's correlation in a quarter of
    // the memory at a step of 2. Empty when the grey holds fewer levels.
    Band strokeBand (const std::vector<float>& grey, int width, int height, int step);

    // Sums over the styles' bands, photo by photo, from which the
    // correlation of two styles over any choice of the photos follows,
    // without keeping more than one photo's bands at a time.
    class BandTable
    {
    public:
        explicit BandTable (std::size_t styleCount);

        // One photo's bands, one a style in the styles' order. A style whose
        // band is empty, or of another size than the first one measured, is
        // not measured on this photo.
        void addPhoto (const std::vector<Band>& bands);

        std::size_t getStyleCount() const noexcept   { return styles; }
        std::size_t getPhotoCount() const noexcept   { return sums.size(); }

        // The correlation of two styles' bands over the photos flagged (one
        // flag a photo), taken over every sampled pixel of them together;
        // NaN when either style is not measured on one of them, or a band
        // is flat.
        double correlation (std::size_t a, std::size_t b, const std::vector<bool>& photos) const;

    private:
        struct Sums
        {
            bool measured = false;
            double count = 0.0, sum = 0.0, squares = 0.0;
        };

        std::size_t pairIndex (std::size_t a, std::size_t b) const noexcept;

        std::size_t styles = 0;
        std::vector<std::vector<Sums>> sums;       // [photo][style]
        std::vector<std::vector<double>> cross;    // [photo][pair], a < b
    };
}
