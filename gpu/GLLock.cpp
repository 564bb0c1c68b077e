/*
 * Nested holds are counted in depth, so the first enter stores the owner and attaches the context,
 * and the last exit undoes both.
 */
#include "GLLock.h"
#include "GPUImageOpenGLESContext.h"

GLLock glLock;

void GLLock::enter() const noexcept
{
    section.enter();
    becameOwner();
}

bool GLLock::tryEnter() const noexcept
{
    if (! section.tryEnter())
        return false;

    becameOwner();
    return true;
}

void GLLock::becameOwner() const noexcept
{
    if (++depth == 1)
    {
        owner.store (juce::Thread::getCurrentThreadId());
        GPUImageOpenGLESContext::attachToCurrentThread();
    }
}

void GLLock::exit() const noexcept
{
    jassert (isHeldByCurrentThread());

    // Done before the section is released, so no other thread can attach the context while it is
    // still current here.
    if (--depth == 0)
    {
        GPUImageOpenGLESContext::detachFromCurrentThread();
        owner.store (nullptr);
    }

    section.exit();
}

bool GLLock::isHeldByCurrentThread() const noexcept
{
    return owner.load() == juce::Thread::getCurrentThreadId();
}
