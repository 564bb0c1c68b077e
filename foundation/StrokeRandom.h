#pragma once

// The process-wide stroke random generator: the sequence a layer's "seed"
// setting reproduces. No lock of its own: the layers draw from it only while
// rendering, one render at a time.

// Restarts the sequence from the seed (sign-extended to 64 bits).
void setStrokeSeed (int seed);

// The next draw, 0 to 1; exactly 1 on rare occasions (callers that pick an
// index from it take the last index then). The first draw of a process that
// never set a seed seeds the generator from the clock.
float nextStrokeRandom();

// The toolkit's system generator, for randomising settings (never for strokes).
float nextSystemRandom();

// Makes the system generator repeat from the seed (JUCE's own system
// generator cannot be seeded), so scripted runs repeat.
void setSystemRandomSeed (long long seed);
