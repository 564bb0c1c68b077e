/*
 * Passes a dismissal of the panel on to the picker and ties the picker's pointers to the panel's
 * life.
 */
#include "ImageListModalContainer.h"
#include "GenericImageList.h"

ImageListModalContainer::ImageListModalContainer (GenericImageList& ownerList)
    : juce::Component ("slideComponent"),
      owner (ownerList)
{
}

ImageListModalContainer::~ImageListModalContainer()
{
    // The picker still reaches into the children here, so this comes before they are deleted.
    owner.panelGoing();
    deleteAllChildren();
}

void ImageListModalContainer::modalDismiss()
{
    owner.requestClose();
}

void ImageListModalContainer::inputAttemptWhenModal()
{
    sx::routeModalInputAttempt (*this);
}
