/*
 * Runs one shader pass of the filter graph and hands the result on. initWithShaders obtains and
 * links the program, setInputSize makes the framebuffer around the output texture, and
 * processNewFrame draws the input texture and then sizes and runs the targets. The pixels can be
 * copied out into a shared buffer or straight into an image. The readingBack flag ties these
 * together: while it is set, draws and size changes are ignored. GL work is done only after
 * useContext has succeeded.
 */
#include "GPUImageFilter.h"
#include "GLHeaders.h"
#include "GLProgram.h"
#include "GPUImageOpenGLESContext.h"
#include "ProgramCache.h"
#include "foundation/PixelBlocks.h"
#include "foundation/PlatformHelpers.h"
#include "foundation/SxImageRgbaBytes.h"
#include <memory>

// Both arrays list the corners in the same order, so texture coordinate (0, 0) lands on clip
// position (-1, -1) and the picture is not flipped.
const float GPUImageFilter::imageVertices[8] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };
const float GPUImageFilter::textureCoordinates[8] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f };

namespace
{
    struct FreeBlock
    {
        void operator() (uint8_t* block) const noexcept { pixelblocks::release (block); }
    };

    // Shared by all filters: a new allocation frees the block before it, so a pointer from an
    // earlier readPixels is then dead.
    std::unique_ptr<uint8_t, FreeBlock> readBackBuffer;
}

uint8_t* GPUImageFilter::allocateReadBackBuffer (size_t numBytes)
{
    // A tile's read-back is tens of megabytes: huge pages spare its page faults.
    readBackBuffer.reset (pixelblocks::allocateZeroed (numBytes));
    return readBackBuffer.get();
}

void GPUImageFilter::freeReadBackBuffer()
{
    readBackBuffer.reset();
}

//==============================================================================
void GPUImageFilter::fillKey()
{
    // A key set beforehand is kept. The class name says nothing about the shader texts, so a class
    // whose texts vary between instances needs distinct keys or has to leave the cache off.
    if (key.isEmpty())
        key = getClassNameOf (*this);
}

GLProgram* GPUImageFilter::getProgramForKey (const juce::String& cacheKey, const juce::String& vertexText,
                                             const juce::String& fragmentText, bool& owned)
{
    if (useProgramCache)
    {
        // On a hit the two texts are not looked at; the key alone decides.
        if (auto* cached = ProgramCache::getInstance().find (cacheKey))
        {
            owned = false;
            cached->use();
            return cached;
        }
    }

    auto* made = new GLProgram (vertexText, fragmentText);
    owned = true;

    if (useProgramCache)
    {
        owned = false;
        // The cache may answer with another program already held under this key; then the new one
        // is dropped and the stored one used.
        auto* stored = ProgramCache::getInstance().add (cacheKey, made);

        if (stored != made)
        {
            delete made;
            stored->use();
            return stored;
        }
    }

    return made;
}

GLProgram* GPUImageFilter::getProgram (const juce::String& vertexText, const juce::String& fragmentText)
{
    fillKey();
    return getProgramForKey (key, vertexText, fragmentText, programOwned);
}

void GPUImageFilter::initWithShaders (const juce::String& vertexText, const juce::String& fragmentText)
{
    if (outputTexture == 0)
        createOutputTexture();

    readingBack = false;

    if (! GPUImageOpenGLESContext::useContext())
        return;

    // This has to precede getProgram, which overwrites programOwned, the only record of whether
    // the old program may be deleted.
    releaseProgram();
    program = getProgram (vertexText, fragmentText);

    // Attribute bindings take effect at link time, so a cached program that is already linked
    // skips them.
    if (! program->isLinked())
        bindAttributes();

    linkProgram();
    // Locations are known only once the program is linked.
    positionAttribute = program->attributeIndex ("position");
    textureCoordinateAttribute = program->attributeIndex ("inputTextureCoordinate");
    inputImageTextureUniform = program->uniformIndex ("inputImageTexture");
    program->use();
}

bool GPUImageFilter::linkProgram()
{
    if (program == nullptr)
        return false;

    return program->isLinked() || program->link();
}

void GPUImageFilter::releaseProgram()
{
    // A cached program may be in use by other filters, so it is merely forgotten here, not
    // deleted.
    if (programOwned && GPUImageOpenGLESContext::useContext())
        delete program;

    program = nullptr;
    programOwned = false;
}

void GPUImageFilter::bindAttributes()
{
    program->addAttribute ("position");
    program->addAttribute ("inputTextureCoordinate");
}

