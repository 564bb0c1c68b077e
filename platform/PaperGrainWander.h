#pragma once

#include <cstdint>

class SxImageAlphaByte;

// Widened by copies lined up thread to thread (widenGrain), a woven grain's
// threads run dead straight and evenly apart over the whole picture: a grid,
// and one that comes round again every few threads however far one looks.
// Cloth's threads wander and lie unevenly apart. The grain displaced by a
// slow field of about a thread's pitch (`pitch` grain pixels), periodic over
// the grain so that it still tiles without a seam. A new image owned by the
// caller, or null without memory; a grain whose threads are finer than two
// pixels, or too small to hold the field, is copied as it is. The same
// grain, pitch and seed give the same result.
SxImageAlphaByte* wanderThreads (const SxImageAlphaByte& grain, float pitch, uint64_t seed);
