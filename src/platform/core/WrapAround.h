// GAME_WRAPS_AROUND marks a function whose unsigned arithmetic wraps around on purpose: a
// hash or a random generator, whose multiplications and shifts are meant to overflow. The
// integer checks of the clang build (the intsan preset) leave its unsigned overflow and
// unsigned shifts alone; every other check still holds there. Other compilers have no such
// check, and the mark is nothing to them.
#pragma once

#if defined(__clang__)
#define GAME_WRAPS_AROUND __attribute__((no_sanitize("unsigned-integer-overflow", "unsigned-shift-base")))
#else
#define GAME_WRAPS_AROUND
#endif
