/*
 * Numbers each property set with one integer, so a test can tell which snapshot SxUndo hands back.
 * The tests push sets, walk the index back and forth, and check the number at each step. Together
 * they fix three rules: the oldest snapshot goes when the history is full, a push after an undo
 * drops what could be redone, and stored sets are independent of the caller's.
 */
#include <gtest/gtest.h>
#include "maincomponent/SxUndo.h"

namespace
{
    SxPropertySet snapshot (int n)
    {
        SxPropertySet set;
        set.setInt ("n", n);
        return set;
    }

    int numberOf (const SxPropertySet& set)
    {
        // Snapshots are numbered from 1, so 0 can only mean an empty one.
        return SxUndo::isEmptySnapshot (set) ? 0 : set.getIntValue ("n");
    }
}

TEST (UndoHistory, KeepsTheLastFiveSnapshots)
{
    SxUndo undo;
    EXPECT_EQ (undo.getCurrentIndex(), -1);

    for (int n = 1; n <= 6; ++n)
        undo.push (snapshot (n));

    EXPECT_EQ (undo.getCurrentIndex(), 4);
    EXPECT_EQ (undo.getTopIndex(), 4);

    // Six pushes into five slots drop snapshot 1: slot 0 holds 2 and slot 4 holds 6.
    for (int i = 0; i < SxUndo::capacity; ++i)
        EXPECT_EQ (numberOf (undo.getSnapshot (i)), i + 2);

    // Four undos reach the second snapshot; a fifth restores nothing.
    const int expected[] = { 5, 4, 3, 2, 0, 0 };

    for (int step : expected)
        EXPECT_EQ (numberOf (undo.stepBack()), step);

    EXPECT_EQ (undo.getCurrentIndex(), 0);

    // Redo climbs back to the newest and no further.
    const int redone[] = { 3, 4, 5, 6, 0 };

    for (int step : redone)
        EXPECT_EQ (numberOf (undo.stepForward()), step);

    EXPECT_EQ (undo.getCurrentIndex(), 4);
}

TEST (UndoHistory, ANewChangeAfterUndoEndsRedo)
{
    SxUndo undo;
    undo.push (snapshot (1));
    undo.push (snapshot (2));
    undo.push (snapshot (3));

    EXPECT_EQ (numberOf (undo.stepBack()), 2);
    undo.push (snapshot (4));
    // Snapshot 4 took slot 2 from snapshot 3, so nothing is left to redo.
    EXPECT_EQ (numberOf (undo.stepForward()), 0);
    EXPECT_EQ (undo.getCurrentIndex(), 2);
    EXPECT_EQ (numberOf (undo.stepBack()), 2);
}

TEST (UndoHistory, UndoOnAnEmptyHistoryMovesTheIndexToZero)
{
    SxUndo undo;
    EXPECT_EQ (numberOf (undo.stepBack()), 0);
    EXPECT_EQ (undo.getCurrentIndex(), 0);

    // The undo already moved the index from -1 to 0, so this push lands in slot 1.
    undo.push (snapshot (1));
    EXPECT_EQ (undo.getCurrentIndex(), 1);
    EXPECT_EQ (numberOf (undo.getSnapshot (1)), 1);

    undo.reset();
    EXPECT_EQ (undo.getCurrentIndex(), -1);
    EXPECT_EQ (undo.getTopIndex(), -1);
    EXPECT_EQ (numberOf (undo.stepForward()), 0);
}

TEST (UndoHistory, ASnapshotIsACopy)
{
    SxUndo undo;
    auto set = snapshot (1);
    undo.push (set);
    set.setInt ("n", 9);
    EXPECT_EQ (numberOf (undo.getSnapshot (0)), 1);
}
