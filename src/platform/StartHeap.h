#pragma once

// The heap the start builds its window in.
namespace StartHeap {

// The start builds its window in a megabyte or two of fresh heap, and the first touch of each
// page is a page fault on the GUI thread: some three hundred at 1,000 tasks, each about 10 µs
// on a virtual machine. This grows the heap at once by what the start needs and has the start
// worker make it resident beside the GUI thread's work, where the kernel does it in half the
// time of a fault. Blocks of up to half a megabyte, such as a window's backing store, come from
// the heap meanwhile. Does nothing without the worker or where the C library is not glibc.
void grow();

// Ends the start's heap once the window is up: the heap hands back what the window did not
// take, and grows by little at a time again.
void end();

} // namespace StartHeap
