#pragma once

#include <vector>

class SxImageRgbaBytes;

// Thin lines of the photo (a wire, a mast, a twig against the sky) that are
// narrower than a stroke is thick. A grid of broad strokes only draws such a
// line where a stroke happens to be centred on it, so it breaks into dashes;
// an artist draws it in one go. The finder holds, over the colour source,
// how far each pixel stands out of a line's surroundings: the greater of a
// dark line's depth (the brightness closed over the line's width, less the
// brightness) and a light line's height (the brightness less its opening).
class ThinLines
{
public:
    // lineWidth: the widest line to find, in colour-source pixels; darkOnly:
    // light lines are not found (a dark stick cannot draw them).
    ThinLines (const SxImageRgbaBytes& colours, int lineWidth, bool darkOnly = false);

    // The pixel standing out most, by at least `contrast` levels, in the
    // square of the given half side about (x, y) in colour-source pixels;
    // false when none does.
    bool strongestNear (int x, int y, int halfSide, int contrast, int& lineX, int& lineY) const noexcept;

    int width() const noexcept { return w; }
    int height() const noexcept { return h; }

private:
    int w = 0, h = 0;
    std::vector<unsigned char> strength;
};
