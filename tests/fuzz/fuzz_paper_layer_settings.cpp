// The Paper layer's settings as presets, projects and undo snapshots bring
// them: the binary form (or the XML form when the input starts with '<'),
// loaded into a Paper layer over a small working image, saved, and loaded
// into a second layer. What the layer writes must load back unchanged.
#include "FuzzRoundTrip.h"
#include "layers/paper/CanvasEffectV2.h"
#include <memory>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& host = fuzzing::layerHost();
    const auto stored = fuzzing::readDictionary (data, size);
    fuzzing::requireRoundTrip (stored, host, [] { return std::make_unique<CanvasEffectV2>(); });
    return 0;
}
