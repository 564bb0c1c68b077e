#pragma once

class SxImageRgbaBytes;

// Smooths the pastel layer's underpainting in place, keeping its edges: four
// passes of the bilateral filter on the GPU over a 26 x 26 window.
//
// The reduced form gives nearly the same picture at a small part of the
// cost: it smooths a copy shrunk to a third with a window of a third of the
// taps (the same reach over the picture), then brings the result back to
// full size guided by the unsmoothed picture, so edges keep their place and
// sharpness. The caller holds glLock.
void smoothUnderpainting (SxImageRgbaBytes& image, bool reduced);
