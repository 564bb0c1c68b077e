// Every shader pair of the system compiles and links on the GPU the tests run
// on. Whoever writes a shader adds its pair to shadersOfTheSystem() below.
#include "GpuTestSupport.h"
#include "gpu/GLProgram.h"
#include "gpu/ShaderTexts.h"
#include "gpu/SpriteRendererCharcoal.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "gpu/GPUImageBox12BlurFilter.h"
#include "gpu/GPUImageBox8BlurFilter.h"
#include "gpu/GPUImageBoxBlur.h"
#include "gpu/GPUImageFractionalBoxBlurFilter.h"
#include "gpu/GPUImageOverlay.h"
#include "gpu/GPUImageSinglePassBilateralFilter.h"
#include "gpu/TensorShaderTexts.h"

#include <functional>

namespace
{
    // The texts are functions rather than strings, so each is built only when the test reaches its
    // pair, with the lock held and the context current.
    struct ShaderPair
    {
        std::string name;
        std::function<juce::String()> vertex, fragment;
    };

    // The sprite renderers choose their texts by what they were given.
    ShaderPair spriteShaders (const std::string& name, bool canvas, bool charcoal, bool source,
                              bool constantsThroughTexture = false)
    {
        // Captures by value, because the two lambdas returned below outlive this call. Each of
        // them builds a renderer of its own, so the vertex and fragment texts come from two
        // objects with the same settings.
        auto make = [=] () -> std::unique_ptr<SpriteRenderer>
        {
            // Static, so that the pointers given to a renderer stay valid after this lambda
            // returns it.
            static SxImageAlphaByte paper (4, 4);
            static SxImageRgbaBytes colourSource (4, 4);
            const float offset[2] = { 0.0f, 0.0f };

            // Only this branch looks at source and constantsThroughTexture; the plain renderer
            // ignores both.
            if (charcoal)
            {
                auto renderer = std::make_unique<SpriteRendererCharcoal> (nullptr, canvas ? &paper : nullptr, offset,
                                                                          source ? &colourSource : nullptr, 1.0f, 1.0f);
                // Set before the renderer is handed out, so it is in force when either text is
                // asked for.
                renderer->setReadsConstantsThroughTexture (constantsThroughTexture);
                return renderer;
            }
            return std::make_unique<SpriteRendererVBOTextured> (nullptr, canvas ? &paper : nullptr, 1.0f);
        };

        return { name, [make] { return make()->getVertexShaderSource(); },
                       [make] { return make()->getFragmentShaderSource(); } };
    }

    // A shader whose text depends on settings needs a pair for each variant. The sprite flags
    // stand in the order canvas, charcoal, source, constants through a texture, so true, true,
    // false is charcoal on paper without a source.
    std::vector<ShaderPair> shadersOfTheSystem()
    {
        using namespace shadertext;

        // The generated box blur writes its text from blurRadius, so a small and a large radius
        // are both listed. The member is set directly, which is enough to get the texts without
        // configure() and the program it links.
        return {
            { "sprite upload pass", [] { return juce::String (passThroughVertex); },
                                    [] { return SpriteRenderer::getImagePassFragmentSource (true); } },
            { "sprite download pass", [] { return juce::String (passThroughVertex); },
                                      [] { return SpriteRenderer::getImagePassFragmentSource (false); } },
            spriteShaders ("batched sprites, plain", false, false, false),
            spriteShaders ("batched sprites on canvas", true, false, false),
            spriteShaders ("charcoal sprites", true, true, true),
            spriteShaders ("charcoal sprites, constants through a texture", true, true, true, true),
            spriteShaders ("charcoal sprites without paper", false, true, true),
            spriteShaders ("charcoal sprites without a source", true, true, false),
            { "pass-through with the prelude",
              [] { return juce::String (passThroughVertex); },
              [] { return fragmentPrelude()
                          + "varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture; "
                            "void main() { gl_FragColor = swizzleOut (swizzleIn (texture2D (inputImageTexture, textureCoordinate))); }"; } },
            // Filters and tiled jobs.
            { "structure tensors", tensorshader::getTensorsVertex, tensorshader::getTensorsFragment },
            { "tensor blur", tensorshader::blurTensorsVertex, tensorshader::blurTensorsFragment },
            { "tensor angle", tensorshader::tensorsAngleVertex, tensorshader::tensorsAngleFragment },
            { "fractional box blur", GPUImageFractionalBoxBlurFilter::vertexText, GPUImageFractionalBoxBlurFilter::fragmentText },
            { "box8 blur", GPUImageBox8BlurFilter::vertexText, GPUImageBox8BlurFilter::fragmentText },
            { "box12 blur", GPUImageBox12BlurFilter::vertexText, GPUImageBox12BlurFilter::fragmentText },
            { "generated box blur, radius 1.6", [] { GPUImageBoxBlur b; b.blurRadius = 1.6f; return b.vertexShaderText(); },
                                                [] { GPUImageBoxBlur b; b.blurRadius = 1.6f; return b.fragmentShaderText(); } },
            { "generated box blur, radius 12", [] { GPUImageBoxBlur b; b.blurRadius = 12.0f; return b.vertexShaderText(); },
                                               [] { GPUImageBoxBlur b; b.blurRadius = 12.0f; return b.fragmentShaderText(); } },
            { "bilateral", GPUImageSinglePassBilateralFilter::vertexText, GPUImageSinglePassBilateralFilter::fragmentText },
            { "overlay", GPUImageOverlay::vertexText, GPUImageOverlay::fragmentText },
        };
    }
}

TEST (Shaders, EveryShaderOfTheSystemCompilesAndLinks)
{
    // Held to the end of the test, since programs are built and destroyed throughout the loop and
    // all of that needs the context.
    const GLLock::ScopedLockType lock (glLock);
    // Stops the test here: without a context every pair would fail and the names printed would say
    // nothing about the shaders.
    ASSERT_TRUE (GPUImageOpenGLESContext::useContext());

    for (const auto& pair : shadersOfTheSystem())
    {
        // Lives for one turn of the loop, so no more than one of these programs exists at a time.
        GLProgram program (pair.vertex(), pair.fragment());
        // Expects rather than asserts, so one broken pair does not hide those after it. The name
        // tells which pair failed.
        EXPECT_TRUE (program.link()) << pair.name;
    }
}
