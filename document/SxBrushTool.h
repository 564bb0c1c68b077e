#pragma once

#include "SxTool.h"

// A canvas tool that paints with a round brush: its size (diameter in
// document pixels), softness and strength, and whether it erases.
class SxBrushTool : public SxTool
{
public:
    SxBrushTool (const juce::String& componentName, bool eraseMode);
    ~SxBrushTool() override;

    virtual void setBrushSize (float newSize);
    virtual void setSoftness (float newSoftness);
    virtual void setOpacity (float newStrength);

    float getBrushSize() const noexcept  { return brushSize; }
    float getSoftness() const noexcept   { return softness; }
    float getOpacity() const noexcept    { return strength; }
    bool isEraseMode() const noexcept    { return eraseMode; }

private:
    void settingsChanged();

    float brushSize = 40.0f;
    float softness = 1.0f;
    float strength = 0.5f;
    const bool eraseMode;
};
