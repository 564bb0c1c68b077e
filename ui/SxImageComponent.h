#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "SxUpdateComponent.h"

// An image holder that owns the children put on it.
class SxImageComponent : public juce::ImageComponent,
                         public SxUpdateComponent
{
public:
    explicit SxImageComponent (const juce::String& name = {});
    ~SxImageComponent() override;

    void refreshFromModel() override {}
};
