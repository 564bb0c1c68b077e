#pragma once

#include "SxTransform.h"

class SxPropertySet;

// A transform the user places and selects (painted edges, signatures), stored
// in a property set as the XML text of a child set under a key.
class SxPlacement : public SxTransform
{
public:
    SxPlacement();

    // Re-attaches the placement after its reference moved from oldReference
    // to newReference: size scaled by their size ratio, centre kept at the same
    // unit-square position, orientation turned by the same angle.
    virtual void followTransform (const SxTransform& newReference, const SxTransform& oldReference);

    // Mode 1 stores centre and size on a 1000-unit picture; other modes as they are.
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key, juce::Point<float> imageSize, int mode) const;
    // Fits the stored placement into the target size (mode 1 stretch, 2 fill,
    // 3 fit, 4 fit and centre). Values that are not finite read as 0.
    virtual void loadFromPropertySet (const SxPropertySet& set, const juce::String& key, juce::Point<float> targetSize, int mode);

    bool isSelected = false;
};
