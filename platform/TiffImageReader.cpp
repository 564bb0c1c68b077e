#include "TiffImageReader.h"
#include "TiffErrorText.h"
#include <cstring>

namespace
{
    struct MemorySource : public TiffErrorText
    {
        const uint8_t* data = nullptr;
        toff_t size = 0, position = 0;
    };

    tmsize_t readSource (thandle_t handle, void* out, tmsize_t length)
    {
        auto* s = static_cast<MemorySource*> (handle);

        if (length <= 0 || s->position >= s->size)
            return 0;

        const auto count = (tmsize_t) std::min<toff_t> ((toff_t) length, s->size - s->position);
        std::memcpy (out, s->data + s->position, (size_t) count);
        s->position += (toff_t) count;
        return count;
    }

    tmsize_t refuseWrite (thandle_t, void*, tmsize_t) { return -1; }

    toff_t seekSource (thandle_t handle, toff_t offset, int whence)
    {
        auto* s = static_cast<MemorySource*> (handle);
        const auto base = (int64_t) (whence == SEEK_CUR ? s->position : (whence == SEEK_END ? s->size : 0));
        // libtiff passes a step back as a huge unsigned offset.
        const auto target = base + (int64_t) offset;

        if (target < 0)
            return (toff_t) -1;

        s->position = (toff_t) target;
        return s->position;
    }

    int closeSource (thandle_t) { return 0; }
    toff_t sizeOfSource (thandle_t handle) { return static_cast<MemorySource*> (handle)->size; }

    uint32_t widthOf (TIFF* tiff)
    {
        uint32_t width = 0;
        TIFFGetField (tiff, TIFFTAG_IMAGEWIDTH, &width);
        return width;
    }

    void takeResolution (TIFF* tiff, DecodedPicture& picture)
    {
        float x = 0.0f, y = 0.0f;
        uint16_t unit = RESUNIT_INCH;
        TIFFGetFieldDefaulted (tiff, TIFFTAG_RESOLUTIONUNIT, &unit);

        if ((unit != RESUNIT_INCH && unit != RESUNIT_CENTIMETER)
             || TIFFGetField (tiff, TIFFTAG_XRESOLUTION, &x) != 1 || ! (x > 0.0f && x < 1.0e6f))
            return;

        if (TIFFGetField (tiff, TIFFTAG_YRESOLUTION, &y) != 1 || ! (y > 0.0f && y < 1.0e6f))
            y = x;

        const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        picture.dotsPerInchX = x * scale;
        picture.dotsPerInchY = y * scale;
        picture.resolutionStated = true;
    }

