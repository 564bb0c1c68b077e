/*
 * Holds one image slot guarded by one mutex: both lookups compare the key under the lock, and both
 * ways of storing take their copy or reference first and then hand it to replace.
 */
#include "layers/pastel/PastelKeptImage.h"
#include "foundation/SxImageRgbaBytes.h"

SxImageRgbaBytes* PastelKeptImage::copyFor (uint64_t key)
{
    const std::lock_guard<std::mutex> hold (lock);

    if (kept == nullptr || keptKey != key)
        return nullptr;

    SxOwned<SxImageRgbaBytes> copy (kept->clone());
    return copy != nullptr && copy->hasPixels() ? copy.release() : nullptr;
}

SxImageRgbaBytes* PastelKeptImage::shareFor (uint64_t key)
{
    const std::lock_guard<std::mutex> hold (lock);

    if (kept == nullptr || keptKey != key)
        return nullptr;

    kept->retain();
    return kept.get();
}

void PastelKeptImage::keep (uint64_t key, const SxImageRgbaBytes& image)
{
    replace (key, SxOwned<SxImageRgbaBytes> (image.clone()));
}

void PastelKeptImage::keepShared (uint64_t key, SxImageRgbaBytes& image)
{
    image.retain();
    replace (key, SxOwned<SxImageRgbaBytes> (&image));
}

void PastelKeptImage::replace (uint64_t key, SxOwned<SxImageRgbaBytes> image)
{
    const std::lock_guard<std::mutex> hold (lock);
    // The old image goes first, so a null or pixel-less new one leaves the slot empty, and lookups
    // then miss whatever keptKey still holds.
    kept.reset();

    if (image != nullptr && image->hasPixels())
    {
        keptKey = key;
        kept = std::move (image);
    }
}
