/*
 * Returns the heap's freed memory to the system through glibc.
 */
#include "platform/Memory.h"

#include <malloc.h>

void Memory::releaseFree()
{
    malloc_trim(0);
}
