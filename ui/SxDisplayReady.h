#pragma once

// For a window program's initialise, before its first window: whether the
// toolkit holds a display to put it on. JUCE connects anew after the check
// before it starts, and a display that fails it then leaves JUCE without
// one, so its first window would crash. When there is none, the program has
// said why in one line and should end with 1; a display lost later is said
// the same way (SxDisplayConnection).
namespace sx
{
    bool displayIsReady();
}
