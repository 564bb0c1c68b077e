#pragma once

#include "GalleryPage.h"

// Each area of the toolkit fills its cards on a page with one function in a
// file of its own; GalleryComponent lists the pages and their functions.
void addDisplaySections (GalleryPage& page);
void addButtonsSections (GalleryPage& page);
void addPanelsSections (GalleryPage& page);
void addMotionSections (GalleryPage& page);
void addMenusSections (GalleryPage& page);
void addControlsSections (GalleryPage& page);
void addContainersSections (GalleryPage& page);
void addCanvasSections (GalleryPage& page);
void addDrawingLayersSections (GalleryPage& page);
