// Preloaded into a program so that the wall clock reads TK_FIXED_CLOCK_MS (milliseconds since 1970):
// a deal seeded from the time of day then repeats, in the browser and on the desktop alike.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

int clock_gettime(clockid_t id, struct timespec* ts) {
  static int (*real)(clockid_t, struct timespec*);
  const char* fixed = getenv("TK_FIXED_CLOCK_MS");
  if (id == CLOCK_REALTIME && fixed && *fixed) {
    const long long ms = atoll(fixed);
    ts->tv_sec = (time_t)(ms / 1000);
    ts->tv_nsec = (long)(ms % 1000) * 1000000L;
    return 0;
  }
  if (!real) real = (int (*)(clockid_t, struct timespec*))dlsym(RTLD_NEXT, "clock_gettime");
  return real(id, ts);
}
