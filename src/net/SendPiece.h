#pragma once
// One run of bytes among the pieces of a single send: a frame's head, its
// payload and its tail go out as one run without being joined first, so the
// payload is copied once, into the store that carries it.

struct CSendPiece
{
    const void* data;
    int size;
};
