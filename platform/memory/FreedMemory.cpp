#include "platform/memory/FreedMemory.h"

#include <malloc.h>

namespace nativememory {

void ReturnFreedMemory() {
    malloc_trim(0);
}

} // namespace nativememory
