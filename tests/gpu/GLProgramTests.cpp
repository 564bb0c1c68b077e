/*
 * Checks the wrapper that turns two shader texts into a linked GL program, and the cache that
 * shares such programs by key. The precision-word case is pure text work, while the other tests
 * take glLock and make the context current before they create a program. Attribute names are
 * registered before linking because their order becomes their GL location, and uniforms can be
 * looked up only after it.
 */
#include "GpuTestSupport.h"
#include "gpu/GLProgram.h"
#include "gpu/ProgramCache.h"
#include "gpu/ShaderTexts.h"

using namespace lumivale::test;

namespace
{
    // Reads colour in main because a linker may drop an unused uniform, and the lookup after
    // linking would then give -1.
    const char* const solidFragment =
        "precision highp float; varying highp vec2 textureCoordinate; uniform lowp vec4 colour; "
        "void main() { gl_FragColor = vec4 (textureCoordinate, colour.ba); }";
}

TEST (GLProgram, PrecisionWordsAreRemovedBeforeCompiling)
{
    struct Case { const char* in; const char* out; };
    // Whole precision statements must go as a unit: stripping just the word from "precision highp
    // int;" would leave "precision int;" behind. A newline after the statement stays.
    const Case cases[] = {
        { "uniform highp float texelWidth;", "uniform float texelWidth;" },
        { "precision highp float;\nvoid main() {}", "\nvoid main() {}" },
        { "precision highp int;precision highp float;", "" },
        { "mediump vec4 swizzleOut(in mediump vec4 c)", "vec4 swizzleOut(in vec4 c)" },
        { "varying lowp vec2 a; varying mediump float b; uniform highp mat4 m;",
          "varying vec2 a; varying float b; uniform mat4 m;" },
        // Only the words followed by a space go; a name that merely contains one stays.
        { "float highpass; float mediump_x;", "float highpass; float mediump_x;" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (GLProgram::removePrecisionWords (c.in), juce::String (c.out)) << c.in;
}

TEST (GLProgram, LinksBindsAttributesInOrderAndFindsUniforms)
{
    // Declared before the program, so it is released last and the program is destroyed with the
    // lock still held.
    const GLLock::ScopedLockType lock (glLock);
    ASSERT_TRUE (GPUImageOpenGLESContext::useContext());

    GLProgram program (shadertext::passThroughVertex, solidFragment);
    program.addAttribute ("position");
    program.addAttribute ("inputTextureCoordinate");
    // A repeated name adds no entry, so the count stays 2 and the indices stay 0 and 1.
    program.addAttribute ("position");

    EXPECT_EQ (program.attributes.size(), 2);
    EXPECT_EQ (program.attributeIndex ("position"), 0);
    EXPECT_EQ (program.attributeIndex ("inputTextureCoordinate"), 1);
    EXPECT_EQ (program.attributeIndex ("missing"), -1);
    EXPECT_EQ (program.uniformIndex ("colour"), -1); // not linked yet

    ASSERT_TRUE (program.link());
    EXPECT_TRUE (program.isLinked());
    EXPECT_EQ (program.vertexShader, 0u);
    EXPECT_EQ (program.fragmentShader, 0u);

    // Asks GL itself, since without a binding made before the link the linker may choose other
    // locations.
    EXPECT_EQ (glGetAttribLocation (program.program, "position"), 0);
    EXPECT_EQ (glGetAttribLocation (program.program, "inputTextureCoordinate"), 1);
    EXPECT_GE (program.uniformIndex ("colour"), 0);
    EXPECT_EQ (program.uniformIndex ("notThere"), -1);

    program.use();
    GLint current = 0;
    glGetIntegerv (GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ ((GLuint) current, program.program);
}

TEST (GLProgram, ABrokenShaderFailsTheLinkAndWritesItsLog)
{
    const GLLock::ScopedLockType lock (glLock);
    ASSERT_TRUE (GPUImageOpenGLESContext::useContext());

    // Capturing starts before the constructor, so messages from construction and from link() both
    // land in the log.
    testing::internal::CaptureStderr();
    GLProgram program (shadertext::passThroughVertex, "void main() { gl_FragColor = notDeclared; }");
    const bool linked = program.link();
    const auto log = testing::internal::GetCapturedStderr();

    EXPECT_FALSE (linked);
    EXPECT_FALSE (program.isLinked());
    EXPECT_NE (program.vertexShader, 0u);   // kept for another try
    EXPECT_NE (program.fragmentShader, 0u);
    EXPECT_NE (log.find ("fragment shader compile failed"), std::string::npos) << log;
    EXPECT_NE (log.find ("notDeclared"), std::string::npos) << log;
    EXPECT_NE (log.find ("link failed"), std::string::npos) << log;
}

TEST (ProgramCache, KeepsTheFirstProgramOfAKey)
{
    const GLLock::ScopedLockType lock (glLock);
    ASSERT_TRUE (GPUImageOpenGLESContext::useContext());

    auto& cache = ProgramCache::getInstance();
    // The cache is a shared singleton that may already hold entries, so the final count is
    // compared with this one.
    const int before = cache.getNumEntries();

    EXPECT_EQ (cache.find ("GPUImageTestFilter"), nullptr);

    auto* first = new GLProgram (shadertext::passThroughVertex, solidFragment);
    EXPECT_EQ (cache.add ("GPUImageTestFilter", first), first);

    auto second = std::make_unique<GLProgram> (shadertext::passThroughVertex, solidFragment);
    // The key is taken, so add returns the first program and the second still belongs to the
    // unique_ptr.
    EXPECT_EQ (cache.add ("GPUImageTestFilter", second.get()), first);
    EXPECT_EQ (cache.add ("secondProgramGPUImageTestFilter", second.get()), second.get());
    second.release(); // the cache holds it now

    EXPECT_EQ (cache.find ("GPUImageTestFilter"), first);
    EXPECT_EQ (cache.find ("gpuimagetestfilter"), nullptr); // keys are case-sensitive
    EXPECT_EQ (cache.getNumEntries(), before + 2);
}
