#pragma once

// The one place the GPU code takes its OpenGL declarations from. Desktop GL
// through GLVND's libOpenGL; never juce_opengl, whose loader would fight it.
#ifndef GL_GLEXT_PROTOTYPES
 #define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
