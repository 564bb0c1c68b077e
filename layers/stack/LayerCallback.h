#pragma once

class SxImageRgbaBytes;
class SxTool;

// A layer's host: the main component, or the preset-thumbnail renderer.
class LayerCallback
{
public:
    virtual ~LayerCallback() = default;

    virtual SxImageRgbaBytes* getWorkingImage()  { return nullptr; }
    virtual SxImageRgbaBytes* getSourceImage()   { return nullptr; }
    virtual void repaintView() {}
    virtual void addUndoState() {}
    // Makes one of a layer's tools the current canvas tool; null clears it.
    virtual void setCurrentTool (SxTool* tool) {}
};
