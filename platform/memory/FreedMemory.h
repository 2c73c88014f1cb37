#pragma once
// Memory the program freed, handed back to the system. The allocator keeps freed pages for reuse,
// so without this a long-lived program holds the peak of its largest piece of work for good.

namespace nativememory {

// Safe to call from any thread; costs a walk over the allocator's free pages.
void ReturnFreedMemory();

} // namespace nativememory