void GPUImageFilter::setupForSize (GPUImageSize) {}

void GPUImageFilter::setInputTexture (uint32_t texture, int)
{
    inputTexture = texture;
}

void GPUImageFilter::setInputSize (GPUImageSize size, int)
{
    // An unchanged size keeps the framebuffer and its storage, so repeated frames allocate
    // nothing.
    if (readingBack || size == inputTextureSize)
        return;

    inputTextureSize = size;
    recreateFramebuffer (size);
}

void GPUImageFilter::recreateFramebuffer (GPUImageSize)
{
    // The old one must go first: bindFramebuffer creates a framebuffer only while the name is 0.
    destroyFramebuffer();
    bindFramebuffer();
}

GPUImageSize GPUImageFilter::getFramebufferSize()
{
    return inputTextureSize;
}

uint32_t GPUImageFilter::makeFramebufferFor (uint32_t texture, GPUImageSize size)
{
    GLuint name = 0;
    // Works on texture unit 1, leaving the draw's source binding on unit 2 alone. The null data
    // pointer reserves storage without filling it, and the new framebuffer is still bound on
    // return.
    glActiveTexture (GL_TEXTURE1);
    glGenFramebuffers (1, &name);
    glBindFramebuffer (GL_FRAMEBUFFER, name);
    glBindTexture (GL_TEXTURE_2D, texture);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, (GLsizei) size.width, (GLsizei) size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glCheckFramebufferStatus (GL_FRAMEBUFFER); // asked as the system does; the answer is not used
    glBindTexture (GL_TEXTURE_2D, 0);
    return name;
}

void GPUImageFilter::deleteFramebuffer (uint32_t& name)
{
    if (name != 0 && GPUImageOpenGLESContext::useContext())
    {
        const GLuint f = name;
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers (1, &f);
    }

    name = 0;
}

void GPUImageFilter::createFramebuffer (GPUImageSize size)
{
    if (GPUImageOpenGLESContext::useContext())
        framebuffer = makeFramebufferFor (outputTexture, size);
}

void GPUImageFilter::destroyFramebuffer()
{
    deleteFramebuffer (framebuffer);
}

void GPUImageFilter::bindFramebuffer()
{
    if (inputTextureSize.isEmpty() || ! GPUImageOpenGLESContext::useContext())
        return;

    // Creation is put off until the first bind with a non-empty size. setupForSize runs only here,
    // so per-size uniforms are sent once per framebuffer and not per frame.
    if (framebuffer == 0)
    {
        const auto size = getFramebufferSize();
        createFramebuffer (size);
        setupForSize (size);
    }

    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glViewport (0, 0, (GLsizei) inputTextureSize.width, (GLsizei) inputTextureSize.height);
}

void GPUImageFilter::bindOutputFramebuffer()
{
    bindFramebuffer();
}

void GPUImageFilter::drawQuad (int positionAttrib, int coordinateAttrib, const float* vertices, const float* textureCoords)
{
    if (positionAttrib < 0 || coordinateAttrib < 0)
        return;

    // With a buffer bound, the pointers below would be taken as offsets into it.
    glBindBuffer (GL_ARRAY_BUFFER, 0); // client-side arrays
    glEnableVertexAttribArray ((GLuint) positionAttrib);
    glEnableVertexAttribArray ((GLuint) coordinateAttrib);
    glVertexAttribPointer ((GLuint) positionAttrib, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer ((GLuint) coordinateAttrib, 2, GL_FLOAT, GL_FALSE, 0, textureCoords);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray ((GLuint) positionAttrib);
    glDisableVertexAttribArray ((GLuint) coordinateAttrib);
}

bool GPUImageFilter::beginDraw()
{
    if (readingBack || program == nullptr || ! GPUImageOpenGLESContext::useContext())
        return false;

    bindFramebuffer();
    // glUniform calls act on the program in use, so it is selected before the uniforms are sent.
    program->use();
    applySavedUniforms();

    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    return true;
}

void GPUImageFilter::renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture)
{
    if (! beginDraw())
        return;

    // The sampler uniform holds the unit number, so the 2 below must match GL_TEXTURE2.
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, sourceTexture);
    glUniform1i (inputImageTextureUniform, 2);

    drawQuad (positionAttribute, textureCoordinateAttribute, vertices, textureCoords);
}

