/*
 * Builds exchange files in memory for the reading tests. A maker function fills a header with the
 * pixel and mask blocks that match it, and the struct then turns these into the byte stream a
 * reader expects. Between the two steps a test may change any field, because encoding copies what
 * it finds and checks nothing.
 */
#pragma once

#include "maincomponent/ExchangeHeader.h"
#include <juce_core/juce_core.h>

namespace exchangefixtures
{
    // The image exchange file as a plug-in writes it.
    struct PluginFile
    {
        juce::String presetName = "Chalk Preset";
        juce::MemoryBlock actionBytes;
        ExchangeHeader header;
        juce::MemoryBlock pixels;
        juce::MemoryBlock mask;

        // Block lengths come from the blocks, not from the header, so a header changed by a test
        // still sits among true lengths. JUCE writes the integers low byte first.
        juce::MemoryBlock encode() const
        {
            juce::MemoryOutputStream out;
            // The count includes the closing zero: 13 for the 12 letters of "Chalk Preset".
            out.writeInt (presetName.getNumBytesAsUTF8() + 1);
            out.write (presetName.toRawUTF8(), presetName.getNumBytesAsUTF8() + 1);
            out.writeInt ((int) actionBytes.getSize());
            out << actionBytes;

            // The order is the file format, with the last plane ahead of the first.
            for (int value : { (int) header.lastPlane, (int) header.firstPlane, (int) header.left, (int) header.top,
                               (int) header.right, (int) header.bottom, (int) header.imageMode, header.rowBytes,
                               (int) header.hasMask, (int) header.maskLeft, (int) header.maskTop, (int) header.maskRight,
                               (int) header.maskBottom, header.maskRowBytes })
                out.writeInt (value);

            out.writeInt ((int) pixels.getSize());
            out << pixels;
            out.writeInt ((int) mask.getSize());
            out << mask;
            return out.getMemoryBlock();
        }
    };

    // A width x height image of the layout with rows padded by two bytes, its
    // samples counting up from seed; with a mask when maskSeed >= 0.
    inline PluginFile makePluginFile (int imageMode, int planes, int width, int height, int bytesPerPixel, int seed = 7,
                                      int maskSeed = -1)
    {
        PluginFile file;
        auto& h = file.header;
        // The origin is off zero, so a reader must subtract to get the size.
        h.left = 10; h.top = 20; h.right = (int16_t) (10 + width); h.bottom = (int16_t) (20 + height);
        h.firstPlane = 0; h.lastPlane = (int16_t) (planes - 1);
        h.imageMode = (int16_t) imageMode;
        h.rowBytes = width * bytesPerPixel + 2;
        file.pixels.setSize ((size_t) (h.rowBytes * height), true);

        auto* bytes = static_cast<uint8_t*> (file.pixels.getData());

        for (size_t i = 0; i < file.pixels.getSize(); ++i)
            bytes[i] = (uint8_t) (seed + i * 37);

        if (maskSeed >= 0)
        {
            h.hasMask = 1;
            h.maskLeft = h.left; h.maskTop = h.top; h.maskRight = h.right; h.maskBottom = h.bottom;
            h.maskRowBytes = width + 1;
            file.mask.setSize ((size_t) (h.maskRowBytes * height), true);
            auto* m = static_cast<uint8_t*> (file.mask.getData());

            // Values wrap at 256.
            for (size_t i = 0; i < file.mask.getSize(); ++i)
                m[i] = (uint8_t) (maskSeed + i * 53);
        }

        return file;
    }
}
