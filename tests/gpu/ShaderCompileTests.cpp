// Every shader pair of the system compiles and links on the GPU the tests run
// on. Whoever writes a shader adds its pair to shadersOfTheSystem() below.
#include "GpuTestSupport.h"
#include "gpu/GLProgram.h"
#include "gpu/ShaderTexts.h"

#include <functional>

namespace
{
    struct ShaderPair
    {
        std::string name;
        std::function<juce::String()> vertex, fragment;
    };

    std::vector<ShaderPair> shadersOfTheSystem()
    {
        using namespace shadertext;

        return {
            { "pass-through with the prelude",
              [] { return juce::String (passThroughVertex); },
              [] { return fragmentPrelude()
                          + "varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture; "
                            "void main() { gl_FragColor = swizzleOut (swizzleIn (texture2D (inputImageTexture, textureCoordinate))); }"; } },
        };
    }
}

TEST (Shaders, EveryShaderOfTheSystemCompilesAndLinks)
{
    const GLLock::ScopedLockType lock (glLock);
    ASSERT_TRUE (GPUImageOpenGLESContext::useContext());

    for (const auto& pair : shadersOfTheSystem())
    {
        GLProgram program (pair.vertex(), pair.fragment());
        EXPECT_TRUE (program.link()) << pair.name;
    }
}
