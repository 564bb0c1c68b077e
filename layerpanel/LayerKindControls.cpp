/*
 * Gives each layer the control panel that fits its dynamic type, and a row for the layer panel.
 * One factory object does both, and installLayerKindControls registers it for the layers to use.
 */
#include "LayerKindControls.h"
#include "LayerItem.h"
#include "layers/chalk/ChalkSmudgeEffectPanel.h"
#include "layers/chalk/ColoredPencilEffectPanel.h"
#include "layers/conte/ConteEffectPanel.h"
#include "layers/paper/CanvasEffectV2Panel.h"
#include "layers/pastel/PastelEffectPanel.h"
#include "layers/signature/SignatureLayerPanel.h"
#include "layers/stack/LayerControls.h"

namespace
{
    class LayerKindControls : public LayerControlsFactory
    {
    public:
        // The most derived kind first: a kind's panel extends the panel of the kind it derives from.
        std::unique_ptr<LayerControls> createControls (Layer& layer) override
        {
            // dynamic_cast also matches kinds derived from the one named, so a base kind tested
            // too early would take the layers of the kinds below it.
            if (auto* signature = dynamic_cast<SignatureLayer*> (&layer))
                return std::make_unique<SignatureLayerPanel> (*signature);

            if (auto* paper = dynamic_cast<CanvasEffectV2*> (&layer))
                return std::make_unique<CanvasEffectV2Panel> (*paper);

            if (auto* conte = dynamic_cast<ConteEffect*> (&layer))
                return std::make_unique<ConteEffectPanel> (*conte);

            if (auto* fillBrush = dynamic_cast<ChalkSmudgeEffect*> (&layer))
                return std::make_unique<ChalkSmudgeEffectPanel> (*fillBrush);

            if (auto* pencil = dynamic_cast<ColoredPencilEffect*> (&layer))
                return std::make_unique<ColoredPencilEffectPanel> (*pencil);

            if (auto* chalk = dynamic_cast<ChalkEffect*> (&layer))
                return std::make_unique<ChalkEffectPanel> (*chalk);

            if (auto* pastel = dynamic_cast<PastelEffect*> (&layer))
                return std::make_unique<PastelEffectPanel> (*pastel);

            // ChalkEffect derives from this kind, so the test has to stay below the chalk one.
            if (auto* medium = dynamic_cast<StudioBaseEffect*> (&layer))
                return std::make_unique<StudioBaseEffectPanel> (*medium);

            // Layers of no listed kind still get controls, so the result is not null.
            return std::make_unique<LayerControlsBase> (layer);
        }

        // The row is neither built nor given an owner here. The box can be hidden already because
        // the row's constructor makes it.
        LayerItem* createLayerItem (Layer& layer) override
        {
            auto* item = new LayerItem (&layer);

            if (layer.rendersWhenHidden())
                item->setVisibilityButtonHidden (true);

            return item;
        }
    };
}

void installLayerKindControls()
{
    // Static, because the pointer handed over is used after this function returns. A second call
    // registers the same object again.
    static LayerKindControls factory;
    setLayerControlsFactory (&factory);
}
