#pragma once

class SxPopoverComboBox;

// Told by a pop-over list when the user picks a row or closes the list.
class SxPopoverComboBoxCallback
{
public:
    virtual ~SxPopoverComboBoxCallback() = default;

    virtual void popoverItemChosen (SxPopoverComboBox* box, int index) = 0;
    virtual void popoverDismissed (SxPopoverComboBox* box) = 0;
};
