/*
 * Supplies the product's main component to the shared application object.
 */
#include "LumivaleApp.h"
#include "maincomponent/LumivaleAppComponent.h"

GenericAppComponent* LumivaleApp::createMainComponent()
{
    return new LumivaleAppComponent();
}
