/*
 * Fills a layer manager from a preset file by way of the application's preset code. A layer preset
 * first gets a paper layer to lie on. Failures return a text, whereas a preset that adds nothing
 * only adds a warning.
 */
#include "RenderPreset.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "presets/PresetFile.h"
#include "presets/PresetStack.h"

juce::String applyRenderPreset (const juce::File& preset, LayerManager& manager, LayerCallback& callback,
                                juce::StringArray& warnings)
{
    const auto path = preset.getFullPathName();

    if (PresetFile::isLayerPreset (preset))
    {
        if (auto* paper = createLayerByClassName ("CanvasEffectV2"))
        {
            paper->setLayerCallback (&callback);
            manager.appendLayer (paper);
        }
    }

    // Counted after the paper went in, so an unchanged count later means the layer preset itself
    // added nothing.
    const int before = manager.getNumLayers();

    switch (PresetStack::applyPreset (manager, preset, &callback))
    {
        case PresetStack::ApplyResult::applied:
            break;

        case PresetStack::ApplyResult::tooManyLayers:
            return "the layer preset " + path + " holds more layers than fit above the photo";

        case PresetStack::ApplyResult::unreadable:
        {
            // Read again only to say why: the application's reader gives the reason.
            const auto reason = PresetFile::read (preset, ! PresetFile::isLayerPreset (preset)).error;
            return "cannot read the preset " + path + ": " + (reason.isNotEmpty() ? reason : juce::String ("it holds no settings"));
        }
    }

    // With base and paper, before is 2; a layer preset that adds nothing leaves 2, which warns
    // with "on paper". A count of 1 means the photo alone.
    if (manager.getNumLayers() <= 1 || (PresetFile::isLayerPreset (preset) && manager.getNumLayers() == before))
        warnings.add ("the preset " + path + " yields no layer: the picture is the photo"
                      + (manager.getNumLayers() > 1 ? juce::String (" on paper") : juce::String()) + " alone");

    return {};
}