void GPUImageFilter::processNewFrame()
{
    renderToTexture (imageVertices, textureCoordinates, inputTexture);

    // Waits until the drawing is complete before the targets are run.
    if (GPUImageOpenGLESContext::useContext())
        glFinish();

    notifyTargetsOfNewFrame();
}

void GPUImageFilter::notifyTargetsOfNewFrame()
{
    // Goes depth first: a target's whole sub-chain runs before the next target. The size comes
    // before the frame because the target needs its framebuffer to draw. targets and
    // targetTextureIndices are parallel lists.
    for (size_t i = 0; i < targets.size(); ++i)
    {
        targets[i]->setInputSize (getOutputFrameSize(), targetTextureIndices[i]);
        targets[i]->processNewFrame();
    }
}

GPUImageSize GPUImageFilter::getOutputFrameSize()
{
    return inputTextureSize;
}

void GPUImageFilter::saveUniform (std::vector<std::pair<juce::String, float>>& list, const juce::String& name, float value)
{
    // Each name is held at most once; setting it again moves it to the end with the new value.
    // erase invalidates the iterator, hence the break.
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->first == name)
        {
            list.erase (it);
            break;
        }
    }

    list.emplace_back (name, value);
}

void GPUImageFilter::applyUniforms (GLProgram* target, const std::vector<std::pair<juce::String, float>>& list)
{
    if (target == nullptr || ! GPUImageOpenGLESContext::useContext())
        return;

    target->use();

    for (auto& [name, value] : list)
        glUniform1f (target->uniformIndex (name), value);
}

void GPUImageFilter::setFloatUniform (const juce::String& name, float value)
{
    saveUniform (savedFloatUniforms, name, value);
}

void GPUImageFilter::applySavedUniforms()
{
    applyUniforms (program, savedFloatUniforms);
}

void GPUImageFilter::releaseGpuResources()
{
    GPUImageOutput::releaseGpuResources();
    destroyFramebuffer();
    releaseProgram();
}

uint8_t* GPUImageFilter::readPixels (int& rowLength)
{
    rowLength = 0;

    if (! GPUImageOpenGLESContext::useContext())
        return nullptr;

    bindOutputFramebuffer();
    // Blocks draws and size changes until releasePixels. The null returns below leave it set too,
    // so releasePixels is due after them as well.
    readingBack = true;
    const auto size = getFramebufferSize();
    const int w = (int) size.width, h = (int) size.height;

    if (w <= 0 || h <= 0)
        return nullptr;

    auto* bytes = allocateReadBackBuffer ((size_t) w * (size_t) h * 4);

    if (bytes == nullptr)
        return nullptr;

    // Rows are tightly packed at 4 bytes per pixel: 100 pixels give 400 bytes.
    rowLength = w * 4;
    glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return bytes;
}

void GPUImageFilter::releasePixels()
{
    freeReadBackBuffer();
    readingBack = false;
}

void GPUImageFilter::readPixelsIntoImage (SxImageRgbaBytes& image)
{
    if (! GPUImageOpenGLESContext::useContext())
        return;

    bindOutputFramebuffer();
    const auto size = getFramebufferSize();

    // The image must have the output's size; anything else would be overrun.
    if (image.hasPixels() && image.width == (int) size.width && image.height == (int) size.height)
        glReadPixels (0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels);

    // Lets drawing resume after an earlier readPixels, but leaves the shared buffer allocated.
    readingBack = false;
}

void GPUImageFilter::readPixelsIntoRegion (SxImageRgbaBytes& image, int left, int top)
{
    if (! GPUImageOpenGLESContext::useContext())
        return;

    bindOutputFramebuffer();
    const auto size = getFramebufferSize();
    const int w = (int) size.width, h = (int) size.height;

    // The whole output has to fit inside the image; otherwise nothing is written, not even the
    // overlapping part.
    if (image.hasPixels() && w > 0 && h > 0 && left >= 0 && top >= 0 && left + w <= image.width && top + h <= image.height)
    {
        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        // The row length counts pixels and makes GL step by full image rows. In an image 1000
        // wide, left 10 and top 2 start at byte (2 * 1000 + 10) * 4 = 8040.
        glPixelStorei (GL_PACK_ROW_LENGTH, image.width);
        glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels + ((size_t) top * (size_t) image.width + (size_t) left) * 4);
        // Pack state outlives the call; the other read-backs count on 0, meaning rows as long as
        // the area read.
        glPixelStorei (GL_PACK_ROW_LENGTH, 0);
    }

    readingBack = false;
}
