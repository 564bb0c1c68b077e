/*
 * Turns preset settings, with an optional JPEG thumbnail, into a tagged binary file and back.
 * write has encode build the whole file in memory, hands it to AtomicFileWriter and then clears
 * older siblings. read loads a file up to a size limit and leaves it to decode to tell the form by
 * the first four bytes. Problems come back as text, returned by write or held in Contents, and
 * empty when none was found. readPresetPlist and readPresetText read text files and report a
 * problem just by an empty result.
 */
#include "PresetFile.h"
#include "foundation/AtomicFileWriter.h"
#include "foundation/SxText.h"
#include "foundation/SxXmlReader.h"
#include "platform/ImageFileReader.h"
#include "platform/JpegImageWriter.h"
#include "foundation/UntrustedFileInputStream.h"

namespace
{
    constexpr uint32_t ver3Tag = 0x33524556;    // "VER3"
    constexpr uint32_t ver2Tag = 0x32524556;    // "VER2"
    // The tag, the thumbnail's offset and its length, four bytes each; the settings follow
    // directly.
    constexpr int headerBytes = 12;

    // Puts the word together byte by byte, low byte first as writeInt stores it, so p needs no
    // alignment. The caller makes sure that four bytes are there.
    uint32_t readWord (const uint8_t* p) noexcept
    {
        return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
    }

    SxPropertySet readBinarySet (const uint8_t* data, size_t size)
    {
        SxPropertySet set;
        // The false makes the stream read the caller's memory without copying it, so data must
        // stay valid during the load.
        juce::MemoryInputStream stream (data, size, false);
        set.loadFromStream (stream);
        return set;
    }

    void deleteIfFile (const juce::File& file)
    {
        if (file.existsAsFile())
            file.deleteFile();
    }
}

bool PresetFile::isLayerPreset (const juce::File& file)
{
    // The folder test looks at the direct parent alone, and there the file's extension does not
    // matter.
    return file.getFileExtension().equalsIgnoreCase (layerPresetExtension)
            || file.getParentDirectory().getFileName() == layerPresetsFolderName;
}

SxImageRgbaBytes PresetFile::makeThumbnail (const SxImageRgbaBytes& composition)
{
    constexpr int size = thumbnailSize;
    const PackedColor opaqueBlack = 0xff, opaqueGrey = 0x7f7f7fff;

    SxImageRgbaBytes grey (size, size);
    grey.fill (opaqueGrey);

    if (! composition.hasPixels())
        return grey;

    // The shorter side fills the square and the longer one overhangs equally on both sides. For a
    // size of 100, a 300 by 200 picture has aspect 1.5, so width is 150, height 100 and left -25:
    // 25 columns fall outside at each side.
    const double aspect = (double) composition.width / (double) composition.height;
    const int width  = aspect > 1.0 ? juce::roundToInt (size * aspect) : size;
    const int height = aspect > 1.0 ? size : juce::roundToInt (size / aspect);
    const int left = (size - width) / 2, top = (size - height) / 2;

    SxImageRgbaBytes cut (size, size);
    cut.fill (opaqueBlack);
    cut.resampleRegion (composition,
                        ImageRegion::of (0.0f, 0.0f, (float) (composition.width - 1), (float) (composition.height - 1)),
                        ImageRegion::of ((float) left, (float) top, (float) (left + width - 1), (float) (top + height - 1)),
                        3);
    grey.compositeOver (cut);
    return grey;
}

juce::MemoryBlock PresetFile::encode (const SxPropertySet& settings, const SxImageRgbaBytes* composition)
{
    juce::MemoryOutputStream out (16384);
    out.writeInt ((int) ver3Tag);
    // Room for the thumbnail's offset and length, which are known only later. They stay zero
    // without a thumbnail, and decode takes two zeros to mean just that.
    out.writeInt (0);
    out.writeInt (0);
    settings.saveToStream (out);

    if (composition != nullptr)
    {
        const auto offset = out.getPosition();
        const auto thumbnail = makeThumbnail (*composition);
        PictureWriteOptions options;
        options.quality = 0.85f;

        if (JpegImageWriter().write (thumbnail, out, options).isEmpty())
        {
            const auto end = out.getPosition();
            // Goes back to fill in the two words after the tag. With 500 bytes of settings and a
            // JPEG of 3000, they become 512 and 3000.
            out.setPosition (4);
            out.writeInt ((int) offset);
            out.writeInt ((int) (end - offset));
            out.setPosition (end);
        }
        else
        {
            out.setPosition (offset);
        }
    }

    out.flush();
    juce::MemoryBlock block (out.getData(), out.getDataSize());
    return block;
}

