#pragma once

class SxImageRgbaBytes;

// Smooths the pastel layer's underpainting in place, keeping its edges: four
// passes of the bilateral filter on the GPU over a 26 x 26 window.
//
// The reduced form gives nearly the same picture at a small part of the
// cost: it smooths a copy shrunk to a third with a window of a third of the
// taps (the same reach over the picture), then brings the result back to
// full size guided by the unsmoothed picture, so edges keep their place and
// sharpness. The reduced form runs on the CPU: at a third of the size its
// taps are few enough that reading bytes and looking their weights up costs
// less than llvmpipe's filtered reads and exponentials. The caller holds glLock.
void smoothUnderpainting (SxImageRgbaBytes& image, bool reduced);

// The bilateral filter's passes as the GPU runs them with range value 1 and
// blur multiplier 1 (smoothBilateralTiled with windowTaps), on the CPU: an
// odd window of taps a side, spatial sigma 18 x taps / 26 pixels, colours
// kept apart by range sigma 0.095, the edge pixels repeated beyond the
// border. Alpha becomes 255. An even window, or no passes, leaves the image.
void smoothBilateralOnCpu (SxImageRgbaBytes& image, int passes, int taps);

// The underpainting of a colour source: a copy of it smoothed in the reduced
// form, owned by the caller; null without memory. With keep, the last
// underpainting made so is kept for the process under a digest of the colour
// source's bytes: a working-size render after a change of the stroke or
// paper settings smooths the same colours, and then only copies them.
SxImageRgbaBytes* makeUnderpainting (const SxImageRgbaBytes& colours, bool keep);

// The colours as a stick of colour works them: broad areas blocked in, their
// small, faint variations dropped, their marked forms, edges and textures
// kept. `underpainting` (the colours' underpainting, of their size) becomes
// it: of the detail its smoothing took away, what stands more than
// faintDetail levels a channel out is given back, less those levels. Alpha
// becomes the colours' own.
void keepMarkedDetail (SxImageRgbaBytes& underpainting, const SxImageRgbaBytes& colours, int faintDetail = 16);
