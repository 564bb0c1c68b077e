#pragma once

#include "platform/ImageFileReader.h"
#include <juce_graphics/juce_graphics.h>
#include <optional>

#include "foundation/SxSmartPtr.h"

class SxImageRgbaBytes;
class SxPropertySet;

// What lumivale-render is asked to do.
struct RenderOptions
{
    bool working = false;               // fit into the working bounds, render the preview
    std::optional<float> seed;          // every drawing layer's "seed"
    juce::File stackFile;               // a stack dictionary (XML form); none: Paper + layers
    juce::File presetFile;              // a preset file (".pre" or ".prel"); none: as above
    juce::StringArray layerClasses;     // without a stack file; empty: the window's opening stack
    juce::File savedStackFile;          // where the stack, as rendered, is written; none: not written
    juce::String signatureText { "Signature" };   // the text of every SignatureLayer from --layer
    int renders = 1;                    // the stack rendered this many times in one process (the rest warm)
    juce::File photo;
    juce::File output;
};

// One layer's share of the render time.
struct LayerRenderTime
{
    juce::String className;
    double milliseconds = 0.0;
};

// The times of a render after the first one of the process, as after a
// slider release: the direction map, atlases and paper are cached by then.
struct WarmRenderTimes
{
    juce::Array<LayerRenderTime> layerTimes;
    double totalMilliseconds = 0.0;
};

struct RenderOutcome
{
    juce::String error;                     // empty on success
    juce::StringArray warnings;             // said on stderr; the picture is still written
    juce::Array<LayerRenderTime> layerTimes;   // of the first (cold) render
    double totalMilliseconds = 0.0;
    juce::Array<WarmRenderTimes> warmRenders;
    int width = 0, height = 0;
};

// The size a photo of width x height gets when it is fitted into the working
// image bounds the way the application fits an opened photo.
juce::Point<int> getFittedWorkingSize (int width, int height, const juce::Rectangle<int>& bounds);

// Renders the photo the way the application does (a headless main component
// must be installed and the layer kinds registered) and writes the picture.
RenderOutcome renderPhoto (const RenderOptions& options);

// The memory budget of a render, in bytes per pixel of the photo: a full-size
// render of the heaviest stack (the photo, the working image, the layers'
// full-size buffers and the picture being written) stays within it. A photo
// the available memory cannot hold at this rate is refused before decoding.
constexpr juce::int64 fullSizeRenderBytesPerPixel = 40;
// A working-size render keeps the photo and a working image of bounded size.
constexpr juce::int64 workingRenderBytesPerPhotoPixel = 8;

// The photo limits under a memory budget: the usual limits, lowered to the
// pixels availableBytes can render.
PictureLimits getPhotoLimits (juce::int64 availableBytes, bool working);

// Renders a stack dictionary over picture at the picture's own size, as the
// working-size preview; the stack as the layers read it is written into
// renderedStack when given. Null when the stack renders nothing. A headless
// main component must be installed and the layer kinds registered.
SxOwned<SxImageRgbaBytes> renderStackOver (SxImageRgbaBytes& picture, const SxPropertySet& stack,
                                           SxPropertySet* renderedStack);

// Writes PNG, or JPEG flattened onto white, by the file's extension, through a
// temporary file renamed over the target. Answers an empty text or the problem.
juce::String writePicture (const SxImageRgbaBytes& picture, const juce::File& file);
