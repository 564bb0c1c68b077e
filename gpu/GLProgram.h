#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

// One linked OpenGL program of the private context, built from a vertex and a
// fragment text written in the OpenGL ES dialect: the precision words are
// removed before compiling, since desktop GLSL 1.10 does not know them.
// Callers hold glLock and have made the context current (useContext).
//
// Failures are not reported to callers: a shader that does not compile is
// still attached and link() answers false. In debug builds, and when a test
// switches them on, compile and link logs are written to stderr.
class GLProgram
{
public:
    GLProgram (juce::String vertexSource, juce::String fragmentSource);
    virtual ~GLProgram();

    GLProgram (const GLProgram&) = delete;
    GLProgram& operator= (const GLProgram&) = delete;

    // Appends the name unless listed and binds it to its place in the list;
    // bindings take effect at the next link.
    void addAttribute (const juce::String& name);
    int attributeIndex (const juce::String& name) const;
    // Asked of GL at every call; -1 when the program has no such active uniform.
    int uniformIndex (const juce::String& name) const;

    bool link();
    void use();

    bool isLinked() const noexcept { return linked; }
    uint32_t getProgramId() const noexcept { return program; }

    static juce::String removePrecisionWords (juce::String source);

    // stderr logs of failed compiles and links; on in debug builds.
    static void setLogsWrittenToStderr (bool shouldWrite) noexcept;
    static bool areLogsWrittenToStderr() noexcept;

    juce::StringArray attributes;
    uint32_t program = 0;
    uint32_t vertexShader = 0;
    uint32_t fragmentShader = 0;
    bool linked = false;

private:
    static uint32_t compileShader (const juce::String& source, uint32_t type);
};
