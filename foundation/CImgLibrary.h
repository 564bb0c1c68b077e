#pragma once

// The one way CImg comes into the program, so every file that uses it
// compiles its templates under the same settings: no display code (CImg's
// X11 windows), C++11 on. CImg is slow to parse: include this only in the
// .cpp files that use it.
#if defined (cimg_display) || defined (cimg_use_cpp11)
 #error "CImg's settings are made in foundation/CImgLibrary.h only; include it instead of <CImg.h>"
#endif

#define cimg_display 0
#define cimg_use_cpp11 1
#include <CImg.h>
