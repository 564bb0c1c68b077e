/*
 * Supplies the six tap offsets of this blur; the 6 given to the fragment text matches their
 * number.
 */
#include "GPUImageBox12BlurFilter.h"
#include "BoxBlurShaderTexts.h"

juce::String GPUImageBox12BlurFilter::vertexText()
{
    return boxblurshader::vertex ({ "1.5", "3.5", "5.5", "7.5", "9.5", "11.5" }, false);
}

juce::String GPUImageBox12BlurFilter::fragmentText()
{
    return boxblurshader::fragment (6);
}

void GPUImageBox12BlurFilter::initialize()
{
    initWithText (vertexText(), fragmentText());
}
