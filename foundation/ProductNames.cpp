#include "ProductNames.h"
#include <atomic>

namespace
{
    std::atomic<const ProductNames*> registeredNames { nullptr };
}

const ProductNames& getProductNames()
{
    static const ProductNames genericNames;
    const auto* names = registeredNames.load();
    return names != nullptr ? *names : genericNames;
}

void setProductNames (const ProductNames* names)
{
    registeredNames.store (names);
}
