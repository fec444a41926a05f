#include "platform/shared/signals.h"

#include <csignal>
#include <cstdlib>

namespace shared {

namespace {

volatile std::sig_atomic_t g_signalled = 0;  // the signal's number

void OnSignal(int number)
{
    if (!g_signalled) g_signalled = number;
}

}  // namespace

void CatchCloseSignals()
{
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the pause's poll wakes at once.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The terminal that started it closed: as good as a close request,
    // unless started to outlive it (nohup ignores the signal).
    struct sigaction before {};
    sigaction(SIGHUP, nullptr, &before);
    if (before.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
}

bool CloseSignalled() { return g_signalled != 0; }

void DieOfCloseSignal()
{
    const int number = g_signalled ? (int)g_signalled : SIGTERM;
    std::signal(number, SIG_DFL);
    std::raise(number);
    std::_Exit(128 + number);
}

}  // namespace shared
