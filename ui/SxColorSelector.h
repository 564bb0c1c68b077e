#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

// JUCE's colour selector with the system's layout: the colour on top, the
// sliders (with editable text boxes on their left) and the colour space; the
// alpha section only when asked for. JUCE 7 fixes the sections at
// construction, so a picker that changes them makes a new selector.
class SxColorSelector : public juce::ColourSelector
{
public:
    explicit SxColorSelector (bool showsAlpha = false);

    bool showsAlpha() const noexcept   { return alphaShown; }

    static int sectionFlags (bool showsAlpha);

private:
    bool alphaShown;
};
