#pragma once

#include "GPUImageOutput.h"
#include <juce_core/juce_core.h>
#include <utility>

class GLProgram;

// One shader pass: draws its input texture through its program into an output
// texture of the input's size. All calls run on the thread that holds glLock.
class GPUImageFilter : public GPUImageOutput
{
public:
    ~GPUImageFilter() override = default;

    void processNewFrame() override;
    void setInputTexture (uint32_t texture, int index) override;
    int getNextAvailableTextureIndex() override { return 0; }
    void setInputSize (GPUImageSize size, int index) override;
    void releaseGpuResources() override;
    uint8_t* readPixels (int& rowLength) override;
    void releasePixels() override;
    void readPixelsIntoImage (SxImageRgbaBytes& image) override;
    // The output into the image's rectangle at left, top; nothing when the output does not fit there.
    void readPixelsIntoRegion (SxImageRgbaBytes& image, int left, int top);

    virtual void initWithShaders (const juce::String& vertexText, const juce::String& fragmentText);
    // From the program cache when useProgramCache is on, else a program of its own.
    virtual GLProgram* getProgram (const juce::String& vertexText, const juce::String& fragmentText);
    virtual bool linkProgram();
    virtual void releaseProgram();
    virtual void bindAttributes();
    // Per-size uniforms; sent when a framebuffer of the size is made.
    virtual void setupForSize (GPUImageSize size);
    virtual void recreateFramebuffer (GPUImageSize size);
    virtual GPUImageSize getFramebufferSize();
    virtual void createFramebuffer (GPUImageSize size);
    virtual void destroyFramebuffer();
    virtual void bindFramebuffer();
    virtual void bindOutputFramebuffer();
    virtual void renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture);
    virtual void notifyTargetsOfNewFrame();
    virtual GPUImageSize getOutputFrameSize();
    // Kept and sent again before every draw: filters of one class may share one
    // cached program, so a value held only in the program would be overwritten.
    virtual void setFloatUniform (const juce::String& name, float value);
    virtual void applySavedUniforms();

    // The full-viewport quad as a 4-vertex triangle strip, and its coordinates.
    static const float imageVertices[8];
    static const float textureCoordinates[8];
    // Draws the quad with client-side arrays on the two attributes (nothing
    // when either is missing); the program and textures are the caller's.
    static void drawQuad (int positionAttrib, int coordinateAttrib, const float* vertices, const float* textureCoords);

    uint32_t inputTexture = 0;
    uint32_t framebuffer = 0;
    GLProgram* program = nullptr;
    int positionAttribute = -1, textureCoordinateAttribute = -1;
    int inputImageTextureUniform = -1;
    bool readingBack = false;
    bool useProgramCache = false;
    juce::String key;
    std::vector<std::pair<juce::String, float>> savedFloatUniforms;

protected:
    // Program lookup shared with the second program of two-pass filters.
    GLProgram* getProgramForKey (const juce::String& cacheKey, const juce::String& vertexText,
                                 const juce::String& fragmentText, bool& owned);
    void fillKey();
    static void saveUniform (std::vector<std::pair<juce::String, float>>& list, const juce::String& name, float value);
    static void applyUniforms (GLProgram* target, const std::vector<std::pair<juce::String, float>>& list);
    // Texture storage of the size attached to a new framebuffer; returns it.
    static uint32_t makeFramebufferFor (uint32_t texture, GPUImageSize size);
    static void deleteFramebuffer (uint32_t& name);
    // The output framebuffer bound and cleared to transparency, with the program
    // and its saved uniforms in use; false (nothing bound) when there is no
    // program or context, or while reading back.
    bool beginDraw();
    // The one read-back buffer of the process.
    static uint8_t* allocateReadBackBuffer (size_t numBytes);
    static void freeReadBackBuffer();

    bool programOwned = false;
};
