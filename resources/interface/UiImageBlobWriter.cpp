/*
 * Packs encoded images into one run of bytes and writes the three files a build needs to link it
 * in. writeEmbeddedTables appends each image to a memory stream while it emits the matching index
 * line, so offsets and bytes come from the same pass. The assembler text is built last because it
 * carries the size and digest of the finished bytes.
 */
#include "UiImageBlobWriter.h"

namespace uiimages
{
    namespace
    {
        juce::String cString (const juce::String& text)
        {
            juce::String out ("\"");
            for (auto c : text)
            {
                // A hex escape in C++ swallows every hex digit that follows it, so each one is
                // closed with "" to start a new literal: byte 0x0a before 'b' becomes \x0a""b, not
                // \x0ab.
                if (c == '"' || c == '\\') out << '\\' << juce::String::charToString (c);
                else if (c < 32 || c > 126) out << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2) << "\"\"";
                else out << juce::String::charToString (c);
            }
            return out + "\"";
        }

        uint64_t digestOf (const juce::MemoryBlock& block)
        {
            // The product wraps modulo 2^64; an empty block skips the loop and yields this start
            // value.
            uint64_t h = 1469598103934665603ull;
            auto* bytes = static_cast<const uint8_t*> (block.getData());
            for (size_t i = 0; i < block.getSize(); ++i)
                h = (h ^ bytes[i]) * 1099511628211ull;
            return h;
        }
    }

    bool writeEmbeddedTables (const std::vector<EncodedGroup>& groups, const juce::File& folder, juce::int64& blobSize)
    {
        folder.createDirectory();
        juce::MemoryOutputStream blob;
        juce::String index;
        index << "// Written by lumivale-uiimagegen at build time.\n"
              << "#include \"foundation/UiImageIndex.h\"\n\n"
              << "extern \"C\" const unsigned char lumivale_ui_image_blob[];\n\n"
              << "namespace\n{\n"
              << "    const unsigned char* const blob = lumivale_ui_image_blob;\n";

        for (auto& group : groups)
        {
            index << "\n    const UiImageEntry " << group.arrayName << "[] = {\n";
            for (auto& e : group.entries)
            {
                // The position is read before the write, so it is this image's offset: images of
                // 100 and 50 bytes get offsets 0 and 100.
                index << "        { " << cString (e.name) << ", blob + " << (juce::int64) blob.getPosition()
                      << ", " << (int) e.data.getSize() << " },\n";
                blob.write (e.data.getData(), e.data.getSize());
            }
            // C++ has no zero-length arrays, so an empty group gets one null entry, while its
            // count written below stays 0.
            if (group.entries.empty())
                index << "        { nullptr, nullptr, 0 },\n";
            index << "    };\n";
        }

        index << "}\n\nconst UiImageGroups& uiImageGroups()\n{\n    static const UiImageGroups groups {\n";
        // These pairs fill UiImageGroups by position, so the order of groups must match the order
        // of its fields.
        for (size_t i = 0; i < groups.size(); ++i)
            index << "        " << groups[i].arrayName << ", " << (int) groups[i].entries.size() << (i + 1 < groups.size() ? ",\n" : "\n");
        index << "    };\n    return groups;\n}\n";

        const auto blobFile = folder.getChildFile ("UiImageBlob.bin");
        blobSize = (juce::int64) blob.getDataSize();

        // The digest makes the assembler text change whenever the bytes do, so
        // a compiler cache never hands back an object holding older images.
        juce::String assembly;
        assembly << "/* Written by lumivale-uiimagegen at build time. */\n"
                 << "    .section .rodata.lumivale_ui_images,\"a\"\n"
                 << "    .globl lumivale_ui_image_blob\n"
                 << "    .type lumivale_ui_image_blob, @object\n"
                 << "    .p2align 4\n"
                 << "lumivale_ui_image_blob:\n"
                 << "    .incbin \"" << blobFile.getFullPathName() << "\"\n"
                 << "    .size lumivale_ui_image_blob, . - lumivale_ui_image_blob\n"
                 << "    .set .Llumivale_ui_image_digest_" << juce::String::toHexString ((juce::int64) digestOf (blob.getMemoryBlock()))
                 << "_" << blobSize << ", 0\n"
                 << "    .section .note.GNU-stack,\"\",@progbits\n";

        // The chain stops at the first failed write and leaves the later files as they were;
        // blobSize is already set by then.
        return blobFile.replaceWithData (blob.getData(), blob.getDataSize())
            && folder.getChildFile ("UiImageBlob.S").replaceWithText (assembly)
            && folder.getChildFile ("UiImageIndex.cpp").replaceWithText (index);
    }
}
