#pragma once

#include <atomic>
#include <functional>
#include <thread>

// The part of a first render that does not depend on the photo, done ahead of
// it: the resource pack's index, the paper grains and the chalk's grain and
// brush atlas decoded into their process-wide caches, and the GPU program of
// the drawing layers' finish compiled and readied by drawing a few pixels
// with it (Mesa compiles a program's code for the GPU state at its first draw).
//
// Runs on any thread and holds glLock only while the GPU step draws, as every
// GPU job does; it changes no picture and draws nothing from the random
// generators. keepGoing is asked between steps: false ends the warm-up there.
// Without a GPU context it only decodes. A step that fails (keepGoing's
// asking included) ends it too, and with LUMIVALE_TRACE set says which and
// why: nothing of it is thrown, so the program goes on without the rest.
//
// The application decodes the grain of every paper style, since a new paper
// layer may take any; a render whose stack is already chosen leaves each to
// be decoded when a layer first asks for it.
enum class PaperGrains { everyStyle, whenUsed };

void warmUpFirstRender (const std::function<bool()>& keepGoing, PaperGrains paperGrains = PaperGrains::everyStyle);

// The warm-up on a thread of its own, from construction until it is done or
// the object goes: the destructor stops it after the step under way and
// waits for it, so it never outlives what it uses.
class FirstRenderWarmUp
{
public:
    explicit FirstRenderWarmUp (PaperGrains paperGrains = PaperGrains::everyStyle);
    ~FirstRenderWarmUp();

    FirstRenderWarmUp (const FirstRenderWarmUp&) = delete;
    FirstRenderWarmUp& operator= (const FirstRenderWarmUp&) = delete;

    // Ends the warm-up after the step under way and waits for that.
    void stop();
    // Waits for the whole warm-up.
    void waitUntilDone();

private:
    std::atomic<bool> stopping { false };
    std::thread thread;
};
