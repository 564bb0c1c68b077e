/*
 * Gives the shared application object the product's name and its own main component.
 */
#pragma once

#include "GenericApplication.h"

// The product's application object.
class LumivaleApp : public GenericApplication
{
public:
    const juce::String getApplicationName() override  { return "Lumivale"; }
    GenericAppComponent* createMainComponent() override;
};
