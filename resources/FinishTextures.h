#pragma once

#include "GenImage.h"

// The pictures around the drawing: artistic-finish overlays (mottled light
// and colour, neutral at mid grey), painted edges (white where the drawing
// shows, ragged borders) and canvas papers (light paper backgrounds).
namespace gen
{
    constexpr int overlayCount = 8;
    constexpr int edgeCount = 6;
    constexpr int canvasPaperCount = 8;
    constexpr int overlaySize = 1024;
    constexpr int edgeSize = 1024;
    constexpr int canvasPaperSize = 1280;
    constexpr int thumbnailSize = 128;

    ColourPlane drawOverlay (int index);       // index from 1
    Plane drawEdge (int index, int size);      // index from 1
    Plane drawNoEdgeThumbnail (int size);      // "aNone", stored inverted like the edge thumbnails
    ColourPlane drawCanvasPaper (int index);   // index from 1

    ColourPlane resizeColour (const ColourPlane& c, int width, int height);
}
