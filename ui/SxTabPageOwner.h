#pragma once

// The owner of the tab pages a tab controller shows (a layer): it keeps the
// index of the page the user picked last, so its pages open there again.
class SxTabPageOwner
{
public:
    virtual ~SxTabPageOwner() = default;

    virtual void setSelectedTabPage (int index) = 0;
};
