#pragma once
// A kept block poisoned while it waits to be handed out again, so that the
// address sanitizer still catches a use after delete; nothing elsewhere.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KDR_POISON_BLOCK(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KDR_UNPOISON_BLOCK(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KDR_POISON_BLOCK(p, n) ((void)(p), (void)(n))
#define KDR_UNPOISON_BLOCK(p, n) ((void)(p), (void)(n))
#endif
