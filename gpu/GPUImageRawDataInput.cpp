/*
 * Feeds picture bytes into a chain: uploadBytes fills the output texture, then processData gives
 * each target the size and lets it render. The upload has to come first, since processData moves
 * no pixels.
 */
#include "GPUImageRawDataInput.h"
#include "GLHeaders.h"
#include "GPUImageOpenGLESContext.h"

void GPUImageRawDataInput::releaseGpuResources()
{
    GPUImageOutput::releaseGpuResources();
}

void GPUImageRawDataInput::uploadBytes (const uint8_t* bytes, GPUImageSize newSize)
{
    // Made once and refilled later, so attached targets keep a valid name when the size changes.
    if (outputTexture == 0)
        createOutputTexture();

    size = newSize;

    if (! GPUImageOpenGLESContext::useContext() || outputTexture == 0)
        return;

    glBindTexture (GL_TEXTURE_2D, outputTexture);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, (GLsizei) size.width, (GLsizei) size.height, 0,
                  GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    glBindTexture (GL_TEXTURE_2D, 0);
}

void GPUImageRawDataInput::processData()
{
    for (size_t i = 0; i < targets.size(); ++i)
    {
        targets[i]->setInputSize (size, targetTextureIndices[i]);
        targets[i]->processNewFrame();
    }
}
