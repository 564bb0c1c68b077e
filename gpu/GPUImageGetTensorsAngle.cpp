/*
 * Sets up the angle pass, switching the cache on before the program lookup.
 */
#include "GPUImageGetTensorsAngle.h"
#include "TensorShaderTexts.h"

void GPUImageGetTensorsAngle::initialize()
{
    useProgramCache = true;
    initWithShaders (tensorshader::tensorsAngleVertex(), tensorshader::tensorsAngleFragment());
}
