/*
 * Assembles two fragment shaders that share their swizzle functions, uniforms and lighting and
 * differ only in how heightAt turns a pixel position into a height. The order of the joined texts
 * matters, because GLSL needs names declared before use. The lighting takes height differences
 * across two pixels, so its factor 5.0 amounts to ten per pixel.
 */
#include "PaperLightingShaders.h"
#include "ShaderTexts.h"

namespace reliefshader
{
    namespace
    {
        // Expects heightAt(pixel centre in image pixels) defined before it.
        const char* const lighting = R"(
void main()
{
    highp vec2 p = gl_FragCoord.xy;
    highp float dx = (heightAt(p + vec2(1.0, 0.0)) - heightAt(p - vec2(1.0, 0.0))) * 5.0;
    highp float dy = (heightAt(p + vec2(0.0, 1.0)) - heightAt(p - vec2(0.0, 1.0))) * 5.0;
    highp vec3 normal = normalize(vec3(-dx, -dy, normalizedHeight));
    highp float shade = dot(normal, lightNormal) - lightNormal.z;
    highp vec4 c = swizzleIn(texture2D(inputImageTexture, textureCoordinate));
    highp vec3 lit = c.rgb + (lightColor.rgb - c.rgb) * min(shade * lightAdjuster, 1.0);
    highp vec3 shaded = c.rgb * (1.0 - min(-shade * shadowAdjuster, 1.0));
    gl_FragColor = swizzleOut(vec4(shade >= 0.0 ? lit : shaded, c.a));
}
)";

        const char* const uniforms = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D bumpMapTexture;
uniform highp vec4 lightColor;
uniform highp vec3 lightNormal;
uniform highp float normalizedHeight;
uniform highp vec2 bumpMapTextureResolution;
uniform highp float bumpMapTextureScale;
uniform highp vec2 bumpMapOffset;
uniform highp float lightAdjuster;
uniform highp float shadowAdjuster;
)";
    }

    juce::String repeatedGrainFragment()
    {
        // At scale 2 and offset 0, pixel centre 10.5 reads grain position 5.25. The lower bound on
        // the scale prevents division by zero.
        return juce::String (shadertext::swizzleFunctions) + uniforms + R"(
highp float heightAt(in highp vec2 p)
{
    highp vec2 grain = (bumpMapOffset + p) / max(bumpMapTextureScale, 0.0001);
    return swizzleIn(texture2D(bumpMapTexture, grain / bumpMapTextureResolution)).r;
}
)" + lighting;
    }

    juce::String imageSizedHeightFragment()
    {
        // With a resolution of 100, pixel centre 10.5 gives 0.105, the centre of texel 10, so
        // linear filtering blends in no neighbour.
        return juce::String (shadertext::swizzleFunctions) + uniforms + R"(
highp float heightAt(in highp vec2 p)
{
    return swizzleIn(texture2D(bumpMapTexture, p / bumpMapTextureResolution)).r;
}
)" + lighting;
    }
}
