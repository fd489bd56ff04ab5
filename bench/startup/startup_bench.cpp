// bench_startup [--runs N] PROGRAM [ARG...]: starts PROGRAM N times (default 15) on the X
// display of $DISPLAY and measures, for each start, the time from the fork to the mapping of
// its first 600 x 450 top-level window, the time to the first drawing into that window after
// it was mapped (the launcher shown: its first paint), and the program's peak resident memory
// at that moment (VmHWM of /proc/PID/status). Prints the median, the lowest and the highest of
// each. Run it on an X server without a window manager (Xvfb), so that the program's windows
// are the root window's own children. Drawing is seen through the DAMAGE extension on the root
// window, which reports drawing into any window below it; the toolkit maps its windows without
// a background, so the server itself draws nothing into them. With QT_SCALE_FACTOR set (a
// whole number) the window is that many times 600 x 450 device pixels.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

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
    double mapped;
    double painted;
    long peakKiB;
};

int damageEvent = 0;

// The window's size in device pixels: 600 x 450 window pixels at the scale the program is told.
int WindowScale()
{
    const char *factor = std::getenv("QT_SCALE_FACTOR");
    const int scale = factor ? std::atoi(factor) : 1;
    return std::max(1, scale);
}

// One start: fork, exec, wait for the window and its first paint, read the memory, end the
// program.
bool RunOnce(Display *display, char **argv, Sample &sample)
{
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const Damage damage = XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, True); // drop what earlier runs left

    const double start = Now();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }

    bool mapped = false, painted = false;
    XRectangle window {};
    const int fd = ConnectionNumber(display);
    while (!painted && Now() - start < 30.0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !mapped) {
                XWindowAttributes attributes;
                const int scale = WindowScale();
                if (XGetWindowAttributes(display, event.xmap.window, &attributes)
                    && attributes.width == 600 * scale && attributes.height == 450 * scale) {
                    mapped = true;
                    sample.mapped = Now() - start;
                    window = {short(attributes.x), short(attributes.y),
                              static_cast<unsigned short>(600 * scale),
                              static_cast<unsigned short>(450 * scale)};
                }
            } else if (event.type == damageEvent + XDamageNotify && mapped) {
                const auto &notify = reinterpret_cast<const XDamageNotifyEvent &>(event);
                const XRectangle &area = notify.area;
                if (area.x < window.x + window.width && window.x < area.x + area.width
                    && area.y < window.y + window.height && window.y < area.y + area.height) {
                    painted = true;
                    break;
                }
            }
        }
        if (painted)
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
    sample.painted = Now() - start;
    sample.peakKiB = PeakKiB(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    XDamageDestroy(display, damage);
    XSelectInput(display, root, NoEventMask);
    return painted;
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
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "bench_startup: the display has no DAMAGE extension\n");
        return 1;
    }
    std::vector<double> maps, times;
    std::vector<long> peaks;
    for (int i = 0; i < runs; ++i) {
        Sample sample {};
        if (!RunOnce(display, argv + first, sample)) {
            std::fprintf(stderr, "bench_startup: run %d failed\n", i + 1);
            return 1;
        }
        maps.push_back(sample.mapped * 1000.0);
        times.push_back(sample.painted * 1000.0);
        peaks.push_back(sample.peakKiB);
    }
    const auto [mmin, mmax] = std::minmax_element(maps.begin(), maps.end());
    const auto [tmin, tmax] = std::minmax_element(times.begin(), times.end());
    const auto [pmin, pmax] = std::minmax_element(peaks.begin(), peaks.end());
    std::printf("%-40s runs %2d  mapped after %6.1f ms (min %6.1f, max %6.1f)  "
                "shown (painted) after %6.1f ms (min %6.1f, max %6.1f)  "
                "peak RSS %6.1f MiB (min %6.1f, max %6.1f)\n",
                argv[first], runs, Median(maps), *mmin, *mmax, Median(times), *tmin, *tmax,
                Median(peaks) / 1024.0, *pmin / 1024.0, *pmax / 1024.0);
    XCloseDisplay(display);
    return 0;
}
