#pragma once

#include "GLLock.h"
#include <juce_core/juce_core.h>

// The one private off-screen OpenGL context of the process: an EGL context on
// Mesa's surfaceless platform (desktop GL, no window or display), drawing only
// into framebuffer objects. It is made on first use and kept until the process
// ends.
//
// Threads: every GPU operation runs while its thread holds glLock, which makes
// this context current on that thread (see GLLock.h). When no context can be
// made, that is logged once, useContext() answers false and GPU work passes
// its input through unchanged; isAvailable() lets the application tell the user.
class GPUImageOpenGLESContext
{
public:
    virtual ~GPUImageOpenGLESContext();

    // Makes the private context current on the calling thread, creating it when
    // missing. The calling thread must hold glLock. False when there is no usable
    // context (or the lock is not held): the caller then makes no GL call.
    static bool useContext();

    // GL_MAX_TEXTURE_SIZE of the private context, asked anew at every call;
    // 0 when there is no context. Takes glLock itself, so when the caller
    // held no hold of it, no context is current on the thread afterwards.
    static int maxTextureSize();

    // Whether GPU work can run here; creates the context when it does not exist.
    static bool isAvailable();
    // Why the context could not be made; empty while it could.
    static juce::String getFailureReason();

    // Tests only: behave as a machine without a usable context (true) or
    // normally again (false). Call while no thread holds glLock.
    static void setDisabledForTesting (bool disabled);

    // Called by glLock when a thread's outermost hold starts and ends.
    static void attachToCurrentThread() noexcept;
    static void detachFromCurrentThread() noexcept;

private:
    GPUImageOpenGLESContext() = default;
    GPUImageOpenGLESContext (const GPUImageOpenGLESContext&) = delete;
    GPUImageOpenGLESContext& operator= (const GPUImageOpenGLESContext&) = delete;

    static GPUImageOpenGLESContext& getHolder();
    bool createContext();
    bool makeCurrent() noexcept;

    // EGLDisplay and EGLContext, kept as plain pointers so that this header
    // does not pull EGL into every user.
    void* display = nullptr;
    void* context = nullptr;
    bool creationTried = false;
    bool disabledForTesting = false;
    juce::String failureReason;
};
