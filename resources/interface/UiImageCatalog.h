#pragma once

#include <juce_graphics/juce_graphics.h>

// What each interface image is: its pixel size (twice the size at which its
// widget draws it), the kind of drawing, the state it shows and, for icons,
// the glyph. The painter draws every image from this description alone.
namespace uiimages
{
    enum class State { normal, hover, down, active, disabled };

    enum class Kind
    {
        glyph,          // icon on a transparent ground
        tabGlyph,       // tab or segment icon: the active state sits on an accent pill
        roundButton,    // icon on a round plate
        tileButton,     // icon on a rounded square tile
        plate,          // push-button plate, stretched by its button
        slice,          // left cap, middle or right cap of a plate
        shadow,         // piece of a soft shadow
        panel,          // piece of a panel frame
        special         // a drawing of its own, chosen by name
    };

    struct ImageSpec
    {
        juce::String name;
        int width = 0, height = 0;
        Kind kind = Kind::special;
        State state = State::normal;
        juce::String glyph;     // glyph id ("brush", "image+add", ...)
        juce::String style;     // plate style, shadow or panel piece, special drawing
        juce::String variant;   // "light" (for light grounds), "grey", "blue", "alt"
        bool jpeg = false;
    };

    enum class Group { tipsPages, interfaceImages, textToolImages, spinners };

    ImageSpec describe (const juce::String& name, Group group);

    // The state a name's suffix tokens give ("-down", "_active", "-hover"...).
    State stateOf (const juce::String& name);
}
