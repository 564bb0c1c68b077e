#include "SxLayoutComponent.h"

SxLayoutComponent::SxLayoutComponent (bool isFullWidth, bool withScrollBar)
    : fullWidth (isFullWidth), scrollBar (withScrollBar)
{
}

SxLayoutComponent::~SxLayoutComponent() = default;
