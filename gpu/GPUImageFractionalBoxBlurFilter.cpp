/*
 * Supplies the fixed shader pair of a three-tap blur. The vertex shader works out the three
 * sampling positions and the fragment shader mixes them. Since the distance is the uniform
 * blurSize and not part of the text, one program serves every radius.
 */
#include "GPUImageFractionalBoxBlurFilter.h"

juce::String GPUImageFractionalBoxBlurFilter::vertexText()
{
    // The offset is in texture coordinates: with texelHeightOffset 0 and blurSize 1.5, the outer
    // taps lie 1.5 * texelWidthOffset to either side.
    return R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float blurSize;
varying highp vec2 centerTextureCoordinate;
varying highp vec2 oneStepBackTextureCoordinate;
varying highp vec2 oneStepForwardTextureCoordinate;
void main()
{
    gl_Position = position;
    highp vec2 offset = vec2(texelWidthOffset, texelHeightOffset) * blurSize;
    centerTextureCoordinate = inputTextureCoordinate.xy;
    oneStepBackTextureCoordinate = inputTextureCoordinate.xy - offset;
    oneStepForwardTextureCoordinate = inputTextureCoordinate.xy + offset;
}
)";
}

juce::String GPUImageFractionalBoxBlurFilter::fragmentText()
{
    // The weights add up to 1, so a flat 0.5 stays 0.1 + 0.2 + 0.2 = 0.5.
    return R"(
uniform sampler2D inputImageTexture;
varying highp vec2 centerTextureCoordinate;
varying highp vec2 oneStepBackTextureCoordinate;
varying highp vec2 oneStepForwardTextureCoordinate;
void main()
{
    gl_FragColor = texture2D(inputImageTexture, centerTextureCoordinate) * 0.2
                 + texture2D(inputImageTexture, oneStepBackTextureCoordinate) * 0.4
                 + texture2D(inputImageTexture, oneStepForwardTextureCoordinate) * 0.4;
}
)";
}

void GPUImageFractionalBoxBlurFilter::initialize()
{
    initWithText (vertexText(), fragmentText());
}
