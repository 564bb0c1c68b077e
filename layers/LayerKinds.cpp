/*
 * Hands one prototype of ten layer kinds to the layer registry and gives the class names of the
 * style media and of the opening stack. The two name lists are built at their first call and do
 * not trigger the registration, which a caller has to ask for itself. The lists hold class names
 * as plain text, so the compiler notices no mismatch when a class is renamed.
 */
#include "LayerKinds.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/paper/CanvasEffectV2.h"
#include "layers/chalk/ChalkEffect.h"
#include "layers/chalk/ChalkSmudgeEffect.h"
#include "layers/chalk/CharcoalEffect.h"
#include "layers/chalk/ColoredPencilEffect.h"
#include "layers/conte/ConteEffect.h"
#include "layers/chalk/CrayonEffect.h"
#include "layers/chalk/GraphitePencilEffect.h"
#include "layers/pastel/PastelEffect.h"
#include "layers/signature/SignatureLayer.h"
#include <mutex>

void registerLayerKinds()
{
    // A second thread calling during the first registration waits until it is complete. If a
    // constructor throws, the flag stays unset and the next call starts again from the first
    // prototype.
    static std::once_flag once;

    std::call_once (once, []
    {
        // The application's order: "CanvasEffectV2", "PastelEffect",
        // "ChalkEffect", "CharcoalEffect", "ConteEffect", "ColoredPencilEffect",
        // "GraphitePencilEffect", "CrayonEffect", "ChalkSmudgeEffect",
        // "SignatureLayer".
        registerLayerPrototype (new CanvasEffectV2());
        registerLayerPrototype (new PastelEffect());
        registerLayerPrototype (new ChalkEffect());
        registerLayerPrototype (new CharcoalEffect());
        registerLayerPrototype (new ConteEffect());
        registerLayerPrototype (new ColoredPencilEffect());
        registerLayerPrototype (new GraphitePencilEffect());
        registerLayerPrototype (new CrayonEffect());
        registerLayerPrototype (new ChalkSmudgeEffect());
        registerLayerPrototype (new SignatureLayer());
    });
}

const juce::StringArray& styleMediumClassNames()
{
    static const juce::StringArray names { "PastelEffect", "ChalkEffect", "CharcoalEffect", "ConteEffect",
                                           "ColoredPencilEffect", "GraphitePencilEffect", "CrayonEffect",
                                           "ChalkSmudgeEffect" };
    return names;
}

const juce::StringArray& openingStackClassNames()
{
    // The medium is taken by position, so another name put first in that list also changes the
    // opening stack.
    static const juce::StringArray names { "CanvasEffectV2", styleMediumClassNames()[0] };
    return names;
}
