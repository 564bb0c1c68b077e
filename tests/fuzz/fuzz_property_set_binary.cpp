// The binary property-set form, as presets, projects and the resource pack index arrive.
#include "foundation/SxPropertySet.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    SxPropertySet set;
    set.loadFromStream (in);

    // Whatever loaded must save and load back unchanged.
    juce::MemoryOutputStream out;
    set.saveToStream (out);
    juce::MemoryInputStream again (out.getData(), out.getDataSize(), false);
    SxPropertySet reloaded;
    reloaded.loadFromStream (again);

    if (reloaded.getAllProperties().size() != set.getAllProperties().size())
        __builtin_trap();

    return 0;
}
