#include "TensorShaderTexts.h"
#include "ShaderTexts.h"

namespace tensorshader
{
    namespace
    {
        // 0.25 above the high byte makes it survive both rounding and truncation
        // when the GPU stores the channel.
        const char* const encoding = R"(
const highp float tensorRange = 0.75;
highp vec2 packTensorComponent(in highp float v)
{
    highp float c = 0.5 + 0.5 * sign(v) * sqrt(sqrt(min(abs(v) / tensorRange, 1.0)));
    highp float q = c * 255.0;
    highp float hi = floor(q + 0.5);
    return vec2((hi + 0.25) / 255.0, q - hi + 0.5);
}
highp float unpackTensorComponent(in highp vec2 p)
{
    highp float t = (p.x * 255.0 + p.y - 0.5) / 127.5 - 1.0;
    return sign(t) * t * t * t * t * tensorRange;
}
highp vec4 packTensor(in highp vec2 v)
{
    return vec4(packTensorComponent(v.x), packTensorComponent(v.y));
}
highp vec2 unpackTensor(in highp vec4 c)
{
    return vec2(unpackTensorComponent(c.rg), unpackTensorComponent(c.ba));
}
)";
    }

    juce::String getTensorsVertex()
    {
        return R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
uniform highp float texelWidth;
uniform highp float texelHeight;
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate0;
varying highp vec2 textureCoordinate1;
varying highp vec2 textureCoordinate2;
varying highp vec2 textureCoordinate3;
void main()
{
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
    textureCoordinate0 = inputTextureCoordinate.xy + vec2(-texelWidth, 0.0);
    textureCoordinate1 = inputTextureCoordinate.xy + vec2(texelWidth, 0.0);
    textureCoordinate2 = inputTextureCoordinate.xy + vec2(0.0, texelHeight);
    textureCoordinate3 = inputTextureCoordinate.xy + vec2(0.0, -texelHeight);
}
)";
    }

    juce::String getTensorsFragment()
    {
        return juce::String (shadertext::swizzleFunctions) + encoding + R"(
uniform sampler2D inputImageTexture;
varying highp vec2 textureCoordinate0;
varying highp vec2 textureCoordinate1;
varying highp vec2 textureCoordinate2;
varying highp vec2 textureCoordinate3;
void main()
{
    highp vec3 left = swizzleIn(texture2D(inputImageTexture, textureCoordinate0)).rgb;
    highp vec3 right = swizzleIn(texture2D(inputImageTexture, textureCoordinate1)).rgb;
    highp vec3 below = swizzleIn(texture2D(inputImageTexture, textureCoordinate2)).rgb;
    highp vec3 above = swizzleIn(texture2D(inputImageTexture, textureCoordinate3)).rgb;
    // In shadows gradients count relative to the local brightness: a dark
    // passage holds as much structure for the eye as a light one, though
    // its values differ less. From mid-grey up they count as they are.
    highp float level = dot(left + right + below + above, vec3(0.0833333));
    highp float gain = 0.22 / (min(level, 0.2) + 0.02);
    highp vec3 gx = (right - left) * 0.5 * gain;
    highp vec3 gy = (below - above) * 0.5 * gain;
    gl_FragColor = packTensor(vec2(dot(gx, gx) - dot(gy, gy), 2.0 * dot(gx, gy)));
}
)";
    }

    juce::String blurTensorsVertex()
    {
        return R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float blurSpread;
varying highp vec2 TextCoordOut0;
varying highp vec2 TextCoordOut1;
varying highp vec2 TextCoordOut2;
varying highp vec2 TextCoordOut3;
varying highp vec2 TextCoordOut4;
varying highp vec2 TextCoordOut5;
varying highp vec2 TextCoordOut6;
void main()
{
    gl_Position = position;
    highp vec2 offsetStep = vec2(texelWidthOffset, texelHeightOffset) * blurSpread;
    TextCoordOut0 = inputTextureCoordinate.xy - 3.0 * offsetStep;
    TextCoordOut1 = inputTextureCoordinate.xy - 2.0 * offsetStep;
    TextCoordOut2 = inputTextureCoordinate.xy - offsetStep;
    TextCoordOut3 = inputTextureCoordinate.xy;
    TextCoordOut4 = inputTextureCoordinate.xy + offsetStep;
    TextCoordOut5 = inputTextureCoordinate.xy + 2.0 * offsetStep;
    TextCoordOut6 = inputTextureCoordinate.xy + 3.0 * offsetStep;
}
)";
    }

    // Taps between texels are blended here from the two texels around them,
    // after decoding: blending the companded form would bias the result.
    juce::String blurTensorsFragment()
    {
        return juce::String (encoding) + R"(
uniform sampler2D inputImageTexture;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float blurSpread;
varying highp vec2 TextCoordOut0;
varying highp vec2 TextCoordOut1;
varying highp vec2 TextCoordOut2;
varying highp vec2 TextCoordOut3;
varying highp vec2 TextCoordOut4;
varying highp vec2 TextCoordOut5;
varying highp vec2 TextCoordOut6;
highp vec2 tap(in highp vec2 coordinate, in highp float k)
{
    highp vec2 texel = vec2(texelWidthOffset, texelHeightOffset);
    highp float f = fract(k * blurSpread);
    highp vec2 below = coordinate - f * texel;
    return mix(unpackTensor(texture2D(inputImageTexture, below)),
               unpackTensor(texture2D(inputImageTexture, below + texel)), f);
}
void main()
{
    highp vec2 sum = tap(TextCoordOut0, -3.0) * 0.015625
                   + tap(TextCoordOut1, -2.0) * 0.09375
                   + tap(TextCoordOut2, -1.0) * 0.234375
                   + unpackTensor(texture2D(inputImageTexture, TextCoordOut3)) * 0.3125
                   + tap(TextCoordOut4, 1.0) * 0.234375
                   + tap(TextCoordOut5, 2.0) * 0.09375
                   + tap(TextCoordOut6, 3.0) * 0.015625;
    gl_FragColor = packTensor(sum);
}
)";
    }

    juce::String tensorsAngleVertex()
    {
        return shadertext::passThroughVertex;
    }

    juce::String tensorsAngleFragment()
    {
        // Where the picture is flat the direction comes from a diagonal that
        // wanders slowly with the position (a few long waves of different
        // lengths and headings), so that strokes in a plain sky or wall do not
        // all lie parallel and their gaps do not line up. Structure takes over
        // between two strengths: below the lower one (faint texture, noise)
        // the calm field holds, above the upper one the picture's own
        // direction does. The position is in map pixels; the map is always
        // fitted to the same size, so working and full-size renders agree.
        return juce::String (shadertext::swizzleFunctions) + encoding + R"(
uniform sampler2D inputImageTexture;
varying highp vec2 textureCoordinate;
const highp float flatBelow = 0.00005;
const highp float structureAbove = 0.00025;
highp float flatAreaAngle(in highp vec2 p)
{
    return 0.785398163
        + 0.42 * sin(dot(p, vec2(0.022722, 0.008270)) + 0.3)
        + 0.32 * sin(dot(p, vec2(-0.012629, 0.034697)) + 2.1)
        + 0.16 * sin(dot(p, vec2(-0.037049, -0.052911)) + 4.0)
        + 0.06 * sin(dot(p, vec2(0.111392, -0.040544)) + 1.2)
        + 0.03 * sin(dot(p, vec2(0.052626, 0.196401)) + 5.3);
}
void main()
{
    highp float calmAngle = 2.0 * flatAreaAngle(gl_FragCoord.xy);
    highp vec2 calm = vec2(cos(calmAngle), sin(calmAngle));
    highp vec2 v = unpackTensor(texture2D(inputImageTexture, textureCoordinate));
    highp float strength = length(v);
    highp vec2 u = mix(calm, v / max(strength, 1.0e-20), smoothstep(flatBelow, structureAbove, strength));
    if (dot(u, u) < 1.0e-8)
        u = calm;
    highp float a = 0.5 * atan(u.y, u.x);
    highp vec2 d = vec2(cos(a), sin(a)) * 0.5;
    gl_FragColor = swizzleOut(vec4(0.5 + d.x, 0.5 + d.y, 0.5 - d.x, 0.5 - d.y));
}
)";
    }
}
