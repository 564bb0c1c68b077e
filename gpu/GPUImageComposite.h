#pragma once

#include "GPUImageFilter.h"

// Base of the filters that blend a second image into their input.
class GPUImageComposite : public GPUImageFilter
{
};
