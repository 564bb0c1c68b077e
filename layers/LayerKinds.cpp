#include "LayerKinds.h"
#include "LayerRegistry.h"
#include "CanvasEffectV2.h"
#include "ChalkEffect.h"
#include "ChalkSmudgeEffect.h"
#include "CharcoalEffect.h"
#include "ColoredPencilEffect.h"
#include "ConteEffect.h"
#include "CrayonEffect.h"
#include "GraphitePencilEffect.h"
#include "PastelEffect.h"
#include "SignatureLayer.h"
#include <mutex>

void registerLayerKinds()
{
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
