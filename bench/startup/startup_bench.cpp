// bench_startup [--runs N] PROGRAM [ARG...]: starts PROGRAM N times (default 15) on the X
// display of $DISPLAY and measures, for each start, the time from the fork to the mapping of
// its first 600 x 450 top-level window (the launcher shown), and the program's peak resident
// memory at that moment (VmHWM of /proc/PID/status). Prints the median, the lowest and the
// highest of both. Run it on an X server without a window manager (Xvfb), so that the
// program's windows are the root window's own children.

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double Now()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

long PeakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

struct Sample {
    double seconds;
    long peakKiB;
};

// One start: fork, exec, wait for the window, read the memory, end the program.
bool RunOnce(Display *display, char **argv, Sample &sample)
{
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True); // drop what earlier runs left

    const double start = Now();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }

    bool shown = false;
    const int fd = ConnectionNumber(display);
    while (!shown && Now() - start < 30.0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes)
                && attributes.width == 600 && attributes.height == 450) {
                shown = true;
                break;
            }
        }
        if (shown)
            break;
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        timeval wait {0, 100000};
        select(fd + 1, &read, nullptr, nullptr, &wait);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "bench_startup: %s ended before showing a window\n", argv[0]);
            return false;
        }
    }
    sample.seconds = Now() - start;
    sample.peakKiB = PeakKiB(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    XSelectInput(display, root, NoEventMask);
    return shown;
}

template<class T> T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 15;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: bench_startup [--runs N] PROGRAM [ARG...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_startup: cannot open the display\n");
        return 1;
    }
    std::vector<double> times;
    std::vector<long> peaks;
    for (int i = 0; i < runs; ++i) {
        Sample sample {};
        if (!RunOnce(display, argv + first, sample)) {
            std::fprintf(stderr, "bench_startup: run %d failed\n", i + 1);
            return 1;
        }
        times.push_back(sample.seconds * 1000.0);
        peaks.push_back(sample.peakKiB);
    }
    const auto [tmin, tmax] = std::minmax_element(times.begin(), times.end());
    const auto [pmin, pmax] = std::minmax_element(peaks.begin(), peaks.end());
    std::printf("%-40s runs %2d  shown after %6.1f ms (min %6.1f, max %6.1f)  "
                "peak RSS %6.1f MiB (min %6.1f, max %6.1f)\n",
                argv[first], runs, Median(times), *tmin, *tmax, Median(peaks) / 1024.0,
                *pmin / 1024.0, *pmax / 1024.0);
    XCloseDisplay(display);
    return 0;
}
