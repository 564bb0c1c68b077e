#pragma once

#include <cstdint>

// The process-wide stroke random generator: the sequence a layer's "seed"
// setting reproduces. No lock of its own: the layers draw from it only while
// rendering, one render at a time.

// Restarts the sequence from the seed (sign-extended to 64 bits).
void setStrokeSeed (int seed);

// The next draw, 0 to 1; exactly 1 on rare occasions (callers that pick an
// index from it take the last index then). The first draw of a process that
// never set a seed seeds the generator from the clock.
float nextStrokeRandom();

// The generator for randomising settings (never for strokes), seeded from
// the clock unless seedEveryGenerator is called.
float nextSystemRandom();

// Seeds the stroke generator and the settings generator from one number, so a
// scripted run repeats every random choice (a layer's construction-time
// settings, any stroke drawn before a layer seeds the sequence).
void seedEveryGenerator (int64_t seed);
