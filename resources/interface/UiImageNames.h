#pragma once

#include <vector>

// The names of the compiled-in interface images, group by group.
namespace uiimages
{
    const std::vector<const char*>& tipsPageNames();
    const std::vector<const char*>& interfaceImageNames();
    const std::vector<const char*>& textToolImageNames();
}
