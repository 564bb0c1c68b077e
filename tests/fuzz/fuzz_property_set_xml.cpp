// The XML property-set form with its embedded images, as notices, news and
// layer dictionaries arrive.
#include "foundation/SxPropertySet.h"
#include "foundation/SxText.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = stringFromUntrustedUTF8 (reinterpret_cast<const char*> (data), size);
    SxPropertySet set;

    if (set.loadFromXmlString (text))
    {
        SxPropertySet reloaded;
        reloaded.loadFromXmlString (set.toXmlString());

        if (reloaded.getNumImages() != set.getNumImages() || reloaded.getNumAlphaImages() != set.getNumAlphaImages())
            __builtin_trap();
    }

    return 0;
}
