/*
 * Sets up its pass with the tensor shader pair from tensorshader.
 */
#include "GPUImageGetTensors.h"
#include "TensorShaderTexts.h"

void GPUImageGetTensors::initialize()
{
    initWithShaders (tensorshader::getTensorsVertex(), tensorshader::getTensorsFragment());
}
