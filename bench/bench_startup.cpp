// Start-up of a fresh process: from spawning it to the X server mapping its
// first top-level window (the MapNotify seen on the root window), and its
// resident size at that moment; then its end: from the window manager's
// close (WM_DELETE_WINDOW) of that window to the process's exit. Three commands, interleaved run by run:
//   floor      this program's --bare-window mode: a bare Qt window of 224 line edits
//   glyphvane  the program itself, first start in a scratch home (table window)
//   gucharmap  /usr/bin/gucharmap, a peer
// at the machine's installed faces and at 421 and 2,000 real faces
// (private fontconfig configurations, real_font_configs.h; their caches are
// built before timing). Runs its own Xvfb on a free display.
//
//   ninja -C build bench_startup glyphvane && build/bench/bench_startup [runs] [other build's glyphvane]
// A second glyphvane binary (an earlier build, say) runs as a fourth command,
// "compared", for a before-and-after in one run.
#include "bench/real_font_configs.h"
#include "bench/scratch_home.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char **environ;

namespace {

int bareWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto *grid = new QGridLayout(&window);
    for (int i = 0; i < 224; ++i)
        grid->addWidget(new QLineEdit(QString(QChar(32 + i)), &window), i / 16, i % 16);
    window.show();
    return QApplication::exec();
}

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

pid_t spawn(const std::vector<std::string> &command)
{
    std::vector<char *> args;
    args.reserve(command.size() + 1);
    for (const std::string &a : command)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &quiet, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    return pid;
}

void end(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

double residentMiB(pid_t pid)
{
    FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f)
        return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1)
            break;
    std::fclose(f);
    return double(kib) / 1024.0;
}

// An Xvfb of the benchmark's own, on the display it picks itself.
class OwnXServer {
public:
    OwnXServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24",
                       "-nolisten", "tcp"});
        close(fds[1]);
        char number[16] = {};
        ssize_t got = 0;
        pollfd p{fds[0], POLLIN, 0};
        while (got < 15 && poll(&p, 1, 10000) > 0) {
            const ssize_t n = read(fds[0], number + got, size_t(15 - got));
            if (n <= 0 || std::strchr(number, '\n'))
                break;
            got += n;
        }
        close(fds[0]);
        if (number[0] >= '0' && number[0] <= '9')
            m_display = ":" + std::string(number, std::strcspn(number, "\n"));
    }
    ~OwnXServer()
    {
        if (m_pid > 0)
            end(m_pid);
    }
    OwnXServer(const OwnXServer &) = delete;
    OwnXServer &operator=(const OwnXServer &) = delete;
    const std::string &display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// Watches the root window for top-level windows being mapped.
class MapWatch {
public:
    explicit MapWatch(const std::string &display)
    {
        m_conn = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(m_conn))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = atom("_NET_WM_PID");
        m_protocolsAtom = atom("WM_PROTOCOLS");
        m_deleteAtom = atom("WM_DELETE_WINDOW");
        m_ok = m_pidAtom != 0 && m_protocolsAtom != 0 && m_deleteAtom != 0;
    }
    ~MapWatch() { xcb_disconnect(m_conn); }
    MapWatch(const MapWatch &) = delete;
    MapWatch &operator=(const MapWatch &) = delete;
    bool ok() const { return m_ok; }

    // Forgets events of earlier runs.
    void drain()
    {
        free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_conn))
            free(e);
    }

    // Waits for a window of pid (or of no stated pid) to be mapped; the
    // window, or 0 on timeout.
    xcb_window_t waitForMap(pid_t pid, double timeoutMs)
    {
        const double deadline = nowMs() + timeoutMs;
        for (;;) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_conn)) {
                const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(e);
                const bool ours =
                    mapped && !map->override_redirect && map->event == m_root && ownedBy(map->window, pid);
                const xcb_window_t window = map->window;
                free(e);
                if (ours)
                    return window;
            }
            const double left = deadline - nowMs();
            if (left <= 0 || xcb_connection_has_error(m_conn))
                return 0;
            pollfd p{xcb_get_file_descriptor(m_conn), POLLIN, 0};
            poll(&p, 1, int(left) + 1);
        }
    }

    // Asks window to close as a window manager does when its close button is clicked.
    void askToClose(xcb_window_t window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_protocolsAtom;
        message.data.data32[0] = m_deleteAtom;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_conn, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(m_conn);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : 0;
        free(reply);
        return found;
    }

    bool ownedBy(xcb_window_t window, pid_t pid)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        bool owned = true;
        if (reply && xcb_get_property_value_length(reply) == 4)
            owned = *static_cast<uint32_t *>(xcb_get_property_value(reply)) == uint32_t(pid);
        free(reply);
        return owned;
    }

    xcb_connection_t *m_conn = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
    xcb_atom_t m_protocolsAtom = 0;
    xcb_atom_t m_deleteAtom = 0;
    bool m_ok = false;
};

