#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxPlacement;
class SxPlacementTool;
class GenericAppDocument;

// How a layer shows its placed rectangles to a placement tool and hears of
// their edits. The tool never owns a placement: it asks for the list every
// time and edits the entries in place.
class SxPlacementToolCallback
{
public:
    virtual ~SxPlacementToolCallback() = default;

    // finished false after every drag step or nudge, true once at the end of
    // the edit. placement may be null when the edit ended with nothing picked.
    virtual void placementChanged (SxPlacementTool* tool, SxPlacement* placement, const SxPlacement& before,
                                   bool finished) = 0;
    // Later entries lie on top of earlier ones.
    virtual juce::Array<SxPlacement*> getPlacements (SxPlacementTool* tool) = 0;
    virtual void placementSelected (SxPlacementTool*, SxPlacement*) {}
    virtual bool wantsRenderWhileEditing (SxPlacementTool*)                        { return false; }
    virtual void paintPlacementOverlay (SxPlacementTool*, juce::Graphics&, GenericAppDocument*) {}
    virtual void deleteSelectedPlacement (SxPlacementTool*) {}
    virtual void extraHandle1Clicked (SxPlacementTool*, SxPlacement*) {}
    virtual void extraHandle2Clicked (SxPlacementTool*) {}
    virtual void extraHandle3Clicked (SxPlacementTool*) {}
    virtual juce::Point<float> getMinimumPlacementSize (SxPlacementTool*)         { return { 50.0f, 50.0f }; }
    virtual bool isDragConstrained (SxPlacementTool*)                             { return false; }
};
