#pragma once

#include <atomic>

// The one object of a kind that a higher room installs at start-up for a
// lower one to reach (the main component, the layer services, the panel
// factory, the product's names). Readers run on render threads too, hence
// the atomic; the owner installs null again before it goes.
template <typename Type>
class InstalledPointer
{
public:
    Type* get() const noexcept              { return pointer.load(); }
    void install (Type* object) noexcept    { pointer.store (object); }

private:
    std::atomic<Type*> pointer { nullptr };
};
