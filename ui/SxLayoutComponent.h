#pragma once

#include "SxComponent.h"

// A column of controls laid out one under the other, optionally scrolled.
class SxLayoutComponent : public SxComponent
{
public:
    SxLayoutComponent (bool fullWidth, bool hasScrollBar);
    ~SxLayoutComponent() override;

    bool isFullWidth() const noexcept    { return fullWidth; }
    bool hasScrollBar() const noexcept   { return scrollBar; }

private:
    bool fullWidth;
    bool scrollBar;
};
