// The GL ES 3.0 entry points and small helpers for shaders and buffers.
#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace desktop {

// Compiles and links a program; on failure returns 0 and fills `error`.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace desktop
