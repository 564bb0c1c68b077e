// The chalk-family layers' settings as presets, projects and undo snapshots
// bring them: the binary form (or the XML form when the input starts with
// '<'), loaded into one of the six chalk kinds (picked by the input's last
// byte) over a small working image, saved, and loaded into a second layer of
// the same kind. What the layer writes must load back unchanged.
#include "FuzzRoundTrip.h"
#include "layers/chalk/ChalkEffect.h"
#include "layers/chalk/ChalkSmudgeEffect.h"
#include "layers/chalk/CharcoalEffect.h"
#include "layers/chalk/ColoredPencilEffect.h"
#include "layers/chalk/CrayonEffect.h"
#include "layers/chalk/GraphitePencilEffect.h"
#include <memory>

namespace
{
    std::unique_ptr<ChalkEffect> makeKind (int kind)
    {
        switch (kind % 6)
        {
            case 0:  return std::make_unique<ChalkEffect>();
            case 1:  return std::make_unique<CharcoalEffect>();
            case 2:  return std::make_unique<ChalkSmudgeEffect>();
            case 3:  return std::make_unique<ColoredPencilEffect>();
            case 4:  return std::make_unique<GraphitePencilEffect>();
            default: return std::make_unique<CrayonEffect>();
        }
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
