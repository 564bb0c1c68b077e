#pragma once

#include <cstdint>
#include <functional>

// Runs fn (begin, end) over bands of rows [0, numRows) on the calling thread
// and a shared pool of workers (one per processor beyond the first). Only for
// work whose result does not depend on the order in which rows are done.
// Small jobs (numRows x workPerRow below a threshold), calls made from inside
// a band and calls made while another thread's job is running run serially on
// the calling thread. Returns when every band is done. When a band throws,
// the bands not yet started are skipped, and once every band has ended the
// first exception is thrown again on the calling thread. However the caller
// leaves (an exception, a cancellation of its thread), no band runs after it
// has left. The bands answer to the caller's WorkStop (a band that asks it
// itself may throw WorkStopped).
void parallelForRows (int numRows, int64_t workPerRow, const std::function<void (int begin, int end)>& fn);

// The same, and a stop asked for between bands ends the job as a band that
// threw WorkStopped, so that a long pass is left at once. A large job that
// runs serially still goes in bands then. Only for callers whose frame an
// exception leaves sound (nothing owned by a raw pointer, no cache half
// filled).
void parallelForRowsOrStop (int numRows, int64_t workPerRow, const std::function<void (int begin, int end)>& fn);

// Copies numRows contiguous rows of rowBytes bytes between two blocks that do
// not overlap, in bands of rows: a whole-image copy spreads its page faults
// and memory traffic over the workers instead of one thread.
void copyRowsInParallel (uint8_t* target, const uint8_t* source, int numRows, size_t rowBytes);

// Caps the threads parallelForRows uses (0 = every processor); for benchmarks.
void setParallelRowsThreadLimit (int maxThreads);
int getParallelRowsThreadCount();
