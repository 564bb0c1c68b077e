/*
 * Encodes a picture as JP2 with OpenJPEG and hands the finished bytes to the caller's stream. The
 * write call picks the compression settings, copies the pixels into separate planes and runs the
 * encoder, whose output passes through the write, skip and seek callbacks into one memory buffer.
 * The OpenJPEG objects are destroyed on success and failure alike, and the stream is touched only
 * once the encoding has succeeded.
 */
#include "Jpeg2000ImageWriter.h"
#include "Jpeg2000ErrorText.h"

namespace
{
    // The JP2 box lengths are filled in afterwards, so the file is built in
    // memory and handed to the stream once complete.
    struct MemoryTarget : public Jpeg2000ErrorText
    {
        juce::MemoryOutputStream bytes;
    };

    OPJ_SIZE_T writeTarget (void* data, OPJ_SIZE_T length, void* handle)
    {
        // OpenJPEG reads (OPJ_SIZE_T) -1 as a failed write, so the result is the full length or
        // that.
        return static_cast<MemoryTarget*> (handle)->bytes.write (data, length) ? length : (OPJ_SIZE_T) -1;
    }

    OPJ_OFF_T skipTarget (OPJ_OFF_T count, void* handle)
    {
        auto& bytes = static_cast<MemoryTarget*> (handle)->bytes;
        const auto target = bytes.getPosition() + count;

        if (target < 0)
            return -1;

        // A MemoryOutputStream cannot be positioned past the data it holds, so the gap is filled
        // with zeros first: with 10 bytes held and the position at 10, a skip of 4 appends 4 zeros
        // and ends at 14.
        if ((size_t) target > bytes.getDataSize())
        {
            bytes.setPosition ((juce::int64) bytes.getDataSize());
            bytes.writeRepeatedByte (0, (size_t) target - bytes.getDataSize());
        }

        bytes.setPosition (target);
        return count;
    }

    OPJ_BOOL seekTarget (OPJ_OFF_T target, void* handle)
    {
        auto& bytes = static_cast<MemoryTarget*> (handle)->bytes;
        // Unlike a skip, a seek does not grow the buffer: a target exactly at the end is allowed,
        // one beyond it is refused.
        return target >= 0 && (size_t) target <= bytes.getDataSize() && bytes.setPosition (target) ? OPJ_TRUE : OPJ_FALSE;
    }

    // The caller must destroy the image returned; null means it could not be created. Without
    // alpha the alpha byte is dropped and the colours go in as they are, not blended.
    opj_image_t* makeImage (const SxImageRgbaBytes& picture, bool alpha)
    {
        opj_image_cmptparm_t parameters[4] {};
        const OPJ_UINT32 channels = alpha ? 4 : 3;

        for (auto& p : parameters)
        {
            p.dx = p.dy = 1;
            p.w = (OPJ_UINT32) picture.width;
            p.h = (OPJ_UINT32) picture.height;
            p.prec = 8;
            p.sgnd = 0;
        }

        opj_image_t* image = opj_image_create (channels, parameters, OPJ_CLRSPC_SRGB);

        if (image == nullptr)
            return nullptr;

        // opj_image_create sizes the components but not the image area, which the encoder reads
        // from these corners.
        image->x1 = (OPJ_UINT32) picture.width;
        image->y1 = (OPJ_UINT32) picture.height;

        if (alpha)
            image->comps[3].alpha = 1;

        for (int y = 0; y < picture.height; ++y)
        {
            const uint8_t* in = picture.getRow (y);
            const size_t start = (size_t) y * (size_t) picture.width;

            for (size_t x = 0; x < (size_t) picture.width; ++x, in += 4)
            {
                // The picture's pixels are alpha first, so the colours start at byte 1.
                image->comps[0].data[start + x] = in[1];
                image->comps[1].data[start + x] = in[2];
                image->comps[2].data[start + x] = in[3];

                if (alpha)
                    image->comps[3].data[start + x] = in[0];
            }
        }

        return image;
    }

    void chooseCompression (opj_cparameters_t& parameters, const SxImageRgbaBytes& picture, float quality)
    {
        opj_set_default_encoder_parameters (&parameters);
        parameters.tcp_numlayers = 1;

        // Each resolution halves the picture; the smallest must keep a pixel.
        int resolutions = 1;

        // A shorter side of 20 gives 20, 10, 5, 2 and 1, so five resolutions; the cap of six is
        // reached from 32 pixels on.
        while (resolutions < 6 && (std::min (picture.width, picture.height) >> resolutions) > 0)
            ++resolutions;

        parameters.numresolution = resolutions;

        if (quality >= 1.0f)
        {
            parameters.irreversible = 0;
            parameters.cp_disto_alloc = 1;
            parameters.tcp_rates[0] = 0.0f;     // every bit kept
            return;
        }

        // A target fidelity rather than a size, so a small picture is not
        // starved by the file's fixed overhead: 30 dB at the bottom, 50 dB at the top.
        parameters.irreversible = 1;
        parameters.cp_fixed_quality = 1;
        // Quality 0.5 asks for 40 dB; a negative one is held at 30 dB.
        parameters.tcp_distoratio[0] = 30.0f + 20.0f * juce::jlimit (0.0f, 1.0f, quality);
    }
}

juce::String Jpeg2000ImageWriter::write (const SxImageRgbaBytes& picture, juce::OutputStream& stream,
                                         const PictureWriteOptions& options) const
{
    if (! picture.hasPixels())
        return "there is no picture to write";

    MemoryTarget target;
    opj_cparameters_t parameters;
    chooseCompression (parameters, picture, options.quality);

    opj_image_t* image = makeImage (picture, options.alpha);
    opj_codec_t* codec = opj_create_compress (OPJ_CODEC_JP2);
    opj_stream_t* output = opj_stream_default_create (OPJ_FALSE);
    bool written = false;

    if (image != nullptr && codec != nullptr && output != nullptr)
    {
        // No free function is given: the target is a local that outlives the stream.
        opj_stream_set_user_data (output, &target, nullptr);
        opj_stream_set_write_function (output, writeTarget);
        opj_stream_set_skip_function (output, skipTarget);
        opj_stream_set_seek_function (output, seekTarget);
        target.handleMessagesOf (codec);

        // Each step needs the one before it, so the chain stops at the first failure.
        // opj_end_compress belongs to it, since the file is not complete until that has run.
        written = opj_setup_encoder (codec, &parameters, image)
                   && opj_start_compress (codec, image, output)
                   && opj_encode (codec, output)
                   && opj_end_compress (codec, output);
    }

    if (output != nullptr)
        opj_stream_destroy (output);

    if (codec != nullptr)
        opj_destroy_codec (codec);

    opj_image_destroy (image);

    if (! written)
        return target.message[0] != 0 ? juce::String (target.message) : juce::String ("the JPEG 2000 could not be written");

    if (! stream.write (target.bytes.getData(), target.bytes.getDataSize()))
        return "the write failed";

    return {};
}
