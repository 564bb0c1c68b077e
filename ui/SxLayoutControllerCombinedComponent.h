#pragma once

#include "SxComponent.h"

// Holds a pair or a triple of controls side by side in one layout row.
class SxLayoutControllerCombinedComponent : public SxComponent
{
public:
    SxLayoutControllerCombinedComponent() : SxComponent() {}
};
