#pragma once

#include <ctime>

namespace bench {

// CPU time of the whole process, every thread included (the software rasteriser's
// too). A busy machine stretches a frame's wall time far more than its CPU time.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace bench
