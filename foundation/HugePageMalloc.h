#pragma once

// Starts the program once more with glibc's malloc asked to back its large
// mappings with huge pages. A full-size render touches hundreds of megabytes of
// freshly allocated memory (our image buffers and llvmpipe's textures alike);
// on 4 KB pages much of its time goes to page faults. glibc reads the tunable
// only at start-up, hence the restart; it returns when the tunable is already
// set or the restart is impossible.
void restartWithHugePageMalloc (char** argv);

// Gives every block of 8 MB or more its own mapping, returned to the system
// when freed. glibc otherwise raises that limit (up to 32 MB) after freeing
// such a mapping, and the masks, tiles and textures of a full-size render
// that follow stay in its heap once freed: about 60 MB more at the peak.
// Below 8 MB (the working image's buffers) blocks are reused from the heap,
// which spares the page faults of a fresh mapping at every preview; up to
// 128 MB of the heap's free top stays with the process for the same reason
// (glibc would hand back all but 128 KB, to be faulted in and zeroed again by
// the next render).
void keepLargeBlocksOutOfTheHeap();

// For a process that renders one full-size picture and ends: blocks of 2 MB
// or more get their own mappings, freed memory goes back to the system as
// soon as 1 MB lies free at the heap's top, and every thread shares one heap.
// Nothing is rendered again for the retained memory to spare faults for, and
// what the heaps keep would sit beside the picture at the render's peak.
// Called after keepLargeBlocksOutOfTheHeap(), whose limits it replaces.
void keepHeapSmallForOneRender();

// Hands the pages of freed heap blocks back to the system, wherever they lie
// in the heap (the trim limit above only reaches its top).
void returnFreedHeapPages();
