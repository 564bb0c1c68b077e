/*
 * Decodes JPEG 2000 with OpenJPEG, straight from the caller's memory. Three callbacks serve the
 * library's reads, skips and seeks from one source object, which also collects its first error
 * text. The header is read first, and size, channel count and memory are checked before the costly
 * decode; the decoded channels are then checked before pixels are copied out as 8-bit values. The
 * codec, stream and library image are destroyed on success and failure alike, and the picture gets
 * its image only when no step left an error.
 */
#include "Jpeg2000ImageReader.h"
#include "Jpeg2000ErrorText.h"

namespace
{
    const uint8_t jp2Signature[] = { 0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10 };
    const uint8_t codestreamSignature[] = { 0xff, 0x4f, 0xff, 0x51 };

    // Borrows the caller's bytes, which must outlive the stream. The callbacks keep position
    // between 0 and size, so the remaining length can be found by subtraction without wrapping.
    struct MemorySource : public Jpeg2000ErrorText
    {
        const uint8_t* data = nullptr;
        OPJ_UINT64 size = 0, position = 0;
    };

    OPJ_SIZE_T readSource (void* out, OPJ_SIZE_T length, void* handle)
    {
        auto* s = static_cast<MemorySource*> (handle);

        // OpenJPEG takes -1 as the end of the stream. With 100 bytes and position 90, a request
        // for 64 copies 10, and the next one gets -1.
        if (s->position >= s->size)
            return (OPJ_SIZE_T) -1;

        const auto count = (OPJ_SIZE_T) std::min<OPJ_UINT64> (length, s->size - s->position);
        std::memcpy (out, s->data + s->position, count);
        s->position += count;
        return count;
    }

    OPJ_OFF_T skipSource (OPJ_OFF_T count, void* handle)
    {
        auto* s = static_cast<MemorySource*> (handle);
        const auto target = (OPJ_OFF_T) s->position + count;

        // A skip that would leave the data fails whole and does not move the position; landing
        // exactly on the end is allowed.
        if (target < 0 || (OPJ_UINT64) target > s->size)
            return -1;

        s->position = (OPJ_UINT64) target;
        return count;
    }

    OPJ_BOOL seekSource (OPJ_OFF_T target, void* handle)
    {
        // Unlike a skip, the target counts from the start of the data.
        auto* s = static_cast<MemorySource*> (handle);

        if (target < 0 || (OPJ_UINT64) target > s->size)
            return OPJ_FALSE;

        s->position = (OPJ_UINT64) target;
        return OPJ_TRUE;
    }

    // Any precision and sign scaled to 0..255.
    struct Channel
    {
        const opj_image_comp_t* comp = nullptr;
        int offset = 0, shift = 0;

        // The offset lifts signed samples to start at 0: with 8 bits it is 128, so -128..127
        // becomes 0..255. The shift drops surplus precision: 12 bits give 4, and 4095 >> 4 is 255.
        // Both rely on checkDecoded having limited the precision to 1..31.
        explicit Channel (const opj_image_comp_t& c)
            : comp (&c), offset (c.sgnd ? 1 << (c.prec - 1) : 0), shift ((int) c.prec - 8) {}

        uint8_t at (int x, int y) const noexcept
        {
            // A channel may be stored at lower resolution: with dx = 2, picture column 5 reads
            // sample 2. The cap keeps the index inside the last column or row.
            const auto cx = std::min<OPJ_UINT32> ((OPJ_UINT32) x / comp->dx, comp->w - 1);
            const auto cy = std::min<OPJ_UINT32> ((OPJ_UINT32) y / comp->dy, comp->h - 1);
            const int value = comp->data[(size_t) cy * comp->w + cx] + offset;
            const int scaled = shift >= 0 ? value >> shift : value << -shift;
            // Samples can fall outside the range their precision states, so they are clamped; a
            // plain cast would wrap them round.
            return (uint8_t) juce::jlimit (0, 255, scaled);
        }
    };

    // Must pass before a Channel is made: it rules out null data, division by a zero step and
    // shifts outside an int. Coverage is counted in picture pixels: for a width of 101 and dx = 2,
    // 51 samples reach 102 and pass, 50 reach 100 and are refused.
    juce::String checkDecoded (const opj_image_t& image, int width, int height)
    {
        for (OPJ_UINT32 i = 0; i < image.numcomps; ++i)
        {
            const auto& c = image.comps[i];

            if (c.data == nullptr || c.w == 0 || c.h == 0 || c.dx == 0 || c.dy == 0 || c.prec < 1 || c.prec > 31
                 || (juce::int64) c.w * c.dx < width || (juce::int64) c.h * c.dy < height)
                return "a damaged JPEG 2000 (its channels do not cover the picture)";
        }

        return {};
    }

