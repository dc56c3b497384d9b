#pragma once
// How many processors this process may run on: the ones its affinity mask allows (taskset, a container's
// cpuset), not all the machine has, so that work split over threads does not give more threads than
// there are processors to run them. Plain C++ and POSIX, for the model too.

#include <sched.h>

#include <algorithm>
#include <thread>

inline unsigned UsableCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}
