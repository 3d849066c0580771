// Preloaded into the program by bench/xvfb-figure-times, which times figures end to end without
// a tracer: a script's SLEEP lines of marker lengths (GEARPEN_SLEEP_MARKS="first last", in ms)
// stand around its runs, and this library notes, for each such sleep, when it began and ended and
// how much CPU the worker, the whole process and the X server (GEARPEN_SLEEP_MARKS_SERVER, its
// pid) had used by then. It touches nothing but those sleeps, so a refresh costs what it costs
// without it, in any version of the program.
//
// One line per marker sleep in GEARPEN_SLEEP_LOG:
//   ms  begin_ns  end_ns  worker_cpu_at_begin_ns  worker_cpu_at_end_ns  process_cpu_at_begin_ns
//   process_cpu_at_end_ns  server_cpu_at_begin_ns  server_cpu_at_end_ns
// The worker is the thread running at the positive nice value every version gives it.

#include <dirent.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long kNanosPerMs = 1000000;
constexpr int kWorkerNice = 10;

struct Marks {
    int first = 0;
    int last = -1;
    std::FILE* log = nullptr;
    char serverStat[64] = "";
};

const Marks& Configured()
{
    static const Marks marks = [] {
        Marks m;
        const char* range = std::getenv("GEARPEN_SLEEP_MARKS");
        const char* path = std::getenv("GEARPEN_SLEEP_LOG");
        if (!range || !path || std::sscanf(range, "%d %d", &m.first, &m.last) != 2) return m;
        m.log = std::fopen(path, "a");
        if (const char* server = std::getenv("GEARPEN_SLEEP_MARKS_SERVER"))
            std::snprintf(m.serverStat, sizeof m.serverStat, "/proc/%d/schedstat",
                          std::atoi(server));
        return m;
    }();
    return marks;
}

long long Now(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// The first field of a scheduler statistics file: the CPU time in nanoseconds; 0 without it.
long long CpuIn(const char* schedstat)
{
    long long cpu = 0;
    if (std::FILE* sched = std::fopen(schedstat, "r")) {
        if (std::fscanf(sched, "%lld", &cpu) != 1) cpu = 0;
        std::fclose(sched);
    }
    return cpu;
}

// The worker's CPU time from its scheduler statistics (nanoseconds); 0 when there is no worker.
long long WorkerCpu()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return 0;
    long long cpu = 0;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", task->d_name);
        std::FILE* stat = std::fopen(path, "r");
        if (!stat) continue;
        char line[1024];
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        // The name in parentheses may hold blanks; the fields after it start with the state.
        const char* rest = read ? std::strrchr(line, ')') : nullptr;
        long nice = 0;
        if (!rest ||
            std::sscanf(rest + 2,
                        "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u "
                        "%*d %*d %*d %ld",
                        &nice) != 1 ||
            nice != kWorkerNice)
            continue;
        std::snprintf(path, sizeof path, "/proc/self/task/%s/schedstat", task->d_name);
        cpu = CpuIn(path);
        break;
    }
    closedir(tasks);
    return cpu;
}

// The marker length of a relative sleep, or 0.
int MarkerOf(const timespec* request)
{
    const Marks& marks = Configured();
    if (!marks.log || request->tv_sec != 0 || request->tv_nsec % kNanosPerMs != 0) return 0;
    const int ms = static_cast<int>(request->tv_nsec / kNanosPerMs);
    return ms >= marks.first && ms <= marks.last ? ms : 0;
}

template <typename Sleep>
int Marked(int ms, Sleep sleep)
{
    const Marks& marks = Configured();
    const long long serverBefore = CpuIn(marks.serverStat);
    const long long workerBefore = WorkerCpu();
    const long long processBefore = Now(CLOCK_PROCESS_CPUTIME_ID);
    const long long begin = Now(CLOCK_MONOTONIC);
    const int result = sleep();
    const long long end = Now(CLOCK_MONOTONIC);
    const long long workerAfter = WorkerCpu();
    const long long processAfter = Now(CLOCK_PROCESS_CPUTIME_ID);
    const long long serverAfter = CpuIn(marks.serverStat);
    std::fprintf(marks.log, "%d %lld %lld %lld %lld %lld %lld %lld %lld\n", ms, begin, end,
                 workerBefore, workerAfter, processBefore, processAfter, serverBefore, serverAfter);
    std::fflush(marks.log);
    return result;
}

}  // namespace

extern "C" int nanosleep(const timespec* request, timespec* remaining)
{
    using Real = int (*)(const timespec*, timespec*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "nanosleep"));
    const int ms = MarkerOf(request);
    if (!ms) return real(request, remaining);
    return Marked(ms, [&] { return real(request, remaining); });
}

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec* request,
                               timespec* remaining)
{
    using Real = int (*)(clockid_t, int, const timespec*, timespec*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "clock_nanosleep"));
    const int ms = flags == 0 ? MarkerOf(request) : 0;
    if (!ms) return real(clock, flags, request, remaining);
    return Marked(ms, [&] { return real(clock, flags, request, remaining); });
}