    void copyPixels (const opj_image_t& image, SxImageRgbaBytes& out)
    {
        // The count alone decides the meaning: 1 is grey, 2 grey and alpha, 3 colour, 4 colour and
        // alpha. Channels that are absent point at the first one, so each reference is valid even
        // where its values go unused.
        const int channels = (int) image.numcomps;
        const bool colour = channels >= 3;
        const bool alpha = channels == 2 || channels >= 4;
        const Channel grey (image.comps[0]);
        const Channel red (image.comps[0]), green (image.comps[colour ? 1 : 0]), blue (image.comps[colour ? 2 : 0]);
        const Channel opacity (image.comps[alpha ? (colour ? 3 : 1) : 0]);

        for (int y = 0; y < out.height; ++y)
        {
            uint8_t* p = out.getRow (y);

            for (int x = 0; x < out.width; ++x, p += 4)
            {
                // Alpha comes first in a pixel, then red, green and blue. For grey, the value just
                // written to p[1] is reused for the other two.
                p[0] = alpha ? opacity.at (x, y) : 255;
                p[1] = colour ? red.at (x, y) : grey.at (x, y);
                p[2] = colour ? green.at (x, y) : p[1];
                p[3] = colour ? blue.at (x, y) : p[1];
            }
        }
    }

    // After the header, each step runs only while problem is empty, so all outcomes meet at the
    // single destroy at the end.
    juce::String decodeInto (opj_codec_t* codec, opj_stream_t* stream, const PictureLimits& limits,
                             DecodedPicture& picture, SxImageRgbaBytes& out, MemorySource& source)
    {
        opj_image_t* image = nullptr;

        if (! opj_read_header (stream, codec, &image) || image == nullptr)
        {
            // The image may be null here, which opj_image_destroy accepts.
            opj_image_destroy (image);
            return "a damaged JPEG 2000 (" + juce::String (source.message[0] != 0 ? source.message : "no header") + ")";
        }

        // The picture is the area between two unsigned 32-bit corners. Widening before the
        // subtraction makes swapped corners a negative size that checkSize refuses, instead of a
        // huge wrapped one.
        const auto width = (juce::int64) image->x1 - (juce::int64) image->x0;
        const auto height = (juce::int64) image->y1 - (juce::int64) image->y0;
        auto problem = limits.checkSize (width, height);

        if (problem.isEmpty() && (image->numcomps < 1 || image->numcomps > 4))
            problem = "an unsupported JPEG 2000 (" + juce::String (image->numcomps) + " channels)";

        // OpenJPEG holds each channel as 32-bit samples, and the tile being
        // decoded once more.
        if (problem.isEmpty())
            problem = limits.checkMemory (width * height, width * height * image->numcomps * 8);

        // A decode counts only if the codestream also ends properly. The library's own message is
        // preferred, with a general one when it gave none.
        if (problem.isEmpty() && ! (opj_decode (codec, stream, image) && opj_end_decompress (codec, stream)))
            problem = "a damaged JPEG 2000 (" + juce::String (source.message[0] != 0 ? source.message : "its data cannot be decoded") + ")";

        // The casts to int lose nothing, since checkSize has held both sides to maxSide.
        if (problem.isEmpty())
            problem = checkDecoded (*image, (int) width, (int) height);

        if (problem.isEmpty() && ! out.allocate ((int) width, (int) height))
            problem = "not enough memory for " + juce::String (width) + " x " + juce::String (height) + " pixels";

        if (problem.isEmpty())
        {
            copyPixels (*image, out);
            picture.opaque = image->numcomps == 1 || image->numcomps == 3;
        }

        opj_image_destroy (image);
        return problem;
    }
}

bool Jpeg2000ImageReader::matchesSignature (const uint8_t* data, size_t size) const
{
    return (size >= sizeof (jp2Signature) && std::memcmp (data, jp2Signature, sizeof (jp2Signature)) == 0)
        || (size >= sizeof (codestreamSignature) && std::memcmp (data, codestreamSignature, sizeof (codestreamSignature)) == 0);
}

DecodedPicture Jpeg2000ImageReader::decode (const uint8_t* data, size_t size, const PictureLimits& limits) const
{
    DecodedPicture picture;
    // Held apart from the result until the end: on an error it is freed here and the returned
    // picture has no image.
    SxOwned<SxImageRgbaBytes> image (new SxImageRgbaBytes());

    MemorySource source;
    source.data = data;
    source.size = size;

    // OpenJPEG needs to be told which form it gets: a bare codestream or one wrapped in a JP2
    // file.
    const bool bareCodestream = size >= 4 && std::memcmp (data, codestreamSignature, 4) == 0;
    opj_codec_t* codec = opj_create_decompress (bareCodestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_stream_t* stream = opj_stream_default_create (OPJ_TRUE);

    if (codec == nullptr || stream == nullptr)
    {
        picture.error = "not enough memory to read a JPEG 2000";
    }
    else
    {
        // No free function is given, because source lives on this stack frame and the stream must
        // not release it.
        opj_stream_set_user_data (stream, &source, nullptr);
        opj_stream_set_user_data_length (stream, source.size);
        opj_stream_set_read_function (stream, readSource);
        opj_stream_set_skip_function (stream, skipSource);
        opj_stream_set_seek_function (stream, seekSource);
        // Connected before the setup, so that errors from there on are caught as well.
        source.handleMessagesOf (codec);

        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters (&parameters);

        if (! opj_setup_decoder (codec, &parameters))
            picture.error = "a JPEG 2000 that cannot be read";
        else
            picture.error = decodeInto (codec, stream, limits, picture, *image, source);
    }

    // Either of the two may have failed to be created, so each is tested by itself. The source
    // they refer to is still alive at this point.
    if (stream != nullptr)
        opj_stream_destroy (stream);

    if (codec != nullptr)
        opj_destroy_codec (codec);

    if (picture.error.isEmpty())
        picture.image = std::move (image);

    return picture;
}
