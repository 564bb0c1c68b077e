/*
 * Presents a chain of filters as a single node by forwarding calls to its two ends. Input
 * textures, sizes and frames go to the initial filters; targets and read-backs go to the terminal
 * filter. Members in between are reached only through the targets they are attached to, so whoever
 * builds a group must wire them and set both ends.
 */
#include "GPUImageFilterGroup.h"

GPUImageFilterGroup::~GPUImageFilterGroup()
{
    // GL objects go with releaseGpuResources; members never released are
    // still owned here, so their memory at least is returned.
    for (auto* f : filters)
        delete f;
}

void GPUImageFilterGroup::addFilter (GPUImageFilter* filter)
{
    // Adding only hands over ownership; it neither links the filter nor makes it an end of the
    // chain.
    if (filter != nullptr)
        filters.push_back (filter);
}

void GPUImageFilterGroup::processNewFrame()
{
    for (auto* f : initialFilters)
        f->processNewFrame();
}

void GPUImageFilterGroup::setInputTexture (uint32_t texture, int index)
{
    for (auto* f : initialFilters)
        f->setInputTexture (texture, index);
}

int GPUImageFilterGroup::getNextAvailableTextureIndex()
{
    return initialFilters.empty() ? 0 : initialFilters.front()->getNextAvailableTextureIndex();
}

void GPUImageFilterGroup::setInputSize (GPUImageSize size, int index)
{
    for (auto* f : initialFilters)
        f->setInputSize (size, index);
}

void GPUImageFilterGroup::addTarget (GPUImageInput* target)
{
    // Without a terminal filter the target is not remembered, so attach targets once the chain
    // stands.
    if (terminalFilter != nullptr)
        terminalFilter->addTarget (target);
}

void GPUImageFilterGroup::addTargetAtIndex (GPUImageInput* target, int index)
{
    if (terminalFilter != nullptr)
        terminalFilter->addTargetAtIndex (target, index);
}

void GPUImageFilterGroup::removeTarget (GPUImageInput* target)
{
    if (terminalFilter != nullptr)
        terminalFilter->removeTarget (target);
}

void GPUImageFilterGroup::removeAllTargets()
{
    if (terminalFilter != nullptr)
        terminalFilter->removeAllTargets();
}

uint8_t* GPUImageFilterGroup::readPixels (int& rowLength)
{
    rowLength = 0;
    return terminalFilter != nullptr ? terminalFilter->readPixels (rowLength) : nullptr;
}

void GPUImageFilterGroup::releasePixels()
{
    if (terminalFilter != nullptr)
        terminalFilter->releasePixels();
}

void GPUImageFilterGroup::readPixelsIntoImage (SxImageRgbaBytes& image)
{
    if (terminalFilter != nullptr)
        terminalFilter->readPixelsIntoImage (image);
}

void GPUImageFilterGroup::deleteAllFilters()
{
    // The first loop cuts the links and drops the textures while all members still exist; only
    // then are they destroyed, so none is deleted while another still targets it.
    for (auto* f : filters)
    {
        f->removeAllTargets();
        f->deleteOutputTexture();
    }

    // Reaches the terminal filter, so it has to come before the members are deleted.
    removeAllTargets();
    deleteOutputTexture();

    for (auto* f : filters)
    {
        f->releaseGpuResources();
        delete f;
    }

    filters.clear();
    initialFilters.clear();
    terminalFilter = nullptr; // it was one of the members just destroyed
}

void GPUImageFilterGroup::releaseGpuResources()
{
    // deleteAllFilters is virtual; the steps after it leave the group empty whatever an override
    // does.
    deleteAllFilters();
    terminalFilter = nullptr;
    filters.clear();
    initialFilters.clear();
    removeAllTargets();
    deleteOutputTexture();
}
