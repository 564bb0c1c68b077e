#include "GPUImageOpenGLESContext.h"
#include "GLHeaders.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace
{
    // The holder lives until the process ends: render threads may still be
    // finishing while static destructors run, and nothing is gained by tearing
    // the context down at exit.
    std::atomic<GPUImageOpenGLESContext*> holderPointer { nullptr };

    juce::String eglErrorText (EGLint code)
    {
        return "EGL error 0x" + juce::String::toHexString ((int) code);
    }
}

GPUImageOpenGLESContext::~GPUImageOpenGLESContext()
{
    if (display != nullptr)
        eglMakeCurrent ((EGLDisplay) display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

GPUImageOpenGLESContext& GPUImageOpenGLESContext::getHolder()
{
    // Called under glLock only, so creation cannot race.
    auto* holder = holderPointer.load();

    if (holder == nullptr)
    {
        holder = new GPUImageOpenGLESContext();
        holderPointer.store (holder);
    }

    return *holder;
}

bool GPUImageOpenGLESContext::createContext()
{
    creationTried = true;

    auto fail = [this] (const juce::String& reason)
    {
        failureReason = reason;
        juce::Logger::writeToLog ("Lumivale: GPU effects are off, no OpenGL context could be made ("
                                  + reason + ")");
        return false;
    };

    // The default display needs X; the surfaceless platform needs nothing.
    auto getPlatformDisplay = (PFNEGLGETPLATFORMDISPLAYEXTPROC) eglGetProcAddress ("eglGetPlatformDisplayEXT");

    if (getPlatformDisplay == nullptr)
        return fail ("eglGetPlatformDisplayEXT is missing");

    EGLDisplay dpy = getPlatformDisplay (EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);

    if (dpy == EGL_NO_DISPLAY)
        return fail ("no surfaceless display, " + eglErrorText (eglGetError()));

    EGLint major = 0, minor = 0;

    if (! eglInitialize (dpy, &major, &minor))
        return fail ("eglInitialize failed, " + eglErrorText (eglGetError()));

    if (! eglBindAPI (EGL_OPENGL_API))
        return fail ("desktop OpenGL is not offered, " + eglErrorText (eglGetError()));

    // Depth and stencil as the drawing code was written for; without them as a
    // fallback, since every pass draws into framebuffer objects anyway.
    const EGLint withDepth[] = { EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                 EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
                                 EGL_NONE };
    const EGLint plain[] = { EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE };

    EGLConfig config = nullptr;
    EGLint numConfigs = 0;

    if (! eglChooseConfig (dpy, withDepth, &config, 1, &numConfigs) || numConfigs < 1)
        if (! eglChooseConfig (dpy, plain, &config, 1, &numConfigs) || numConfigs < 1)
            return fail ("no OpenGL config, " + eglErrorText (eglGetError()));

    EGLContext ctx = eglCreateContext (dpy, config, EGL_NO_CONTEXT, nullptr);

    if (ctx == EGL_NO_CONTEXT)
        return fail ("eglCreateContext failed, " + eglErrorText (eglGetError()));

    if (! eglMakeCurrent (dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx))
    {
        const auto error = eglGetError();
        eglDestroyContext (dpy, ctx);
        return fail ("the context cannot be made current, " + eglErrorText (error));
    }

    GLint maxSize = 0;
    glGetIntegerv (GL_MAX_TEXTURE_SIZE, &maxSize);

    if (glGetString (GL_VERSION) == nullptr || maxSize <= 0)
    {
        eglMakeCurrent (dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext (dpy, ctx);
        return fail ("the context answers no OpenGL calls");
    }

    display = dpy;
    context = ctx;
    failureReason = {};
    return true;
}

bool GPUImageOpenGLESContext::makeCurrent() noexcept
{
    if (context == nullptr)
        return false;

    if (eglGetCurrentContext() == (EGLContext) context)
        return true;

    if (eglMakeCurrent ((EGLDisplay) display, EGL_NO_SURFACE, EGL_NO_SURFACE, (EGLContext) context))
        return true;

    // Under GLVND this fails, for one, on a thread where a GLX context (the
    // window's) is current. Said once: GPU work on such a thread is skipped.
    const auto error = eglGetError();
    static std::atomic<bool> told { false };

    if (! told.exchange (true))
        juce::Logger::writeToLog ("Lumivale: the GPU context could not be made current on a thread, "
                                  + eglErrorText (error));
    return false;
}

void GPUImageOpenGLESContext::attachToCurrentThread() noexcept
{
    auto& holder = getHolder();

    if (holder.disabledForTesting)
        return;

    if (holder.context == nullptr && ! holder.creationTried)
        holder.createContext();

    holder.makeCurrent();
}

void GPUImageOpenGLESContext::detachFromCurrentThread() noexcept
{
    auto* holder = holderPointer.load();

    if (holder != nullptr && holder->context != nullptr && eglGetCurrentContext() == (EGLContext) holder->context)
        eglMakeCurrent ((EGLDisplay) holder->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool GPUImageOpenGLESContext::useContext()
{
    // Another thread may have the context current; taking it from there fails,
    // and a GL call without the lock would race that thread.
    if (! glLock.isHeldByCurrentThread())
    {
        jassertfalse;
        return false;
    }

    auto& holder = getHolder();

    if (holder.disabledForTesting)
        return false;

    if (holder.context == nullptr && ! holder.creationTried)
        holder.createContext();

    return holder.makeCurrent();
}

int GPUImageOpenGLESContext::maxTextureSize()
{
    const GLLock::ScopedLockType lock (glLock);

    if (! useContext())
        return 0;

    GLint size = 0;
    glGetIntegerv (GL_MAX_TEXTURE_SIZE, &size);
    return (int) size;
}

bool GPUImageOpenGLESContext::isAvailable()
{
    const GLLock::ScopedLockType lock (glLock);
    return useContext();
}

juce::String GPUImageOpenGLESContext::getFailureReason()
{
    const GLLock::ScopedLockType lock (glLock);
    auto& holder = getHolder();
    return holder.disabledForTesting ? juce::String ("switched off for a test") : holder.failureReason;
}

void GPUImageOpenGLESContext::setDisabledForTesting (bool disabled)
{
    const GLLock::ScopedLockType lock (glLock);
    auto& holder = getHolder();

    if (disabled)
        detachFromCurrentThread();

    holder.disabledForTesting = disabled;

    if (! disabled)
        attachToCurrentThread();
}
