#include "UiImageIndex.h"

// The fuzzing build draws no interface images: every group is empty.
const UiImageGroups& uiImageGroups()
{
    static const UiImageGroups groups { nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0 };
    return groups;
}
