/*
 * Gives EffectCategory its default destructor in a source file that also includes Layer.h.
 */
#include "EffectCategory.h"
#include "layers/Layer.h"

EffectCategory::~EffectCategory() = default;
