/*
 * Runs one pair of shader texts as two programs, one per direction, and keeps the same spread in
 * both. initialize() builds them and looks up the uniforms; drawing passes the repeat count on to
 * renderRepeated.
 */
#include "GPUImageBlurTensors.h"
#include "GLHeaders.h"
#include "GLProgram.h"
#include "GPUImageOpenGLESContext.h"
#include "TensorShaderTexts.h"

void GPUImageBlurTensors::initialize()
{
    const auto vertex = tensorshader::blurTensorsVertex();
    const auto fragment = tensorshader::blurTensorsFragment();
    initWithShaders (vertex, fragment, vertex, fragment);

    if (program != nullptr && secondProgram != nullptr)
    {
        verticalPassSpreadUniform = program->uniformIndex ("blurSpread");
        horizontalPassSpreadUniform = secondProgram->uniformIndex ("blurSpread");
    }

    // Has to follow the lookups above, since it writes through those two locations.
    setBlurSpread (1.0f);
}

void GPUImageBlurTensors::setBlurSpread (float value)
{
    blurSpread = value;

    if (program == nullptr || secondProgram == nullptr || ! GPUImageOpenGLESContext::useContext())
        return;

    // glUniform1f writes to the program in use, so each is selected before its value is sent; the
    // second one stays selected afterwards.
    program->use();
    glUniform1f (verticalPassSpreadUniform, value);
    secondProgram->use();
    glUniform1f (horizontalPassSpreadUniform, value);
}

void GPUImageBlurTensors::setPasses (int count)
{
    passes = count;
}

void GPUImageBlurTensors::renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture)
{
    renderRepeated (vertices, textureCoords, sourceTexture, passes, false);
}
