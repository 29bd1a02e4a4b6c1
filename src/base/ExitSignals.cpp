/*
 * Turns exit signals into ordinary function calls by way of a pipe: onSignal writes the signal
 * number, readSignal takes it out on an event loop or a watcher thread, and the stored reaction
 * runs there. Both routes open the pipe first, and without one they leave the signals' handling as
 * it was. The pipe and the reaction are shared by the whole process, so a later route replaces the
 * earlier reaction.
 */
#include "base/ExitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int Handled[] = {SIGINT, SIGTERM, SIGHUP};

int pipeFds[2] = {-1, -1};
std::function<void(int)> reaction;

void onSignal(int signal) {
    // write may change errno, and the interrupted code may be about to read its own value.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &number, 1);
    errno = saved;
}

// Creates the pipe once; later routes reuse it.
bool openPipe() {
    if (pipeFds[0] >= 0)
        return true;
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    // A burst of signals must never block the handler.
    ::fcntl(pipeFds[1], F_SETFL, ::fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK);
    return true;
}

int readSignal() {
    unsigned char number = 0;
    ssize_t n;
    do
        n = ::read(pipeFds[0], &number, 1);
    while (n < 0 && errno == EINTR);
    // Signal numbers start at 1, so 0 can stand for a closed or failed pipe.
    return n == 1 ? number : 0;
}

void install(std::function<void(int)> onExit) {
    // Set before the handlers, so the first signal already finds its reaction.
    reaction = std::move(onExit);
    for (int signal : Handled) {
        struct sigaction ours {};
        ours.sa_handler = onSignal;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_RESTART;
        ::sigaction(signal, &ours, nullptr);
    }
}

} // namespace

namespace ExitSignals {

void RouteToEventLoop(std::function<void(int)> onExit) {
    if (!openPipe())
        return;
    // The application owns the notifier: it serves that application's event loop and goes with it.
    auto *notifier =
        new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        if (const int signal = readSignal(); signal && reaction)
            reaction(signal);
    });
    install(std::move(onExit));
}

void RouteToThread(std::function<void(int)> onExit) {
    if (!openPipe())
        return;
    install(std::move(onExit));
    std::thread([] {
        for (;;) {
            const int signal = readSignal();
            if (signal == 0)
                return;
            if (reaction)
                reaction(signal);
        }
    }).detach();
}

} // namespace ExitSignals
