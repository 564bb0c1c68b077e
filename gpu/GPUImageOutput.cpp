/*
 * Owns one output texture and keeps the list of targets that read it. Attaching a target hands it
 * the texture name at once, under the input index given, so a target attached before the texture
 * exists receives 0. The vectors targets and targetTextureIndices run in parallel: position i in
 * both describes one attachment. Texture name 0 means no texture, and GL is called only after
 * useContext() has answered true.
 */
#include "GPUImageOutput.h"
#include "GLHeaders.h"
#include "GPUImageOpenGLESContext.h"
#include <algorithm>

uint32_t GPUImageOutput::makeTexture (int unit)
{
    if (! GPUImageOpenGLESContext::useContext())
        return 0;

    GLuint texture = 0;
    glActiveTexture ((GLenum) (GL_TEXTURE0 + unit));
    glGenTextures (1, &texture);
    glBindTexture (GL_TEXTURE_2D, texture);
    // GL's default minifying filter expects mipmaps; a texture with only level 0 filled would be
    // incomplete under it, so a filter has to be set here.
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture (GL_TEXTURE_2D, 0);
    return texture;
}

void GPUImageOutput::setNearestSampling (uint32_t texture)
{
    if (texture == 0 || ! GPUImageOpenGLESContext::useContext())
        return;

    glBindTexture (GL_TEXTURE_2D, texture);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture (GL_TEXTURE_2D, 0);
}

void GPUImageOutput::useNearestSampling()
{
    setNearestSampling (outputTexture);
}

void GPUImageOutput::initialize()
{
    if (outputTexture == 0)
        createOutputTexture();
}

void GPUImageOutput::releaseGpuResources()
{
    removeAllTargets();
    deleteOutputTexture();
}

void GPUImageOutput::createOutputTexture()
{
    outputTexture = makeTexture (0);
}

void GPUImageOutput::setTargetInputTexture (GPUImageInput* target, int index)
{
    target->setInputTexture (outputTexture, index);
}

void GPUImageOutput::addTarget (GPUImageInput* target)
{
    if (target != nullptr)
        addTargetAtIndex (target, target->getNextAvailableTextureIndex());
}

void GPUImageOutput::addTargetAtIndex (GPUImageInput* target, int index)
{
    // A target is attached at most once: a second call, even with another index, changes nothing.
    if (target == nullptr || std::find (targets.begin(), targets.end(), target) != targets.end())
        return;

    setTargetInputTexture (target, index);
    targets.push_back (target);
    targetTextureIndices.push_back (index);
}

void GPUImageOutput::removeTarget (GPUImageInput* target)
{
    auto it = std::find (targets.begin(), targets.end(), target);

    if (it == targets.end())
        return;

    // The position is worked out before erase invalidates the iterator, because the same position
    // must go from both vectors.
    const auto i = (size_t) (it - targets.begin());
    const int index = targetTextureIndices[i];
    target->setInputSize ({}, index);
    target->setInputTexture (0, index);
    targets.erase (it);
    targetTextureIndices.erase (targetTextureIndices.begin() + (std::ptrdiff_t) i);

    // A removed target is done with: it is released and destroyed here.
    if (auto* output = dynamic_cast<GPUImageOutput*> (target))
        output->releaseGpuResources();

    // The target must have come from new, and the caller's pointer to it dangles from here on.
    delete target;
}

void GPUImageOutput::removeAllTargets()
{
    // Unlike removeTarget, this only forgets the targets; whoever owns them still has to release
    // and destroy them.
    targets.clear();
    targetTextureIndices.clear();
}

void GPUImageOutput::deleteTexture (uint32_t& name)
{
    if (name != 0 && GPUImageOpenGLESContext::useContext())
    {
        const GLuint t = name;
        glDeleteTextures (1, &t);
    }

    // Zeroed even when no context was there, so a repeated call does nothing.
    name = 0;
}

void GPUImageOutput::deleteOutputTexture()
{
    deleteTexture (outputTexture);
}

uint8_t* GPUImageOutput::readPixels (int& rowLength)
{
    rowLength = 0;
    return nullptr;
}

void GPUImageOutput::releasePixels() {}

void GPUImageOutput::readPixelsIntoImage (SxImageRgbaBytes&) {}
