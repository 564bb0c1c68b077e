#pragma once

// The tests of the layers' controls run with the real controls of every
// layer kind (the program installs them, as the application does).
#include "layers/drawing/StudioBaseEffectPanel.h"
#include <gtest/gtest.h>

// The panel of a drawing layer, made on first use.
inline StudioBaseEffectPanel& brushPanelOf (StudioBaseEffect& layer)
{
    auto* panel = dynamic_cast<StudioBaseEffectPanel*> (layer.getLayerControls());
    EXPECT_NE (panel, nullptr);
    return *panel;
}
