#pragma once

#include "UiImageTable.h"

// The generated tables behind UiImageTable: each group's entries point into
// one block of bytes that the build assembles into the program.
struct UiImageGroups
{
    const UiImageEntry* tipsPages;       int tipsPageCount;
    const UiImageEntry* interfaceImages; int interfaceImageCount;
    const UiImageEntry* textToolImages;  int textToolImageCount;
    const UiImageEntry* spinnerImages;   int spinnerImageCount;
    const UiImageEntry* namedResources;  int namedResourceCount;
};

const UiImageGroups& uiImageGroups();
