#pragma once

#include "foundation/SxPropertySet.h"
#include <vector>

// The last five snapshots of the picture's settings, for Undo and Redo.
// Once the list is full a new snapshot drops the oldest one.
class SxUndo
{
public:
    static constexpr int capacity = 5;

    SxUndo();
    virtual ~SxUndo();

    // Five empty snapshots again; nothing to undo or redo.
    void reset();

    // Stores a copy after the current snapshot; snapshots above it can no
    // longer be redone.
    void push (const SxPropertySet& snapshot);

    // Steps back or forward; answers the snapshot to restore, empty when there
    // is nothing to restore (the index still moves as far as it may).
    SxPropertySet stepBack();
    SxPropertySet stepForward();

    int getCurrentIndex() const noexcept  { return currentIndex; }
    int getTopIndex() const noexcept      { return topIndex; }
    const SxPropertySet& getSnapshot (int index) const { return snapshots[(size_t) index]; }

    static bool isEmptySnapshot (const SxPropertySet& snapshot);

private:
    std::vector<SxPropertySet> snapshots;
    int currentIndex = -1;
    int topIndex = -1;

    JUCE_DECLARE_NON_COPYABLE (SxUndo)
};
