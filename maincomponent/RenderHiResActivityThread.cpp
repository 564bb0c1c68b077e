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
    // A failed pass leaves no picture; the stack is set back all the same.
    try
    {
        result.reset (manager.composeLayers (nullptr, false, true));
    }
    catch (...)
    {
        result.reset();
        failure = describeCurrentException();
    }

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

        try
        {
            preview = manager.composeLayers (nullptr, false, false);
        }
        catch (...)
        {
            preview = nullptr;

            if (failure.isEmpty())
                failure = describeCurrentException();
        }
    }
}
