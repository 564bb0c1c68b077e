/*
 * Saves a layer manager's settings with a composed picture as a preset file, and loads such a file
 * back into a manager. The file's kind decides whether its layers are appended or read as a whole
 * stack.
 */
#include "PresetStack.h"
#include "PresetFile.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerStateOptions.h"

juce::String PresetStack::writePreset (LayerManager& manager, const juce::File& file, bool layersOnly,
                                       juce::String* whyNotDrawn)
{
    SxPropertySet settings;

    if (layersOnly)
        manager.writeLayerPreset (settings);
    else
        manager.writeLayerStack (settings, LayerStateOptions());

    SxOwned<SxImageRgbaBytes> composition (manager.composeLayers (nullptr, false, true, whyNotDrawn));
    return PresetFile::write (file, settings, composition.get());
}

PresetStack::ApplyResult PresetStack::applyPreset (LayerManager& manager, const juce::File& file, LayerCallback* callback)
{
    const bool layers = PresetFile::isLayerPreset (file);
    const auto contents = PresetFile::read (file, ! layers);

    // Checked before the manager is touched, so an unreadable file or one without settings leaves
    // the layers as they were.
    if (! contents.isValid() || contents.settings.getAllProperties().size() == 0)
        return ApplyResult::unreadable;

    // Only this path can answer tooManyLayers.
    if (layers)
        return manager.appendLayerPreset (contents.settings, callback) ? ApplyResult::applied : ApplyResult::tooManyLayers;

    manager.readLayerStack (contents.settings, callback, LayerStateOptions());
    return ApplyResult::applied;
}