    // libtiff's words hold red in the low byte: red, green, blue, alpha in
    // memory. Ours are alpha first with straight alpha.
    void toAlphaFirst (SxImageRgbaBytes& image, bool premultiplied)
    {
        for (int y = 0; y < image.height; ++y)
        {
            uint8_t* p = image.getRow (y);

            for (int x = 0; x < image.width; ++x, p += 4)
            {
                const uint32_t word = (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
                int r = (int) TIFFGetR (word), g = (int) TIFFGetG (word), b = (int) TIFFGetB (word);
                const int a = (int) TIFFGetA (word);

                if (premultiplied && a > 0 && a < 255)
                {
                    r = std::min (255, r * 255 / a);
                    g = std::min (255, g * 255 / a);
                    b = std::min (255, b * 255 / a);
                }
                else if (a == 0)
                {
                    r = g = b = 0;
                }

                p[0] = (uint8_t) a;
                p[1] = (uint8_t) r;
                p[2] = (uint8_t) g;
                p[3] = (uint8_t) b;
            }
        }
    }

    // 8-bit RGB with straight alpha in strips, as our writer makes it: read
    // row by row, so translucent pixels keep their exact colours (libtiff's
    // RGBA interface would premultiply them).
    bool isStraightRgba8 (TIFF* tiff)
    {
        uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, extraCount = 0;
        uint16_t* extra = nullptr;

        return TIFFGetFieldDefaulted (tiff, TIFFTAG_BITSPERSAMPLE, &bits) == 1 && bits == 8
            && TIFFGetFieldDefaulted (tiff, TIFFTAG_SAMPLESPERPIXEL, &samples) == 1 && samples == 4
            && TIFFGetField (tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1 && photometric == PHOTOMETRIC_RGB
            && TIFFGetFieldDefaulted (tiff, TIFFTAG_PLANARCONFIG, &planar) == 1 && planar == PLANARCONFIG_CONTIG
            && TIFFGetField (tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1 && extraCount == 1
            && extra[0] == EXTRASAMPLE_UNASSALPHA && ! TIFFIsTiled (tiff)
            && TIFFScanlineSize64 (tiff) == (uint64_t) widthOf (tiff) * 4;
    }

    juce::String readStraightRgba8 (TIFF* tiff, SxImageRgbaBytes& image, const char* message)
    {
        for (int y = 0; y < image.height; ++y)
        {
            uint8_t* row = image.getRow (y);

            if (TIFFReadScanline (tiff, row, (uint32_t) y, 0) != 1)
                return "a damaged TIFF (" + juce::String (message[0] != 0 ? message : "its picture data cannot be read") + ")";

            // R, G, B, A bytes to A, R, G, B.
            for (int x = 0; x < image.width; ++x, row += 4)
            {
                const uint8_t a = row[3];
                row[3] = row[2];
                row[2] = row[1];
                row[1] = row[0];
                row[0] = a;
            }
        }

        return {};
    }

    juce::String decodeFirstPicture (TIFF* tiff, const PictureLimits& limits, DecodedPicture& picture,
                                     SxImageRgbaBytes& image, char* message)
    {
        uint32_t width = 0, height = 0;
        TIFFGetField (tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField (tiff, TIFFTAG_IMAGELENGTH, &height);

        // libtiff decodes a strip or a tile at a time, one a channel when
        // the channels lie apart: a 16-bit picture in one strip costs twice
        // its decoded size again.
        uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
        TIFFGetFieldDefaulted (tiff, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted (tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        const auto block = (juce::int64) (TIFFIsTiled (tiff) ? TIFFTileSize64 (tiff) : TIFFStripSize64 (tiff));
        const auto sizeProblem = limits.checkDecode (width, height, block * (planar == PLANARCONFIG_SEPARATE ? samples : 1));

        if (sizeProblem.isNotEmpty())
            return sizeProblem;

        char reason[1024] = {};

        if (TIFFRGBAImageOK (tiff, reason) != 1)
            return "an unsupported TIFF (" + juce::String (reason) + ")";

        takeResolution (tiff, picture);

        // Any extra channel is read as alpha, so only a file with none is opaque.
        uint16_t extraSamples = 0;
        const uint16_t* extraTypes = nullptr;
        TIFFGetFieldDefaulted (tiff, TIFFTAG_EXTRASAMPLES, &extraSamples, &extraTypes);
        picture.opaque = extraSamples == 0;

        // The orientation tag is EXIF's own, and holds even when the rest of
        // the file's metadata cannot be read.
        uint16_t orientation = ORIENTATION_TOPLEFT;

        if (TIFFGetField (tiff, TIFFTAG_ORIENTATION, &orientation) == 1 && orientation >= 1 && orientation <= 8)
            picture.orientation = orientation;

        if (! image.allocate ((int) width, (int) height))
            return "not enough memory for " + juce::String (width) + " x " + juce::String (height) + " pixels";

        if (isStraightRgba8 (tiff))
            return readStraightRgba8 (tiff, image, message);

        TIFFRGBAImage rgba {};

        if (TIFFRGBAImageBegin (&rgba, tiff, 0, reason) != 1)
            return "a damaged TIFF (" + juce::String (reason) + ")";

        // Rows as stored: the orientation is turned upright with EXIF's.
        rgba.req_orientation = rgba.orientation;
        // libtiff premultiplies unassociated alpha as well.
        const bool premultiplied = rgba.alpha != 0;
        const int complete = TIFFRGBAImageGet (&rgba, reinterpret_cast<uint32_t*> (image.pixels), width, height);
        TIFFRGBAImageEnd (&rgba);

        if (complete != 1)
            return "a damaged TIFF (" + juce::String (message[0] != 0 ? message : "its picture data cannot be read") + ")";

        toAlphaFirst (image, premultiplied);
        return {};
    }
}

bool TiffImageReader::matchesSignature (const uint8_t* data, size_t size) const
{
    if (size < 4)
        return false;

    const bool little = data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0;
    const bool big = data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43);
    return little || big;
}

DecodedPicture TiffImageReader::decode (const uint8_t* data, size_t size, const PictureLimits& limits) const
{
    DecodedPicture picture;
    SxOwned<SxImageRgbaBytes> image (new SxImageRgbaBytes());

    MemorySource source;
    source.data = data;
    source.size = (toff_t) size;

    auto* options = source.makeOpenOptions();
    // No single block libtiff needs for a picture within the limits is
    // larger than its pixels at 16 bits and four samples.
    TIFFOpenOptionsSetMaxSingleMemAlloc (options, (tmsize_t) std::max<juce::int64> (64 << 20, limits.maxPixels * 8));

    // 'm': never map the caller's bytes; 'h': the first directory is read when asked for, here at once.
    TIFF* tiff = TIFFClientOpenExt ("picture", "rm", &source, readSource, refuseWrite, seekSource, closeSource,
                                    sizeOfSource, nullptr, nullptr, options);
    TIFFOpenOptionsFree (options);

    if (tiff == nullptr)
    {
        picture.error = "a damaged TIFF (" + juce::String (source.message[0] != 0 ? source.message : "no picture directory") + ")";
        return picture;
    }

    picture.error = decodeFirstPicture (tiff, limits, picture, *image, source.message);
    TIFFClose (tiff);

    if (picture.error.isEmpty())
        picture.image = std::move (image);

    return picture;
}
