#include "RenderHiResActivityThread.h"
#include "GenericAppComponentLayers.h"
#include "foundation/FailureReason.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"

RenderHiResActivityThread::RenderHiResActivityThread (GenericAppComponentLayers& o, LayerManager& m, bool rerender)
    : ThreadedActivityWindow ("Rendering...", 10000), owner (o), manager (m), rerendersPreview (rerender)
{
}

void RenderHiResActivityThread::run()
{
    result.reset (compose (true));

    auto* base = dynamic_cast<StaticImageLayer*> (manager.getLayer (0));

    if (base == nullptr)
        return;

    manager.rescaleAllStrokesInverse (owner.getWorkingImage(), base->getImage());

    if (rerendersPreview)
    {
        manager.setReleaseBuffers (false);

        {
            auto lock = manager.lockForStackChange();
            base->setImage (owner.getWorkingImage());
        }

        preview = compose (false);
    }
}

// A failed pass gives no picture and keeps why (the first reason, when both
// fail); the stack is set back all the same.
SxImageRgbaBytes* RenderHiResActivityThread::compose (bool copyResult)
{
    try
    {
        return manager.composeLayers (nullptr, false, copyResult);
    }
    catch (...)
    {
        if (failure.isEmpty())
            failure = describeCurrentException();

        return nullptr;
    }
}
