#pragma once

#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxSmartPtr.h"
#include <cstdint>
#include <mutex>

// One image kept under a 64-bit key, for a render step whose result depends
// on its inputs alone: a later render that comes with the same key copies or
// shares the kept image instead of making it again. Safe to call from any
// thread; a shared image's references are taken and dropped by the renders,
// which run one at a time.
class PastelKeptImage
{
public:
    // A copy of the image kept under key, owned by the caller; null when
    // nothing is kept under that key, or without memory.
    SxImageRgbaBytes* copyFor (uint64_t key);

    // The image kept under key itself, with one reference for the caller,
    // who reads it only; null when nothing is kept under that key.
    SxImageRgbaBytes* shareFor (uint64_t key);

    // Keeps a copy of the image under key, in place of the image kept before
    // (which goes even when the copy cannot be made).
    void keep (uint64_t key, const SxImageRgbaBytes& image);

    // Keeps the image itself under key (one more reference): whoever holds
    // it must no longer change its pixels.
    void keepShared (uint64_t key, SxImageRgbaBytes& image);

private:
    void replace (uint64_t key, SxOwned<SxImageRgbaBytes> image);

    std::mutex lock;
    uint64_t keptKey = 0;
    SxOwned<SxImageRgbaBytes> kept;
};
