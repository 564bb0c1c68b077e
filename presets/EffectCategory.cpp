/*
 * Defines the destructor where Layer is complete, so the owned prototypes can be deleted.
 */
#include "EffectCategory.h"
#include "layers/stack/Layer.h"

EffectCategory::~EffectCategory() = default;
