#pragma once

#include "ui/ThreadedActivityWindow.h"
#include "foundation/SxSmartPtr.h"

class GenericAppComponentLayers;
class LayerManager;
class SxImageRgbaBytes;

// The full-size render: composes the stack over the photo (its strokes
// already mapped onto it), maps the strokes back to the working image and,
// with the re-render flag, composes the preview anew, since every layer
// dropped its caches during the full-size pass.
class RenderHiResActivityThread : public ThreadedActivityWindow
{
public:
    RenderHiResActivityThread (GenericAppComponentLayers& owner, LayerManager& manager, bool rerendersPreview);

    void run() override;

    // The full-size picture, owned by the caller; null when the stack rendered nothing.
    SxOwned<SxImageRgbaBytes> takeResult()      { return std::move (result); }
    // The preview composed again, owned by the layers.
    SxImageRgbaBytes* getPreview() const noexcept  { return preview; }
    // Why each pass failed; empty when it did not. A failed pass gives no
    // picture, and the stack is set back all the same.
    const juce::String& getFullSizeFailure() const noexcept  { return fullSizeFailure; }
    const juce::String& getPreviewFailure() const noexcept   { return previewFailure; }

private:
    GenericAppComponentLayers& owner;
    LayerManager& manager;
    const bool rerendersPreview;
    SxOwned<SxImageRgbaBytes> result;
    SxImageRgbaBytes* preview = nullptr;
    juce::String fullSizeFailure, previewFailure;
};
