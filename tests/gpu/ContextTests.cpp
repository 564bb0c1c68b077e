/*
 * Checks when the OpenGL ES context is current on a thread and what happens when there is none.
 * The tests watch one rule through eglGetCurrentContext: taking glLock makes the context current,
 * and ending the outermost hold leaves none current. They try it with a bare size query, with
 * nested holds and with two workers queueing behind the main thread. Real drawing goes through
 * clearAndReadBack, so a context that is current but does not work fails as well. The last test
 * switches the context off through a process-wide flag and must switch it back on before it ends.
 */
#include "GpuTestSupport.h"
#include "gpu/GLLock.h"

#include <EGL/egl.h>
#include <thread>

using namespace lumivale::test;

// ctest runs each test in a process of its own, so this one sees the very
// first GPU operation of the process.
TEST (GpuContext, MaxTextureSizeCreatesTheContextAndLeavesNoneCurrent)
{
    // Asked without holding the lock: the query has to create the context, use it and let go of it
    // unaided.
    const int size = GPUImageOpenGLESContext::maxTextureSize();

    EXPECT_GE (size, 2048);
    EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);
    EXPECT_TRUE (GPUImageOpenGLESContext::isAvailable());
    EXPECT_TRUE (GPUImageOpenGLESContext::getFailureReason().isEmpty());
    // A second query must give the same answer although no context is current by now.
    EXPECT_EQ (GPUImageOpenGLESContext::maxTextureSize(), size);
}

TEST (GpuContext, LockMakesTheContextCurrentUntilTheOutermostHoldEnds)
{
    EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);
    EGLContext outer = EGL_NO_CONTEXT;

    {
        const GLLock::ScopedLockType lock (glLock);
        // Kept so that the inner hold can be shown to reuse this context and not switch to
        // another.
        outer = eglGetCurrentContext();
        EXPECT_NE (outer, EGL_NO_CONTEXT);
        EXPECT_TRUE (glLock.isHeldByCurrentThread());

        {
            const GLLock::ScopedLockType again (glLock);
            EXPECT_EQ (eglGetCurrentContext(), outer);
            EXPECT_GT (GPUImageOpenGLESContext::maxTextureSize(), 0);
        }

        // An inner hold (and the query, which takes the lock too) leaves it current.
        EXPECT_EQ (eglGetCurrentContext(), outer);
        std::array<uint8_t, 4> px {};
        EXPECT_TRUE (clearAndReadBack (1.0f, 0.0f, 0.0f, 1.0f, px));
        EXPECT_EQ (px, (std::array<uint8_t, 4> { 255, 0, 0, 255 }));
    }

    EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);
    EXPECT_FALSE (glLock.isHeldByCurrentThread());
}

TEST (GpuContext, UseContextWithoutTheLockRefuses)
{
   #if ! JUCE_DEBUG // a debug build asserts here on purpose
    EXPECT_FALSE (GPUImageOpenGLESContext::useContext());
    EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);
   #endif
}

TEST (GpuContext, ThreadsTakingTheLockInTurnBothGetWorkingGL)
{
    struct Result
    {
        // Filled in by a worker and read by the main thread after join, so the fields need no lock
        // of their own.
        bool worked = false;
        std::array<uint8_t, 4> pixel {};
        void* context = nullptr;
        bool noneCurrentAfter = false;
    };

    auto work = [] (float green, Result& result)
    {
        {
            const GLLock::ScopedLockType lock (glLock);
            result.context = eglGetCurrentContext();
            result.worked = clearAndReadBack (0.0f, green, 0.0f, 1.0f, result.pixel);
        }
        // Asked outside the inner scope, once the lock is gone; inside it a context would still be
        // current.
        result.noneCurrentAfter = eglGetCurrentContext() == EGL_NO_CONTEXT;
    };

    // The main thread holds the lock first, so the workers really queue on it.
    Result first, second;
    std::thread a, b;
    {
        const GLLock::ScopedLockType lock (glLock);
        a = std::thread (work, 1.0f, std::ref (first));
        b = std::thread (work, 0.5f, std::ref (second));
        std::array<uint8_t, 4> px {};
        EXPECT_TRUE (clearAndReadBack (0.0f, 0.0f, 1.0f, 1.0f, px));
        // Gives both workers time to reach the lock while it is still held here. The checks hold
        // in either order of the workers.
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    a.join();
    b.join();

    for (auto* r : { &first, &second })
    {
        EXPECT_TRUE (r->worked);
        EXPECT_NE (r->context, nullptr);
        EXPECT_TRUE (r->noneCurrentAfter);
    }

    // Both threads must have been given one and the same context, not one each.
    EXPECT_EQ (first.context, second.context);
    EXPECT_EQ (first.pixel, (std::array<uint8_t, 4> { 0, 255, 0, 255 }));
    // 0.5 x 255 is 127.5, which a driver may store as 127 or 128, hence the tolerance of one.
    EXPECT_NEAR (second.pixel[1], 128, 1);

    // And the main thread can take it back after them.
    const GLLock::ScopedLockType lock (glLock);
    EXPECT_EQ (eglGetCurrentContext(), first.context);
}

TEST (GpuContext, WithoutAContextGpuWorkIsRefusedAndTheReasonIsKnown)
{
    GPUImageOpenGLESContext::setDisabledForTesting (true);
    {
        // Taking the lock must still work without a context; it just leaves none current.
        const GLLock::ScopedLockType lock (glLock);
        EXPECT_FALSE (GPUImageOpenGLESContext::useContext());
        EXPECT_EQ (eglGetCurrentContext(), EGL_NO_CONTEXT);
    }
    EXPECT_FALSE (GPUImageOpenGLESContext::isAvailable());
    EXPECT_EQ (GPUImageOpenGLESContext::maxTextureSize(), 0);
    EXPECT_TRUE (GPUImageOpenGLESContext::getFailureReason().isNotEmpty());

    // The switch outlasts the test body, so it is set back, and the context has to become
    // available again.
    GPUImageOpenGLESContext::setDisabledForTesting (false);
    EXPECT_TRUE (GPUImageOpenGLESContext::isAvailable());
}
