#pragma once

#include <juce_core/juce_core.h>
#include <memory>

class SxPropertySet;

// Intrusive reference count shared by the image buffers. Counts are plain
// integers: an image is used by one thread at a time.
class SxSmartPtr
{
public:
    SxSmartPtr() = default;
    SxSmartPtr (const SxSmartPtr&) : refCount (1) {}
    SxSmartPtr& operator= (const SxSmartPtr&) { return *this; }
    virtual ~SxSmartPtr() = default;

    virtual void retain()  { ++refCount; }
    virtual void release() { if (--refCount == 0) delete this; }

    // Stores the image under keys starting with prefix; raw writes
    // "_width", "_height" and "_data", otherwise "_data" holds a zlib payload.
    virtual void writeImageToDictionary (SxPropertySet& set, const juce::String& prefix, bool raw) = 0;

    int getReferenceCount() const noexcept { return refCount; }

protected:
    int refCount = 1;
};

// Drops the one reference a holder keeps and empties the holder.
template <typename Object>
void releaseAndClear (Object*& object) noexcept
{
    if (object != nullptr)
        object->release();

    object = nullptr;
}

// Lets a std::unique_ptr hold one reference and drop it when it goes.
struct SxReleaser
{
    void operator() (SxSmartPtr* object) const noexcept
    {
        if (object != nullptr)
            object->release();
    }
};

template <typename Object>
using SxOwned = std::unique_ptr<Object, SxReleaser>;
