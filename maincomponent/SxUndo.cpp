/*
 * Holds a fixed row of snapshots with two indexes, the current one and the newest that can be
 * redone. push() brings both to the same place, while the steps move the current one and answer
 * the set found there.
 */
#include "SxUndo.h"

SxUndo::SxUndo()
{
    reset();
}

SxUndo::~SxUndo() = default;

void SxUndo::reset()
{
    snapshots.clear();
    snapshots.resize ((size_t) capacity);
    currentIndex = -1;
    topIndex = -1;
}

void SxUndo::push (const SxPropertySet& snapshot)
{
    const int previous = currentIndex;
    ++currentIndex;

    if (previous >= capacity - 1)
    {
        // In a full list A to E becomes B to F: the index stays at 4, and adding one at the end
        // keeps the size at capacity.
        currentIndex = capacity - 1;
        snapshots.erase (snapshots.begin());
        snapshots.push_back (snapshot);
    }

    topIndex = currentIndex;
    snapshots[(size_t) currentIndex] = snapshot;
}

SxPropertySet SxUndo::stepBack()
{
    const int before = currentIndex;
    currentIndex = before - 1;

    if (before < 1)
    {
        currentIndex = 0;
        return {};
    }

    return snapshots[(size_t) currentIndex];
}

SxPropertySet SxUndo::stepForward()
{
    const int before = currentIndex;
    currentIndex = juce::jmin (currentIndex + 1, capacity - 1);

    // At the newest snapshot of a full list there is nothing to redo; taking
    // it again would only reload what is shown.
    if (currentIndex == before)
        return {};

    if (topIndex < currentIndex)
    {
        // Slots above topIndex may still hold snapshots from before an undo and a new push, so the
        // step is taken back.
        currentIndex = topIndex;
        return {};
    }

    return snapshots[(size_t) currentIndex];
}

bool SxUndo::isEmptySnapshot (const SxPropertySet& snapshot)
{
    return snapshot.getAllProperties().size() == 0
            && snapshot.getNumImages() == 0
            && snapshot.getNumAlphaImages() == 0
            && snapshot.getNumChildSets() == 0;
}
