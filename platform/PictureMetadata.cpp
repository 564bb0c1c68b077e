#include "PictureMetadata.h"
#include <cmath>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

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

    // Where a PNG's image data starts: the first IDAT chunk after the
    // signature and the chunks before it, each walked by its stated length;
    // 0 when the bytes are no PNG or the walk leaves them.
    size_t findPngImageData (const uint8_t* data, size_t size) noexcept
    {
        static const uint8_t signature[8] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

        if (size < 8 || std::memcmp (data, signature, 8) != 0)
            return 0;

        for (size_t at = 8; size - at >= 12;)
        {
            const size_t length = ((size_t) data[at] << 24) | ((size_t) data[at + 1] << 16)
                                   | ((size_t) data[at + 2] << 8) | (size_t) data[at + 3];

            if (std::memcmp (data + at + 4, "IDAT", 4) == 0)
                return at;

            if (length > size - at - 12)
                return 0;

            at += length + 12;
        }

        return 0;
    }

    const uint8_t pngEnd[12] = { 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82 };

    bool isJpeg (const uint8_t* data, size_t size)
    {
        return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
    }

    bool isPng (const uint8_t* data, size_t size)
    {
        static const uint8_t signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        return size >= 8 && std::memcmp (data, signature, 8) == 0;
    }

    struct Block
    {
        const uint8_t* data;
        size_t size;
    };

    // The TIFF block of a JPEG's first EXIF segment, found by stepping over
    // the segments before the picture data: their contents are never read.
    bool findJpegExif (const uint8_t* data, size_t size, Block& found)
    {
        for (size_t position = 2; position + 4 <= size;)
        {
            if (data[position] != 0xff)
                return false;

            const uint8_t marker = data[position + 1];

            if (marker == 0xff)
            {
                ++position;   // fill byte
                continue;
            }

            if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            {
                position += 2;
                continue;
            }

            if (marker == 0xda || marker == 0xd9)
                return false;

            const size_t length = ((size_t) data[position + 2] << 8) | data[position + 3];

            if (length < 2 || position + 2 + length > size)
                return false;

            const uint8_t* payload = data + position + 4;
            static const uint8_t exifTag[] = { 'E', 'x', 'i', 'f', 0, 0 };

            if (marker == 0xe1 && length >= 2 + sizeof (exifTag) && std::memcmp (payload, exifTag, sizeof (exifTag)) == 0)
            {
                found = { payload + sizeof (exifTag), length - 2 - sizeof (exifTag) };
                return true;
            }

            position += 2 + length;
        }

        return false;
    }

    // Exiv2 reads a Canon CRW file's directories as a tree, though every
    // entry of a directory may point at the same bytes: a file of a few
    // hundred bytes then unfolds into millions of directories, minutes and
    // gigabytes. The tree is walked here first, as Exiv2 walks it, and
    // counted; real files hold a few dozen directories.
    constexpr int maximumCiffDirectories = 1024;

    struct CiffBytes
    {
        bool little;

        uint32_t get (const uint8_t* p, int bytes) const
        {
            uint32_t value = 0;

            for (int i = 0; i < bytes; ++i)
                value |= (uint32_t) p[little ? i : bytes - 1 - i] << (8 * i);

            return value;
        }
    };

    // No picture's metadata comes from a video container, and Exiv2's video
    // parsers walk a box whose size is damaged a byte at a time, for minutes.
    bool isVideoContainer (const uint8_t* data, size_t size)
    {
        // Exiv2's numbers for RIFF, Matroska, QuickTime and ASF (their own
        // headers do not all compile on their own).
        const int type = Exiv2::ImageFactory::getType (data, (long) size);
        return type == 20 || type == 21 || type == 22 || type == 24;
    }

    bool isCrw (const uint8_t* data, size_t size)
    {
        return size >= 14 && (data[0] == 'I' || data[0] == 'M') && data[1] == data[0]
                && std::memcmp (data + 6, "HEAPCCDR", 8) == 0;
    }

    // False once the walk passes the bound. A damaged entry ends the walk
    // there, as it ends Exiv2's.
    bool walkCiffDirectory (const uint8_t* data, uint32_t size, CiffBytes bytes, int& directories)
    {
        if (++directories > maximumCiffDirectories)
            return false;

        if (size < 4)
            return true;

        uint32_t at = bytes.get (data + size - 4, 4);

        if (at > size - 2)
            return true;

        const uint32_t count = bytes.get (data + at, 2);
        at += 2;

        if ((uint64_t) count * 10 > size - at)
            return true;

        for (uint32_t i = 0; i < count; ++i, at += 10)
        {
            const uint32_t tag = bytes.get (data + at, 2);
            const uint32_t type = tag & 0x3800;

            if (type != 0x2800 && type != 0x3000)
                continue;

            uint64_t length = 8, offset = at + 2;   // a directory inside its entry

            if ((tag & 0xc000) == 0)
            {
                length = bytes.get (data + at + 2, 4);
                offset = bytes.get (data + at + 6, 4);

                if (offset < at ? length > at - offset : offset < at + 10 || length > size - offset)
                    return true;
            }
            else if ((tag & 0xc000) != 0x4000)
            {
                return true;
            }

            if (offset + length > size)
                return true;

            if (! walkCiffDirectory (data + offset, (uint32_t) length, bytes, directories))
                return false;
        }

        return true;
    }

    bool hasFewCiffDirectories (const uint8_t* data, size_t size)
    {
        const CiffBytes bytes { data[0] == 'I' };
        const uint32_t header = bytes.get (data + 2, 4);

        if (size > std::numeric_limits<uint32_t>::max() || header < 14 || header > size)
            return true;

        int directories = 0;
        return walkCiffDirectory (data + header, (uint32_t) (size - header), bytes, directories);
    }

    // A PNG of the header and the chunks that may carry EXIF, no more than
    // a megabyte of them: what Exiv2 needs, and a bound on its work.
    std::vector<uint8_t> pngMetadataOnly (const uint8_t* data, size_t size)
    {
        constexpr size_t maximumMetadataBytes = 1 << 20;
        std::vector<uint8_t> result (data, data + 8);
        size_t kept = 0;

        for (size_t position = 8; position + 12 <= size;)
        {
            const size_t length = ((size_t) data[position] << 24) | ((size_t) data[position + 1] << 16)
                                  | ((size_t) data[position + 2] << 8) | data[position + 3];

            if (length > size - position - 12)
                break;

            const std::string type (reinterpret_cast<const char*> (data + position + 4), 4);
            const bool header = type == "IHDR";
            const bool metadata = type == "eXIf" || type == "tEXt" || type == "zTXt" || type == "iTXt";

            if (header || (metadata && kept + length <= maximumMetadataBytes))
            {
                result.insert (result.end(), data + position, data + position + 12 + length);
                kept += header ? 0 : length;
            }

            if (type == "IEND")
                break;

            position += 12 + length;
        }

        result.insert (result.end(), pngEnd, pngEnd + sizeof (pngEnd));
        return result;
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
        Exiv2::ExifData exif;

        // Exiv2 reads a whole JPEG's or PNG's segments, colour profiles
        // included, however many a file holds: it gets only the EXIF.
        if (isJpeg (data, size))
        {
            Block block {};

            if (! findJpegExif (data, size, block))
                return found;

            Exiv2::ExifParser::decode (exif, block.data, (uint32_t) block.size);
        }
        else
        {
            if ((isCrw (data, size) && ! hasFewCiffDirectories (data, size)) || isVideoContainer (data, size))
                return found;

            const auto bounded = isPng (data, size) ? pngMetadataOnly (data, size) : std::vector<uint8_t>();
            auto image = bounded.empty() ? Exiv2::ImageFactory::open (data, (long) size)
                                         : Exiv2::ImageFactory::open (bounded.data(), (long) bounded.size());

            if (image.get() == nullptr)
                return found;

            image->readMetadata();
            exif = image->exifData();
        }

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

        // Exiv2 rewrites the whole file into a buffer of its own, copying
        // every chunk it does not change. A PNG's image data is such a run of
        // chunks after the metadata: Exiv2 gets the chunks before it (and the
        // end chunk), and the image data follows its output as it lies.
        const auto* bytes = static_cast<const uint8_t*> (file.getData());
        const size_t imageData = findPngImageData (bytes, file.getSize());
        juce::MemoryBlock head;

        if (imageData > 0)
        {
            head.append (bytes, imageData);
            head.append (pngEnd, sizeof (pngEnd));
        }

        const auto& rewritten = imageData > 0 ? head : file;
        auto image = Exiv2::ImageFactory::open (static_cast<const Exiv2::byte*> (rewritten.getData()), (long) rewritten.getSize());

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

        if (imageData == 0)
        {
            takeFile (finished, (size_t) size);
        }
        else
        {
            const auto headSize = (size_t) size - sizeof (pngEnd);

            if ((size_t) size < sizeof (pngEnd) || std::memcmp (finished + headSize, pngEnd, sizeof (pngEnd)) != 0)
            {
                io.munmap();
                io.close();
                return "its metadata cannot be written";
            }

            takeFile (finished, headSize);
            takeFile (bytes + imageData, file.getSize() - imageData);
        }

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
