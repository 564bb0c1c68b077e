/*
 * Names the image holder and deletes its children with it.
 */
#include "SxImageComponent.h"

SxImageComponent::SxImageComponent (const juce::String& name)
{
    setName (name);
}

SxImageComponent::~SxImageComponent()
{
    deleteAllChildren();
}
