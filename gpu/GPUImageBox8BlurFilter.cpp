/*
 * Supplies the four tap offsets of this blur; the 4 given to the fragment text matches their
 * number.
 */
#include "GPUImageBox8BlurFilter.h"
#include "BoxBlurShaderTexts.h"

juce::String GPUImageBox8BlurFilter::vertexText()
{
    return boxblurshader::vertex ({ "1.5", "3.5", "5.5", "7.5" }, true);
}

juce::String GPUImageBox8BlurFilter::fragmentText()
{
    return boxblurshader::fragment (4);
}

void GPUImageBox8BlurFilter::initialize()
{
    initWithText (vertexText(), fragmentText());
}
