/*
 * Returns freed heap pages to the system and gives blocks of a megabyte or more their own
 * mappings, released when freed.
 */
#include "platform/memory/FreedMemory.h"

#include <malloc.h>

namespace nativememory {
namespace {

constexpr int kLargeBlock = 1024 * 1024;

} // namespace

void ReturnFreedMemory() {
    malloc_trim(0);
}

void HandLargeBlocksBackAtOnce() {
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}

} // namespace nativememory
