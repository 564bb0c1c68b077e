#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "SxModalDismiss.h"

class GenericImageList;

// The image-list picker's sliding panel. It owns the panel's children; a
// click or a drop beside it while it is modal asks the picker to close it.
class ImageListModalContainer : public juce::Component,
                                public SxModalDismissable
{
public:
    explicit ImageListModalContainer (GenericImageList& owner);
    ~ImageListModalContainer() override;

    void modalDismiss() override;
    void inputAttemptWhenModal() override;

private:
    GenericImageList& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageListModalContainer)
};
