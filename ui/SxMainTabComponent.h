#pragma once

#include "SxLayoutComponent.h"

// One tab page of a layer's control panel; its component name is the page title.
class SxMainTabComponent : public SxLayoutComponent
{
public:
    SxMainTabComponent (bool fullWidth, bool hasScrollBar);
    ~SxMainTabComponent() override;

    // Re-reads every bound control on the page.
    void refreshFromModel() override;
};
