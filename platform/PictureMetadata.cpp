#include "PictureMetadata.h"
#include <cmath>

// Exiv2 0.27 hands images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace
{
    void keepExiv2Quiet()
    {
        static const bool muted = [] { Exiv2::LogMsg::setLevel (Exiv2::LogMsg::mute); return true; }();
        juce::ignoreUnused (muted);
    }

    double toDotsPerInch (const Exiv2::ExifData& exif, const char* key, long unit)
    {
        const auto found = exif.findKey (Exiv2::ExifKey (key));

        if (found == exif.end() || found->count() < 1)
            return 0.0;

        const auto value = found->toRational (0);

        if (value.first <= 0 || value.second <= 0)
            return 0.0;

        const double perUnit = (double) value.first / (double) value.second;
        return unit == 3 ? perUnit * 2.54 : perUnit;
    }

    long readLong (const Exiv2::ExifData& exif, const char* key, long fallback)
    {
        const auto found = exif.findKey (Exiv2::ExifKey (key));
        return found != exif.end() && found->count() > 0 ? found->toLong (0) : fallback;
    }

    // The tags that describe a picture file's layout belong to the file
    // being written, not to the photo it came from.
    void dropLayoutTags (Exiv2::ExifData& exif)
    {
        for (auto i = exif.begin(); i != exif.end();)
        {
            const auto& key = i->key();
            const bool layout = key == "Exif.Image.NewSubfileType" || key == "Exif.Image.ImageWidth"
                                 || key == "Exif.Image.ImageLength" || key == "Exif.Image.BitsPerSample"
                                 || key == "Exif.Image.Compression" || key == "Exif.Image.PhotometricInterpretation"
                                 || key == "Exif.Image.StripOffsets" || key == "Exif.Image.SamplesPerPixel"
                                 || key == "Exif.Image.RowsPerStrip" || key == "Exif.Image.StripByteCounts"
                                 || key == "Exif.Image.PlanarConfiguration" || key == "Exif.Image.TileWidth"
                                 || key == "Exif.Image.TileLength" || key == "Exif.Image.TileOffsets"
                                 || key == "Exif.Image.TileByteCounts" || key == "Exif.Image.SubIFDs"
                                 || key == "Exif.Image.ExtraSamples" || key == "Exif.Image.Predictor"
                                 || key == "Exif.Image.SampleFormat" || key == "Exif.Image.JPEGInterchangeFormat"
                                 || key == "Exif.Image.JPEGInterchangeFormatLength";
            i = layout ? exif.erase (i) : std::next (i);
        }
    }
}

PictureMetadata::Found PictureMetadata::read (const uint8_t* data, size_t size)
{
    keepExiv2Quiet();
    Found found;

    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<long>::max())
        return found;

    try
    {
        auto image = Exiv2::ImageFactory::open (data, (long) size);

        if (image.get() == nullptr)
            return found;

        image->readMetadata();
        const auto& exif = image->exifData();

        if (exif.empty())
            return found;

        const long orientation = readLong (exif, "Exif.Image.Orientation", 1);
        found.orientation = orientation >= 1 && orientation <= 8 ? (int) orientation : 1;

        const long unit = readLong (exif, "Exif.Image.ResolutionUnit", 2);

        if (unit == 2 || unit == 3)
        {
            found.dotsPerInchX = toDotsPerInch (exif, "Exif.Image.XResolution", unit);
            found.dotsPerInchY = toDotsPerInch (exif, "Exif.Image.YResolution", unit);

            if (found.dotsPerInchY <= 0.0)
                found.dotsPerInchY = found.dotsPerInchX;
        }

        Exiv2::Blob blob;
        Exiv2::ExifParser::encode (blob, Exiv2::littleEndian, exif);
        found.exif.append (blob.data(), blob.size());
    }
    catch (const std::exception&)
    {
        return {};
    }

    return found;
}

juce::String PictureMetadata::embed (const juce::MemoryBlock& file, const juce::MemoryBlock& exif,
                                     double dotsPerInch, int width, int height,
                                     const std::function<void (const void*, size_t)>& takeFile)
{
    keepExiv2Quiet();

    try
    {
        Exiv2::ExifData tags;

        if (exif.getSize() > 0)
            Exiv2::ExifParser::decode (tags, static_cast<const Exiv2::byte*> (exif.getData()), (uint32_t) exif.getSize());

        Exiv2::ExifThumb (tags).erase();
        dropLayoutTags (tags);

        const auto resolution = Exiv2::URational ((uint32_t) std::lround (juce::jlimit (1.0, 100000.0, dotsPerInch) * 1000.0), 1000);
        tags["Exif.Image.Orientation"] = (uint16_t) 1;
        tags["Exif.Image.XResolution"] = resolution;
        tags["Exif.Image.YResolution"] = resolution;
        tags["Exif.Image.ResolutionUnit"] = (uint16_t) 2;
        tags["Exif.Photo.PixelXDimension"] = (uint32_t) width;
        tags["Exif.Photo.PixelYDimension"] = (uint32_t) height;

        // Exiv2 reads the encoded file where it lies and writes the finished
        // one into a buffer of its own, which is handed on as it stands.
        auto image = Exiv2::ImageFactory::open (static_cast<const Exiv2::byte*> (file.getData()), (long) file.getSize());

        if (image.get() == nullptr)
            return "its metadata cannot be written";

        image->readMetadata();
        image->setExifData (tags);
        image->writeMetadata();

        auto& io = image->io();

        if (io.open() != 0)
            return "its metadata cannot be written";

        const long size = io.size();
        const auto* finished = io.mmap();

        if (size <= 0 || finished == nullptr)
        {
            io.close();
            return "its metadata cannot be written";
        }

        takeFile (finished, (size_t) size);
        io.munmap();
        io.close();
    }
    catch (const std::exception& e)
    {
        return "its metadata cannot be written (" + juce::String (e.what()) + ")";
    }

    return {};
}

#pragma GCC diagnostic pop
