#pragma once

// Starts the program once more with glibc's malloc asked to back its large
// mappings with huge pages. A full-size render touches hundreds of megabytes of
// freshly allocated memory (our image buffers and llvmpipe's textures alike);
// on 4 KB pages much of its time goes to page faults. glibc reads the tunable
// only at start-up, hence the restart; it returns when the tunable is already
// set or the restart is impossible.
void restartWithHugePageMalloc (char** argv);
