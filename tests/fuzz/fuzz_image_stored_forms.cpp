// Every stored image form: compressed and raw dictionary entries, the legacy
// chunk and swap-file style headers. The first byte picks the form.
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxImageStoredForms.h"
#include "foundation/SxPropertySet.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    const int form = data[0] % 4;
    const juce::MemoryBlock rest (data + 1, size - 1);

    if (form == 0)
    {
        juce::MemoryInputStream in (rest, false);
        if (auto* image = readImageFromStream (in))
            image->release();
        return 0;
    }

    SxPropertySet set;
    if (form == 3 && rest.getSize() >= 8)
    {
        // Raw form: sizes from the first eight bytes, the rest as data.
        const auto* p = static_cast<const uint8_t*> (rest.getData());
        set.setString ("p_width", juce::String ((int) juce::ByteOrder::littleEndianInt (p)));
        set.setString ("p_height", juce::String ((int) juce::ByteOrder::littleEndianInt (p + 4)));
        set.setString ("p_data", juce::MemoryBlock (p + 8, rest.getSize() - 8).toBase64Encoding());
    }
    else
    {
        set.setString ("p_data", rest.toBase64Encoding());
    }

    const bool raw = form == 3;
    if (auto* image = readImageFromDictionary (set, "p", raw))
    {
        SxPropertySet out;
        image->writeImageToDictionary (out, "q", false);
        image->release();
    }

    if (auto* alpha = readAlphaImageFromDictionary (set, "p", raw))
        alpha->release();

    return 0;
}
