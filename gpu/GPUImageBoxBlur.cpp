/*
 * Generates the shader pair of a box blur from a radius and a spread, then draws with it the
 * stored number of passes. configure has to run before the first draw: it stores the numbers, and
 * the two text methods read them while it builds the programs. Changing blurRadius or blurSpread
 * afterwards does not reach the built programs, whereas passes is read at each draw.
 */
#include "GPUImageBoxBlur.h"
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

juce::String GPUImageBoxBlur::formatFixed (double value)
{
    // The classic locale guarantees a decimal point; a decimal comma would break the GLSL text.
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << std::fixed << std::setprecision (6) << value;
    return juce::String (out.str());
}

void GPUImageBoxBlur::configure (int passCount, float radius, float spread)
{
    blurRadius = radius;
    blurSpread = spread;
    passes = passCount;

    const auto vertex = vertexShaderText();
    const auto fragment = fragmentShaderText();
    initWithShaders (vertex, fragment, vertex, fragment);
}

juce::String GPUImageBoxBlur::vertexShaderText()
{
    const auto q = formatFixed (blurSpread);
    return juce::String ("attribute vec4 position; attribute vec2 inputTextureCoordinate; uniform highp float texelWidthOffset;"
                         "uniform highp float texelHeightOffset; varying highp vec2 centerTextureCoordinate; varying highp vec2 texelOffset;")
         + " void main(){ gl_Position = position; highp vec2 offset = vec2(texelWidthOffset*" + q + ", texelHeightOffset*" + q
         + "); texelOffset = offset; centerTextureCoordinate = inputTextureCoordinate;}";
}

juce::String GPUImageBoxBlur::fragmentShaderText()
{
    // Taps lie two texels apart, so half the radius, capped at 6, sets the taps per side, and its
    // fraction weakens the outermost pair. Radius 5 gives h = 2.5, m = 3, w = 0.5: full taps at
    // 1.5 and 3.5, half-weight taps at 5.5, total 0.5 + 2 + 2 + 1 = 5.5.
    const double h = std::min (blurRadius, 12.0f) * 0.5;
    const int m = (int) std::ceil (h);
    double total = 0.5;

    juce::String text ("uniform sampler2D inputImageTexture; varying highp vec2 centerTextureCoordinate;varying highp vec2 texelOffset;"
                       " void main(){ highp vec4 fragmentColor = texture2D(inputImageTexture, centerTextureCoordinate) * 0.5;");

    // With radius 0 there are no side taps, and 0.5 / 0.5 leaves the pixel unchanged.
    if (m >= 1)
    {
        const double w = 1.0 - ((double) m - h);

        for (int i = 0; i < m; ++i)
        {
            const auto o = formatFixed (2.0 * i + 1.5);

            if (i < m - 1)
            {
                text << " fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate + texelOffset * " << o << ");\r\n"
                     << " fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate - texelOffset * " << o << ");\r\n";
                total += 2.0;
            }
            else
            {
                const auto wt = formatFixed (w);
                text << " fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate + texelOffset * " << o << ") * " << wt << ";\r\n"
                     << " fragmentColor += texture2D(inputImageTexture, centerTextureCoordinate - texelOffset * " << o << ") * " << wt << ";\r\n";
                total += 2.0 * w;
            }
        }
    }

    // Dividing by the sum of all weights keeps flat areas at their brightness.
    return text << " gl_FragColor = fragmentColor/" << formatFixed (total) << ";}";
}

void GPUImageBoxBlur::renderToTexture (const float* vertices, const float* textureCoords, uint32_t sourceTexture)
{
    renderRepeated (vertices, textureCoords, sourceTexture, passes, true);
}
