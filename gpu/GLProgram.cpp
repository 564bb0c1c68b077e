/*
 * Turns two shader texts into a linked program. The constructor compiles and attaches both,
 * addAttribute then fixes attribute locations, and link() makes them take effect, so names have to
 * be added before linking. A failed step leaves a zero id or an unlinked program rather than an
 * error, and later calls check for the zero. One process-wide atomic flag decides whether failure
 * logs are fetched and printed.
 */
#include "GLProgram.h"
#include "GLHeaders.h"

#include <atomic>
#include <iostream>

namespace
{
   #if JUCE_DEBUG
    std::atomic<bool> logsToStderr { true };
   #else
    std::atomic<bool> logsToStderr { false };
   #endif

    void writeLog (const char* what, const juce::String& log, const juce::String& source)
    {
        if (! logsToStderr.load())
            return;

        std::cerr << "GLProgram: " << what << " failed:\n" << log.trimEnd() << "\n";

        if (source.isNotEmpty())
        {
            // Numbered lines, since the log names line numbers.
            auto lines = juce::StringArray::fromLines (source);
            for (int i = 0; i < lines.size(); ++i)
                std::cerr << juce::String (i + 1).paddedLeft (' ', 4) << "  " << lines[i] << "\n";
        }

        std::cerr.flush();
    }
}

GLProgram::GLProgram (juce::String vertexSource, juce::String fragmentSource)
{
    program = glCreateProgram();

    vertexShader = compileShader (removePrecisionWords (std::move (vertexSource)), GL_VERTEX_SHADER);
    fragmentShader = compileShader (removePrecisionWords (std::move (fragmentSource)), GL_FRAGMENT_SHADER);

    // Attached whether or not they compiled: the link then fails and says why.
    if (program != 0)
    {
        if (vertexShader != 0)
            glAttachShader (program, vertexShader);
        if (fragmentShader != 0)
            glAttachShader (program, fragmentShader);
    }
}

GLProgram::~GLProgram()
{
    if (vertexShader != 0)
        glDeleteShader (vertexShader);
    if (fragmentShader != 0)
        glDeleteShader (fragmentShader);

    // GL only marks a program for deletion while it is in use, so it is unbound first. This clears
    // whichever program is current, even if it is another one.
    glUseProgram (0);

    if (program != 0)
        glDeleteProgram (program);
}

// The two whole statements have to go first: if "highp " were removed earlier, "precision highp
// float;" would become "precision float;" and no longer match.
juce::String GLProgram::removePrecisionWords (juce::String source)
{
    for (auto* word : { "precision highp float;", "precision highp int;", "highp ", "mediump ", "lowp " })
        source = source.replace (word, "");

    return source;
}

uint32_t GLProgram::compileShader (const juce::String& source, uint32_t type)
{
    const GLuint shader = glCreateShader (type);

    if (shader == 0)
        return 0;

    const auto utf8 = source.toStdString();
    const GLchar* text = utf8.c_str();
    glShaderSource (shader, 1, &text, nullptr);
    glCompileShader (shader);

    GLint status = GL_FALSE;
    glGetShaderiv (shader, GL_COMPILE_STATUS, &status);

    if (status != GL_TRUE && logsToStderr.load())
    {
        GLint length = 0;
        glGetShaderiv (shader, GL_INFO_LOG_LENGTH, &length);
        // Zero-filled and one byte longer than asked for, so the text is terminated even when GL
        // reports a length of 0 and writes nothing.
        juce::HeapBlock<char> log ((size_t) juce::jmax (1, length) + 1, true);
        glGetShaderInfoLog (shader, juce::jmax (1, length), nullptr, log.get());
        writeLog (type == GL_VERTEX_SHADER ? "vertex shader compile" : "fragment shader compile",
                  juce::String::fromUTF8 (log.get()), source);
    }

    // A shader that failed to compile is returned too, and its owner still has to delete it.
    return shader;
}

void GLProgram::addAttribute (const juce::String& name)
{
    if (attributes.contains (name))
        return;

    attributes.add (name);

    // The location is the name's place in the list: the first name gets 0, the second 1.
    // attributeIndex relies on this and gives -1 for a name that was never added.
    if (program != 0)
        glBindAttribLocation (program, (GLuint) (attributes.size() - 1), name.toRawUTF8());
}

int GLProgram::attributeIndex (const juce::String& name) const
{
    return attributes.indexOf (name);
}

int GLProgram::uniformIndex (const juce::String& name) const
{
    if (program == 0)
        return -1;

    return (int) glGetUniformLocation (program, name.toRawUTF8());
}

bool GLProgram::link()
{
    if (program == 0)
        return false;

    glLinkProgram (program);

    GLint status = GL_FALSE;
    glGetProgramiv (program, GL_LINK_STATUS, &status);

    if (status == GL_FALSE)
    {
        if (logsToStderr.load())
        {
            // GL cuts a longer log to 1023 characters and a terminator.
            char log[1024] = {};
            glGetProgramInfoLog (program, (GLsizei) sizeof (log), nullptr, log);
            writeLog ("link", juce::String::fromUTF8 (log), {});
        }

        return false;
    }

    // The shaders are still attached, so GL keeps them until the program goes. Zeroing the ids
    // stops the destructor from deleting them again; after a failed link they stay set and the
    // destructor frees them.
    if (vertexShader != 0)
    {
        glDeleteShader (vertexShader);
        vertexShader = 0;
    }

    if (fragmentShader != 0)
    {
        glDeleteShader (fragmentShader);
        fragmentShader = 0;
    }

    linked = true;
    return true;
}

void GLProgram::use()
{
    glUseProgram (program);
}

void GLProgram::setLogsWrittenToStderr (bool shouldWrite) noexcept
{
    logsToStderr.store (shouldWrite);
}

bool GLProgram::areLogsWrittenToStderr() noexcept
{
    return logsToStderr.load();
}
