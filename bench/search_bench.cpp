// SPDX-License-Identifier: GPL-3.0-or-later
// Times the search provider beside the bare QtDBus echo service, on the
// session bus that bench/search.sh sets up (both activatable there):
//   cold: one call to a service that is not running, activation included;
//   warm: calls to the running service, one at a time.
// The two services take turns run by run; between runs the service is ended
// (SIGTERM) so that the next call starts it again.
//   tramelo_search_bench [RUNS] [WARM_CALLS]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QThread>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Service {
    const char* label;
    QString name;
    QString path;
    QString interface;
    QString method;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// One call; its time in microseconds, or a negative number when it failed.
double timedCall(const Service& service) {
    QDBusMessage call = QDBusMessage::createMethodCall(service.name, service.path,
                                                       service.interface, service.method);
    call << QStringList{QStringLiteral("1"), QStringLiteral("mile"), QStringLiteral("to"),
                        QStringLiteral("n"), QStringLiteral("mile")};
    const auto start = Clock::now();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    const auto end = Clock::now();
    if (reply.type() != QDBusMessage::ReplyMessage ||
        reply.arguments().value(0).toStringList().isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", service.label, qPrintable(reply.errorMessage()));
        return -1.0;
    }
    return std::chrono::duration<double, std::micro>(end - start).count();
}

// Ends the running service and waits until its name is free.
bool stop(const Service& service) {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    const QDBusReply<uint> pid = bus->servicePid(service.name);
    if (!pid.isValid()) {
        return true;
    }
    ::kill(static_cast<pid_t>(pid.value()), SIGTERM);
    for (int i = 0; i < 1000 && bus->isServiceRegistered(service.name).value(); ++i) {
        QThread::msleep(2);
    }
    // Let the process go entirely, so that it does not share the cores with
    // the next start.
    QThread::msleep(50);
    return !bus->isServiceRegistered(service.name).value();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const int warmCalls = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;

    const std::array services{
        Service{"tramelo-search", QStringLiteral("org.example.Tramelo.SearchProvider"),
                QStringLiteral("/org/example/Tramelo/SearchProvider"),
                QStringLiteral("org.gnome.Shell.SearchProvider2"),
                QStringLiteral("GetInitialResultSet")},
        Service{"bare echo", QStringLiteral("org.example.Tramelo.BareEcho"),
                QStringLiteral("/org/example/Tramelo/BareEcho"),
                QStringLiteral("org.example.Tramelo.BareEcho"), QStringLiteral("Echo")},
    };
    std::array<std::vector<double>, 2> cold;
    std::array<std::vector<double>, 2> warm;
    // One unmeasured round brings both programs and their libraries into the file cache.
    for (const Service& service : services) {
        if (!stop(service) || timedCall(service) < 0 || !stop(service)) {
            return 1;
        }
    }
    for (int run = 0; run < runs; ++run) {
        for (std::size_t s = 0; s < services.size(); ++s) {
            const double first = timedCall(services[s]);
            if (first < 0) {
                return 1;
            }
            cold[s].push_back(first);
            for (int i = 0; i < warmCalls; ++i) {
                const double t = timedCall(services[s]);
                if (t < 0) {
                    return 1;
                }
                warm[s].push_back(t);
            }
            if (!stop(services[s])) {
                std::fprintf(stderr, "%s did not end\n", services[s].label);
                return 1;
            }
        }
    }
    std::printf("%-16s %16s %16s\n", "", "cold, median ms", "warm, median µs");
    for (std::size_t s = 0; s < services.size(); ++s) {
        std::printf("%-16s %16.2f %16.0f\n", services[s].label, median(cold[s]) / 1000.0,
                    median(warm[s]));
    }
    std::printf("%-16s %16.2f %16.2f\n", "ratio", median(cold[0]) / median(cold[1]),
                median(warm[0]) / median(warm[1]));
    std::printf("(%d interleaved runs of each, %d warm calls a run)\n", runs, warmCalls);
    return 0;
}
