#pragma once
// Memory the program freed, handed back to the system. The allocator keeps freed pages for reuse,
// so without this a long-lived program holds the peak of its largest piece of work for good.

namespace nativememory {

// Safe to call from any thread; costs a walk over the allocator's free pages.
void ReturnFreedMemory();

// Blocks of a megabyte and more get pages of their own, which go back to the system as soon as they
// are freed. Left to itself the allocator raises that bound with every large block freed, and a later
// large transient (a database read whole, a list's copy) then leaves a hole under every peak after it.
// Called first thing in main, before any other thread runs.
void HandLargeBlocksBackAtOnce();

} // namespace nativememory
