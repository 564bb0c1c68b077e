/*
 * Builds the matching GLSL texts of a box blur. The vertex text computes a pair of texture
 * coordinates for each offset, and the fragment text samples and averages them, so numOffsets must
 * equal the number of offsets given to vertex.
 */
#include "BoxBlurShaderTexts.h"

namespace boxblurshader
{
    juce::String vertex (const juce::StringArray& offsets, bool scaledBySpread)
    {
        juce::String text = "attribute vec4 position;\nattribute vec4 inputTextureCoordinate;\n"
                            "uniform highp float texelWidthOffset;\nuniform highp float texelHeightOffset;\n"
                            "uniform highp float blurSpread;\nvarying highp vec2 centerTextureCoordinate;\n";

        // These names and types must match the declarations in fragment, or the program will not
        // link.
        for (int i = 0; i < offsets.size(); ++i)
            text << "varying highp vec2 backCoordinate" << i << ";\nvarying highp vec2 forwardCoordinate" << i << ";\n";

        text << "void main()\n{\n    gl_Position = position;\n"
             << "    highp vec2 texel = vec2(texelWidthOffset, texelHeightOffset)"
             << (scaledBySpread ? " * blurSpread;\n" : ";\n")
             << "    centerTextureCoordinate = inputTextureCoordinate.xy;\n";

        // Offsets are pasted in as they stand, so they need a decimal point: GLSL ES does not
        // multiply a vec2 by an integer.
        for (int i = 0; i < offsets.size(); ++i)
            text << "    backCoordinate" << i << " = inputTextureCoordinate.xy - texel * " << offsets[i] << ";\n"
                 << "    forwardCoordinate" << i << " = inputTextureCoordinate.xy + texel * " << offsets[i] << ";\n";

        return text + "}\n";
    }

    juce::String fragment (int numOffsets)
    {
        juce::String text = "uniform sampler2D inputImageTexture;\nvarying highp vec2 centerTextureCoordinate;\n";

        for (int i = 0; i < numOffsets; ++i)
            text << "varying highp vec2 backCoordinate" << i << ";\nvarying highp vec2 forwardCoordinate" << i << ";\n";

        text << "void main()\n{\n    highp vec4 sum = texture2D(inputImageTexture, centerTextureCoordinate) * 0.5;\n";

        // Each offset adds two taps of weight 1 to the centre's 0.5: four offsets give 8.5.
        // Dividing by that total keeps an even colour unchanged.
        for (int i = 0; i < numOffsets; ++i)
            text << "    sum += texture2D(inputImageTexture, backCoordinate" << i << ");\n"
                 << "    sum += texture2D(inputImageTexture, forwardCoordinate" << i << ");\n";

        // Totals are whole numbers and a half: 8.5, 12.5.
        return text << "    gl_FragColor = sum / " << juce::String (numOffsets * 2) << ".5;\n}\n";
    }
}
