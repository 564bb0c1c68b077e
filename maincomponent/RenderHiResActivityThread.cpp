/*
 * Runs up to two composing passes on the worker thread: the full-size picture, then, once the
 * strokes are back on the working image, the preview if asked for.
 */
#include "RenderHiResActivityThread.h"
#include "GenericAppComponentLayers.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"

RenderHiResActivityThread::RenderHiResActivityThread (GenericAppComponentLayers& o, LayerManager& m, bool rerender)
    : ThreadedActivityWindow ("Rendering...", WhenLeft::stopTheJob), owner (o), manager (m), rerendersPreview (rerender)
{
}

void RenderHiResActivityThread::run()
{
    result.reset (manager.composeLayers (nullptr, false, true, &fullSizeFailure));

    auto* base = dynamic_cast<StaticImageLayer*> (manager.getLayer (0));

    if (base == nullptr)
        return;

    // Takes the scale from the image the base layer still holds, so it must come before setImage()
    // puts the working image there.
    manager.rescaleAllStrokesInverse (owner.getWorkingImage(), base->getImage());

    if (rerendersPreview)
    {
        manager.setReleaseBuffers (false);

        {
            auto lock = manager.lockForStackChange();
            base->setImage (owner.getWorkingImage());
        }

        preview = manager.composeLayers (nullptr, false, false, &previewFailure);
    }
}
