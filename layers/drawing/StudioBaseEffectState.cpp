#include "layers/drawing/StudioBaseEffect.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include <cmath>

// The layer's saved state: its settings, the shared ones and the mask strokes.
namespace
{
    // Values from files: non-finite reads as the default, the rest is limited to 0..1.
    float readUnitValue (const SxPropertySet& dictionary, const juce::String& key, float defaultValue)
    {
        const float value = dictionary.getFloatValue (key, defaultValue);
        return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : defaultValue;
    }

    // Every such ending goes, so a name loads the same however often it is
    // saved and loaded again.
    juce::String withoutImageExtension (juce::String name)
    {
        while (name.endsWithIgnoreCase (".jpg") || name.endsWithIgnoreCase (".png"))
            name = name.dropLastCharacters (4);

        return name;
    }

    // Mask stroke keys. Index i of the erase/restore list is written after the
    // key's stem and index j of the smudge list after the stem and "2", so
    // "pointList20" would be both stroke 20 and smudge stroke 0. Strokes from
    // index 20 on therefore use the stem with ":" (read back with a fallback
    // to the old key, which older files used).
    juce::String strokeKey (const char* stem, const juce::String& suffix, int index)
    {
        if (suffix.isEmpty() && index >= 20)
            return juce::String (stem) + ":" + juce::String (index);

        return juce::String (stem) + suffix + juce::String (index);
    }

    juce::String existingStrokeKey (const SxPropertySet& dictionary, const char* stem, const juce::String& suffix, int index)
    {
        const auto key = strokeKey (stem, suffix, index);

        if (dictionary.containsKey (key))
            return key;

        return juce::String (stem) + suffix + juce::String (index);
    }
}

//==============================================================================
void StudioBaseEffect::saveStrokeList (SxPropertySet& dictionary, const juce::String& suffix,
                                       const std::vector<MaskStroke>& list) const
{
    dictionary.setInt ("pointMaskListCount" + suffix, (int) list.size());

    for (int i = 0; i < (int) list.size(); ++i)
    {
        const auto& stroke = list[(size_t) i];
        writePointList (stroke.points, stroke.imageSize, dictionary, strokeKey ("pointList", suffix, i));
        dictionary.setBool (strokeKey ("shouldRemove", suffix, i), stroke.erase);
        dictionary.setFloat (strokeKey ("brushSize", suffix, i), stroke.brushSize);
        dictionary.setFloat (strokeKey ("brushOpacity", suffix, i), stroke.opacity);
    }
}

void StudioBaseEffect::saveState (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    Layer::saveState (dictionary, options);

    const auto& shared = getSharedSettings();
    const auto sharedName = getSharedOverlayName();

    dictionary.setFloat ("overlayStrength", overlayStrength);
    dictionary.setString ("overlayTextureFileName", getOverlayTextureFileName());
    dictionary.setString ("artisticFinishFilenameGlobal", sharedName);
    dictionary.setBool ("colorEnhanceLinked", shared.colorEnhanceLinked);
    dictionary.setBool ("artisticFinishLinked", shared.finishLinked);
    dictionary.setFloat ("colorEnhanceStrengthGlobal", shared.colorEnhance);
    dictionary.setFloat ("artisticFinishStrengthGlobal", shared.finishStrength);
    dictionary.setFloat ("saturation", colorEnhance);

    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    dictionary.setBool ("initialFill", initialFill);

    // Without a working image there is no size to record (and none to load against).
    const auto* working = layerCallback != nullptr ? layerCallback->getWorkingImage() : nullptr;
    const bool hasWorking = working != nullptr && working->hasPixels();
    dictionary.setFloat ("docSize.x", hasWorking ? (float) working->width : 0.0f);
    dictionary.setFloat ("docSize.y", hasWorking ? (float) working->height : 0.0f);

    saveStrokeList (dictionary, {}, strokes);
    dictionary.setBool ("initialFill2", initialFill2);
    saveStrokeList (dictionary, "2", smudgeStrokes);
}

