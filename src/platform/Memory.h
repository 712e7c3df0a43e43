#pragma once

// The process's memory as the system sees it.
namespace Memory {

// Hands back to the system the memory the program has freed. The C library keeps freed
// memory for later use, and cannot shrink the heap past blocks still in use, so after a large
// structure is dropped the process would otherwise go on holding its pages.
void releaseFree();

} // namespace Memory