juce::String PresetFile::write (const juce::File& file, const SxPropertySet& settings, const SxImageRgbaBytes* composition)
{
    if (file.isDirectory())
        return "a folder is in the way of " + file.getFullPathName();

    const auto folder = file.getParentDirectory();

    if (! folder.createDirectory())
        return "cannot create the folder " + folder.getFullPathName();

    const auto bytes = encode (settings, composition);

    if (auto problem = AtomicFileWriter::writeBytes (file, bytes.getData(), bytes.getSize()); problem.isNotEmpty())
        return problem;

    // The old siblings go only once the new preset is in place.
    const bool layers = file.getFileExtension().equalsIgnoreCase (layerPresetExtension);
    // A name keeps one kind of preset: saving a whole preset removes the layer preset of that
    // name, and the other way round. The separate thumbnail file belonged to the earlier preset
    // and goes in both cases.
    deleteIfFile (file.withFileExtension (layers ? wholePresetExtension : layerPresetExtension));
    deleteIfFile (file.withFileExtension (thumbnailExtension));
    return {};
}

PresetFile::Contents PresetFile::decode (const void* data, size_t size, bool acceptXml)
{
    Contents contents;
    const auto* bytes = static_cast<const uint8_t*> (data);
    // Data under four bytes gets tag 0, which matches neither binary form and so falls through to
    // the XML or error branch.
    const uint32_t tag = size >= 4 ? readWord (bytes) : 0;

    if (tag == ver2Tag)
    {
        contents.form = Form::ver2;
        // This form has no thumbnail words: the settings start right after the tag and run to the
        // end.
        contents.settings = readBinarySet (bytes + 4, size - 4);
    }
    else if (tag == ver3Tag)
    {
        if (size < (size_t) headerBytes)
        {
            contents.error = "the preset is cut short";
            return contents;
        }

        const uint32_t offset = readWord (bytes + 4), length = readWord (bytes + 8);
        // A file whose writer stopped before the thumbnail keeps zeros here.
        const bool hasThumbnail = offset != 0 || length != 0;

        // Comparing length with size - offset avoids a sum that could wrap at 32 bits, and the
        // offset test before it keeps the subtraction from going below zero. In a file of 1000
        // bytes, offset 900 with length 200 is refused, as 200 exceeds 100.
        if (hasThumbnail && (offset < (uint32_t) headerBytes || offset > size || length > size - offset))
        {
            contents.error = "the preset's thumbnail lies outside the file";
            return contents;
        }

        const size_t settingsEnd = hasThumbnail ? offset : size;
        contents.form = Form::ver3;
        // The checks above keep settingsEnd at headerBytes or more, so this size cannot wrap; it
        // is 0 when the thumbnail follows the header directly.
        contents.settings = readBinarySet (bytes + headerBytes, settingsEnd - headerBytes);

        if (hasThumbnail)
            contents.thumbnailJpeg.append (bytes + offset, length);
    }
    else if (acceptXml)
    {
        const auto text = juce::String::fromUTF8 (static_cast<const char*> (data), (int) size);
        auto xml = parseUntrustedXml (text);

        // Text that does not parse and XML with another root get the same error, and form is set
        // only after this test.
        if (xml == nullptr || ! xml->hasTagName ("plist"))
        {
            contents.error = "not a preset";
            return contents;
        }

        contents.form = Form::xml;
        contents.settings.loadFromPlist (*xml);
    }
    else
    {
        contents.error = "not a preset";
    }

    return contents;
}

PresetFile::Contents PresetFile::read (const juce::File& file, bool acceptXml)
{
    juce::MemoryBlock block;
    const auto problem = UntrustedFileInputStream::readWhole (file, maxFileBytes, block);

    if (problem.isNotEmpty())
    {
        Contents contents;
        contents.error = problem;
        return contents;
    }

    return decode (block.getData(), block.getSize(), acceptXml);
}

// Unlike decode, this does not check the root tag. Text that does not parse as XML gives an empty
// set.
SxPropertySet PresetFile::readPresetPlist (const juce::File& file)
{
    SxPropertySet set;
    const auto text = loadUntrustedTextFile (file, maxFileBytes);

    if (auto xml = parseUntrustedXml (text))
        set.loadFromPlist (*xml);

    return set;
}

juce::StringArray PresetFile::readPresetText (const juce::File& file)
{
    const auto text = loadUntrustedTextFile (file, maxFileBytes);

    // Text that parses as XML is turned away, so a plist is not mistaken for lines of plain text.
    if (text.isEmpty() || parseUntrustedXml (text) != nullptr)
        return {};

    return juce::StringArray::fromLines (text);
}
