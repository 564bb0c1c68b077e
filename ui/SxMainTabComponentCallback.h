#pragma once

// Told when one of the owner's tab pages comes into view.
class SxMainTabComponentCallback
{
public:
    virtual ~SxMainTabComponentCallback() = default;

    virtual void tabPageShown() {}
};
