// The clocks of the comparison drivers: process CPU time and peak resident size.
#ifndef RUVEX_BENCH_GEOS_COMPARE_DRIVER_CLOCK_H
#define RUVEX_BENCH_GEOS_COMPARE_DRIVER_CLOCK_H

#include <sys/resource.h>

#include <ctime>

// The process's CPU time: on a shared machine it varies far less than the wall clock.
inline double cpu_seconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The peak resident size so far, in MB.
inline double peak_mb() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024.0;
}

#endif
