#pragma once

// Told by the share panel: a row was chosen (its id), or Escape closes it.
class SxProShareDialogCallback
{
public:
    virtual ~SxProShareDialogCallback() = default;

    virtual void itemChosen (int itemID) = 0;
    virtual void close() = 0;
};
