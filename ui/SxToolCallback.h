#pragma once

class SxTool;

// Told when a canvas tool is switched on or off.
class SxToolCallback
{
public:
    virtual ~SxToolCallback() = default;

    virtual void toolChanged() = 0;
    virtual void toolActiveChanged (SxTool* tool, bool active) = 0;
};
