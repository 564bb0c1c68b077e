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

void PastelKeptImage::keep (uint64_t key, const SxImageRgbaBytes& image)
{
    SxOwned<SxImageRgbaBytes> copy (image.clone());
    const std::lock_guard<std::mutex> hold (lock);
    kept.reset();

    if (copy != nullptr && copy->hasPixels())
    {
        keptKey = key;
        kept = std::move (copy);
    }
}
