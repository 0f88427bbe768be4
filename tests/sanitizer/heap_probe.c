/* What the program itself holds on its heap, sampled from outside the game's code: a library
 * preloaded into the soak's run (scripts/soak.sh) starts a thread that reads, every 0.2 s, the
 * bytes in live allocations (from the address sanitizer's allocator when it is there, else
 * from glibc's mallinfo2) and the resident size, and writes the latest and the peak of each
 * to HEAP_PROBE_FILE (one line, rewritten in place), so the figures outlast a kill.
 * Freed memory the sanitizer holds back in its quarantine is counted in the resident size
 * only; the bytes in use are the program's own. */
#define _GNU_SOURCE
#include <malloc.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

extern size_t __sanitizer_get_current_allocated_bytes(void) __attribute__((weak));

static size_t in_use_bytes(void) {
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

static size_t resident_bytes(void) {
  long pages = 0, resident = 0;
  FILE* f = fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  fclose(f);
  return (size_t)resident * (size_t)sysconf(_SC_PAGESIZE);
}

static void* sample(void* path) {
  size_t peak_use = 0, peak_rss = 0;
  for (;;) {
    const size_t use = in_use_bytes(), rss = resident_bytes();
    if (use > peak_use) peak_use = use;
    if (rss > peak_rss) peak_rss = rss;
    FILE* f = fopen((const char*)path, "w");
    if (f) {
      fprintf(f, "in_use_mb %.1f peak_in_use_mb %.1f resident_mb %.1f peak_resident_mb %.1f\n", use / 1048576.0,
              peak_use / 1048576.0, rss / 1048576.0, peak_rss / 1048576.0);
      fclose(f);
    }
    struct timespec pause = {0, 200 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  return NULL;
}

__attribute__((constructor)) static void start_probe(void) {
  const char* path = getenv("HEAP_PROBE_FILE");
  if (!path || !*path) return;
  char* kept = strdup(path);
  unsetenv("HEAP_PROBE_FILE");  /* not for the programs it starts */
  pthread_t t;
  if (pthread_create(&t, NULL, sample, kept) == 0) pthread_detach(t);
}