void StudioBaseEffect::loadStrokeList (const SxPropertySet& dictionary, const juce::String& suffix,
                                       juce::Point<float> docSize, std::vector<MaskStroke>& list)
{
    list.clear();

    const auto* working = layerCallback != nullptr ? layerCallback->getWorkingImage() : nullptr;
    const bool hasWorking = working != nullptr && working->hasPixels();
    const juce::Point<float> workingSize = hasWorking ? juce::Point<float> ((float) working->width, (float) working->height)
                                                      : docSize;

    // Strokes saved without a usable size (none is smaller than a pixel) are
    // taken to be at the working size.
    const bool scales = hasWorking && std::isfinite (docSize.x) && std::isfinite (docSize.y)
                         && docSize.x >= 1.0f && docSize.y >= 1.0f;
    const float kx = scales ? workingSize.x / docSize.x : 1.0f;
    const float ky = scales ? workingSize.y / docSize.y : 1.0f;

    // The size drives the tip's allocation. Beyond the slider's range only a
    // scaled stroke can be larger, and a brush twice the image's size covers
    // all of it from any point inside. The limit depends on the target alone,
    // so a stroke saved after a scaled load loads back unchanged.
    const float largestBrush = juce::jmax (maximumBrushSize,
                                           hasWorking ? 2.0f * juce::jmax (workingSize.x, workingSize.y) : 0.0f);

    // Every stroke needs keys of its own, so the count cannot exceed them.
    const int count = juce::jlimit (0, dictionary.getAllProperties().size(),
                                    dictionary.getIntValue ("pointMaskListCount" + suffix, 0));

    for (int i = 0; i < count; ++i)
    {
        MaskStroke stroke;
        stroke.brushSize = 40.0f;
        stroke.opacity = 0.5f;
        stroke.erase = false;

        readPointList (stroke.points, stroke.imageSize, dictionary, existingStrokeKey (dictionary, "pointList", suffix, i));

        const float size = dictionary.getFloatValue (existingStrokeKey (dictionary, "brushSize", suffix, i), 0.0f) * kx;
        stroke.brushSize = std::isfinite (size) ? juce::jlimit (0.0f, largestBrush, size) : 0.0f;

        stroke.opacity = readUnitValue (dictionary, existingStrokeKey (dictionary, "brushOpacity", suffix, i), 0.5f);
        stroke.erase = dictionary.getIntValue (existingStrokeKey (dictionary, "shouldRemove", suffix, i), 0) != 0;

        juce::Array<juce::Point<float>> scaled;
        scaled.ensureStorageAllocated (stroke.points.size());

        for (auto p : stroke.points)
        {
            p = { p.x * kx, p.y * ky };

            if (std::isfinite (p.x) && std::isfinite (p.y))
                scaled.add (p);
        }

        stroke.points.swapWith (scaled);
        stroke.imageSize = workingSize;

        if (! stroke.points.isEmpty())
            list.push_back (std::move (stroke));
    }
}

void StudioBaseEffect::loadState (const SxPropertySet& dictionary, const LayerStateOptions& options)
{
    overlayStrength = readUnitValue (dictionary, "overlayStrength", 0.0f);
    juce::String ownOverlayName = withoutImageExtension (dictionary.getValue ("overlayTextureFileName", "Artistic_01"));

    auto& shared = getSharedSettings();

    if (options.previewLoad)
    {
        // A preset thumbnail shows the preset's own values and leaves the
        // process-wide link state alone.
        if (dictionary.getIntValue ("colorEnhanceLinked", 0) != 0)
            colorEnhance = readUnitValue (dictionary, "colorEnhanceStrengthGlobal", 0.0f);
        else
            colorEnhance = readUnitValue (dictionary, "saturation", 0.0f);

        if (dictionary.getIntValue ("artisticFinishLinked", 0) != 0)
        {
            overlayStrength = readUnitValue (dictionary, "artisticFinishStrengthGlobal", 0.0f);
            ownOverlayName = dictionary.getValue ("artisticFinishFilenameGlobal", {});
        }
    }
    else
    {
        const bool colourLinked = dictionary.getIntValue ("colorEnhanceLinked", 0) != 0;
        const float colourValue = readUnitValue (dictionary, "colorEnhanceStrengthGlobal", 0.0f);
        const bool finishLinked = dictionary.getIntValue ("artisticFinishLinked", 0) != 0;
        const float finishValue = readUnitValue (dictionary, "artisticFinishStrengthGlobal", 0.0f);
        const auto finishName = withoutImageExtension (dictionary.getValue ("artisticFinishFilenameGlobal", "Artistic_01"));

        const bool changed = colourLinked != shared.colorEnhanceLinked || colourValue != shared.colorEnhance
                              || finishLinked != shared.finishLinked || finishValue != shared.finishStrength
                              || finishName != getSharedOverlayName();

        shared.colorEnhanceLinked = colourLinked;
        shared.colorEnhance = colourValue;
        shared.finishLinked = finishLinked;
        shared.finishStrength = finishValue;
        setSharedOverlayName (finishName);

        // Every drawing layer reads these: an undo that reloads one layer must redraw them all.
        if (changed)
            LayerManager::noteSharedLayerSettingsChanged();

        colorEnhance = readUnitValue (dictionary, "saturation", 0.0f);
    }

    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);
        overlayTextureFileName = ownOverlayName;
        initialFill = dictionary.getIntValue ("initialFill", 0) != 0;

        const juce::Point<float> docSize (dictionary.getFloatValue ("docSize.x", 0.0f),
                                          dictionary.getFloatValue ("docSize.y", 0.0f));

        loadStrokeList (dictionary, {}, docSize, strokes);
        initialFill2 = dictionary.getIntValue ("initialFill2", 0) != 0;
        loadStrokeList (dictionary, "2", docSize, smudgeStrokes);
        ++maskGeneration;
    }

    refreshControls();
    Layer::loadState (dictionary, options);
}
