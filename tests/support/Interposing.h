#pragma once

// ThreadSanitizer brings its own operator new and its own pthread lock functions: the counters'
// replacements would clash with the first and hide every lock from it with the second. Under it
// the counters count nothing.
#if defined(__SANITIZE_THREAD__)
 #define BRISKO_COUNTERS_INTERPOSE 0
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define BRISKO_COUNTERS_INTERPOSE 0
 #endif
#endif

#ifndef BRISKO_COUNTERS_INTERPOSE
 #define BRISKO_COUNTERS_INTERPOSE 1
#endif