struct Command {
    const char *name;
    std::vector<std::string> argv;
    std::vector<double> ms, mib, endMs;
    int failures = 0;
};

// Waits for pid to exit after its close; its time, or -1 when it did not
// end within timeoutMs (it is then ended).
double timeToExit(pid_t pid, double start, double timeoutMs)
{
    while (nowMs() - start < timeoutMs) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return nowMs() - start;
        usleep(1000);
    }
    end(pid);
    return -1;
}

// What a close wrote into the working folder (the settings and list files)
// goes, so that every run starts as the first.
void forgetClosedState()
{
    const QDir work(QDir::currentPath());
    for (const QString &name : work.entryList(QDir::Files | QDir::Hidden))
        QFile::remove(work.filePath(name));
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double minimum(const std::vector<double> &v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

std::string load()
{
    char text[128] = {};
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(text, sizeof text, f))
            text[0] = 0;
        std::fclose(f);
    }
    text[std::strcspn(text, "\n")] = 0;
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--bare-window") == 0)
        return bareWindow(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QCoreApplication app(argc, argv);

    const ScratchHome home;
    // The same quiet desktop for every command: no accessibility bus, no settings daemon.
    qputenv("NO_AT_BRIDGE", "1");
    qputenv("GSETTINGS_BACKEND", "memory");
    qunsetenv("QT_QPA_PLATFORM");

    std::vector<RealFontConfig> configs{{QString(), 0}};
    const QString root = QDir::tempPath() + QStringLiteral("/glyphvane-bench-startup");
    for (int faces : {421, 2000}) {
        std::printf("Building the fontconfig cache for %d real faces...\n", faces);
        std::fflush(stdout);
        const RealFontConfig config = makeRealFontConfig(root, faces);
        if (config.faces == 0)
            std::printf("  not possible: run tools/bench-fonts.sh (real faces in %s)\n", qPrintable(realFontsDir()));
        else
            configs.push_back(config);
    }

    const OwnXServer server;
    if (server.display().empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", QByteArray::fromStdString(server.display()));
    MapWatch watch(server.display());
    if (!watch.ok()) {
        std::fprintf(stderr, "no connection to %s\n", server.display().c_str());
        return 1;
    }

    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    std::printf("load before: %s\n", load().c_str());
    std::printf("%-14s %-10s %10s %8s %9s %8s %11s %10s %8s\n", "faces", "command", "median_ms", "min_ms", "resident",
                "x_floor", "x_gucharmap", "end_ms", "end_max");
    for (const RealFontConfig &config : configs) {
        if (config.configFile.isEmpty())
            qunsetenv("FONTCONFIG_FILE");
        else
            qputenv("FONTCONFIG_FILE", QFile::encodeName(config.configFile));
        std::vector<Command> commands{{"floor", {self, "--bare-window"}, {}, {}, {}, 0},
                                      {"glyphvane", {GLYPHVANE_BINARY}, {}, {}, {}, 0},
                                      {"gucharmap", {"/usr/bin/gucharmap"}, {}, {}, {}, 0}};
        if (argc > 2)
            commands.push_back({"compared", {argv[2]}, {}, {}, {}, 0});
        for (int run = 0; run < runs; ++run) {
            for (Command &c : commands) {
                watch.drain();
                const double start = nowMs();
                const pid_t pid = spawn(c.argv);
                const xcb_window_t window = pid > 0 ? watch.waitForMap(pid, 60000) : 0;
                if (window != 0) {
                    c.ms.push_back(nowMs() - start);
                    c.mib.push_back(residentMiB(pid));
                    // Settled first, as a window is when the user closes it.
                    usleep(300000);
                    const double closed = nowMs();
                    watch.askToClose(window);
                    c.endMs.push_back(timeToExit(pid, closed, 10000));
                } else {
                    ++c.failures;
                    if (pid > 0)
                        end(pid);
                }
                forgetClosedState();
            }
        }
        const std::string faces = config.faces ? std::to_string(config.faces) + " real" : std::string("machine's");
        const double floor = median(commands[0].ms);
        const double peer = median(commands[2].ms);
        for (const Command &c : commands) {
            const double ms = median(c.ms);
            std::printf("%-14s %-10s %10.1f %8.1f %5.1f MiB %8.2f %11.2f %10.1f %8.1f", faces.c_str(), c.name, ms,
                        minimum(c.ms), median(c.mib), floor > 0 ? ms / floor : 0.0, peer > 0 ? ms / peer : 0.0,
                        median(c.endMs), c.endMs.empty() ? 0.0 : *std::max_element(c.endMs.begin(), c.endMs.end()));
            if (c.failures)
                std::printf("  (%d runs without a window)", c.failures);
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    std::printf("load after: %s   (%d runs of each command per row)\n", load().c_str(), runs);
    return 0;
}
