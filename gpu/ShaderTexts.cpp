/*
 * Holds GLSL texts that other shaders are built from by joining strings. Only the vertex text has
 * a main; the others just define functions.
 */
#include "ShaderTexts.h"

namespace shadertext
{
    const char* const passThroughVertex =
        "attribute vec4 position; attribute vec4 inputTextureCoordinate; varying vec2 textureCoordinate; "
        "void main() { gl_Position = position; textureCoordinate = inputTextureCoordinate.xy; }";

    // Read as RGBA, the texel (1, 0.2, 0.4, 0.6) has alpha 1, and swizzleIn gives (0.2, 0.4, 0.6,
    // 1).
    const char* const swizzleFunctions =
        "mediump vec4 swizzleOut(in mediump vec4 c) { return vec4 (c.a, c.r, c.g, c.b);} "
        "mediump vec4 swizzleIn(in mediump vec4 c) { return vec4 (c.g, c.b, c.a, c.r);}";

    // For contrast, k = 0 changes nothing and k <= -1 gives flat 0.5. Results are not clamped
    // here.
    const char* const colourFunctions = R"(
mediump vec4 contrastPixel(in mediump vec4 c, in mediump float k)
{
    return vec4 ((c.rgb - 0.5) * max (k + 1.0, 0.0) + 0.5, c.a);
}
mediump vec4 brightnessPixel(in mediump vec4 c, in mediump float k)
{
    return vec4 (c.rgb + k, c.a);
}
mediump float contrast(in mediump float c, in mediump float k)
{
    return (c - 0.5) * max (k + 1.0, 0.0) + 0.5;
}
mediump float brightness(in mediump float c, in mediump float k)
{
    return c + k;
}
)";

    juce::String fragmentPrelude()
    {
        return juce::String (colourFunctions) + swizzleFunctions + "\n";
    }
}
