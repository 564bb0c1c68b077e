#pragma once

#include "foundation/PackedColor.h"

class SxColorPicker;

// Told by a colour picker after the user picked a colour (already written
// into the picker's bound colour).
class SxColorPickerCallback
{
public:
    virtual ~SxColorPickerCallback() = default;

    virtual void colorPicked (SxColorPicker* picker, PackedColor color) {}
};
