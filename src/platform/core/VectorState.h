#pragma once
// The processor's wide vector registers between the windowing code and the
// simulation.
//
// Some of the libraries beneath Qt run 256-bit vector instructions and leave
// the upper halves of the vector registers marked in use. The simulation is
// built for the plain 128-bit instruction set, and while those halves are in
// use each of its floating-point instructions, and each sine, cosine or
// arctangent of the maths library, pays a transition cost: on the processors
// we run on a sine then takes some forty times as long. Code that is about to
// do much arithmetic after the windows had their turn clears them first.
// Clearing changes no value the simulation reads (the halves belong to no
// variable of plain code), so every result stays the same.

// Marks the upper halves of the vector registers unused; nothing on a
// processor without 256-bit vector registers. Costs a few cycles.
void ClearUpperVectorState();

// Whether the processor reports the upper halves as in use; false where it
// cannot tell.
bool UpperVectorStateInUse();
