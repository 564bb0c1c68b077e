/*
 * Keeps one registered pointer to the product's names and falls back to a generic object while
 * that pointer is null.
 */
#include "ProductNames.h"
#include "InstalledPointer.h"

namespace
{
    InstalledPointer<const ProductNames> registeredNames;
}

const ProductNames& getProductNames()
{
    static const ProductNames genericNames;
    const auto* names = registeredNames.get();
    return names != nullptr ? *names : genericNames;
}

void setProductNames (const ProductNames* names)
{
    registeredNames.install (names);
}
