/*
 * Builds a blur chain of one or two filters, picked by half the given radius. setup makes sure of
 * an output texture and calls buildChain, which clears the old members, configures new ones and
 * sets the ends that the group forwards to.
 */
#include "GPUImageGaussianBlur.h"
#include "GPUImageBox8BlurFilter.h"
#include "GPUImageBox12BlurFilter.h"
#include "GPUImageBoxBlur.h"
#include "GPUImageFractionalBoxBlurFilter.h"

void GPUImageGaussianBlur::setup (int passes, float radius)
{
    if (outputTexture == 0)
        createOutputTexture();

    buildChain (passes, radius);
}

void GPUImageGaussianBlur::buildChain (int passes, float radius)
{
    const float s = radius * 0.5f;
    blurRadius = s;
    // Also drops the targets on the old terminal filter, so they must be attached again.
    deleteAllFilters();

    if (s <= 1.5f)
    {
        auto* blur = new GPUImageFractionalBoxBlurFilter();
        blur->useProgramCache = true;
        blur->initialize();
        blur->setBlurSize (s);
        blur->setPasses (passes);
        addFilter (blur);
        initialFilters = { blur };
        terminalFilter = blur;
    }
    else if (s <= 12.0f)
    {
        auto* blur = new GPUImageBoxBlur();
        // The shader text depends on the radius, so the program cache, keyed by class name, stays
        // off.
        blur->configure (passes, s, 1.0f);
        addFilter (blur);
        initialFilters = { blur };
        terminalFilter = blur;
    }
    else if (s <= 87.5f)
    {
        auto* first = new GPUImageBox8BlurFilter();
        first->useProgramCache = true;
        first->initialize();
        first->setPasses (passes);
        // A radius of 100 gives s = 50 and a spread of 5; the second filter keeps its default
        // spread.
        first->setBlurSpread (s / 10.0f);
        addFilter (first);

        auto* second = new GPUImageBox8BlurFilter();
        second->useProgramCache = true;
        second->initialize();
        second->setPasses (passes);
        addFilter (second);

        // second is not an initial filter: it runs only once first has drawn.
        first->addTarget (second);
        initialFilters = { first };
        terminalFilter = second;
    }
    else
    {
        auto* first = new GPUImageBox8BlurFilter();
        first->useProgramCache = true;
        first->initialize();
        // Pass counts are fixed here and the argument is unused. Radius 200 gives s = 100 and a
        // spread of 7.
        first->setPasses (4);
        first->setBlurSpread (s / 10.0f * 0.7f);
        addFilter (first);

        auto* second = new GPUImageBox12BlurFilter();
        second->useProgramCache = true;
        second->initialize();
        second->setPasses (3);
        addFilter (second);

        first->addTarget (second);
        initialFilters = { first };
        terminalFilter = second;
    }
}
