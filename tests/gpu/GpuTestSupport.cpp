/*
 * Gives the GPU tests a one-pixel readback and a quick check that GL can draw. The check makes the
 * shared context current, clears a throwaway 4 x 4 texture through a framebuffer, reads a pixel
 * with the same readback and deletes both objects. Initialising the namespace constant sends
 * shader program logs to stderr.
 */
#include "GpuTestSupport.h"
#include "gpu/GLProgram.h"

namespace
{
    // Compile and link logs of every failing shader land in the test output.
    const bool logsOn = (GLProgram::setLogsWrittenToStderr (true), true);
}

namespace lumivale::test
{
    std::array<uint8_t, 4> readFramebufferPixel (int x, int y)
    {
        std::array<uint8_t, 4> px {};
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

    bool clearAndReadBack (float r, float g, float b, float a, std::array<uint8_t, 4>& out)
    {
        if (! GPUImageOpenGLESContext::useContext())
            return false;

        GLuint texture = 0, framebuffer = 0;
        glGenTextures (1, &texture);
        glBindTexture (GL_TEXTURE_2D, texture);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers (1, &framebuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // Only remembered here, so that an incomplete framebuffer still reaches the deletes below.
        const bool complete = glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

        glClearColor (r, g, b, a);
        glClear (GL_COLOR_BUFFER_BIT);
        out = readFramebufferPixel (2, 2);

        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers (1, &framebuffer);
        glDeleteTextures (1, &texture);
        // GL keeps an error until it is read, so one left by earlier calls also gives false.
        return complete && glGetError() == GL_NO_ERROR;
    }
}
