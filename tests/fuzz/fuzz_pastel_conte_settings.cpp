// The pastel and conte layers' settings as presets, projects and undo
// snapshots bring them: the binary form (or the XML form when the input
// starts with '<'), loaded into a pastel or a conte layer (picked by the
// input's last byte) over a small working image, saved, and loaded into a
// second layer of the same kind. What the layer writes must load back unchanged.
#include "FuzzRoundTrip.h"
#include "layers/conte/ConteEffect.h"
#include "layers/pastel/PastelEffect.h"
#include <memory>

namespace
{
    std::unique_ptr<Layer> makeKind (int kind)
    {
        if (kind % 2 == 0)
            return std::make_unique<PastelEffect>();

        return std::make_unique<ConteEffect>();
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& host = fuzzing::layerHost();
    const auto stored = fuzzing::readDictionary (data, size);
    const int kind = size > 0 ? data[size - 1] : 0;
    fuzzing::requireRoundTrip (stored, host, [kind] { return makeKind (kind); });
    return 0;
}
