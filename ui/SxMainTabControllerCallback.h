#pragma once

// Told when the selected main tab changes.
class SxMainTabControllerCallback
{
public:
    virtual ~SxMainTabControllerCallback() = default;

    virtual void mainTabChanged() = 0;
};
