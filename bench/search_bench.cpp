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
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <span>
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
        std::cerr << service.label << ": " << reply.errorMessage().toStdString() << '\n';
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

// A service and the times measured on it.
struct Measured {
    Service service;
    std::vector<double> cold;
    std::vector<double> warm;
};

// A count from the command line, at least 1.
int countArgument(std::span<char*> arguments, std::size_t index, int fallback) {
    return index < arguments.size() ? std::max(1, std::atoi(arguments[index])) : fallback;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
    const int runs = countArgument(arguments, 1, 21);
    const int warmCalls = countArgument(arguments, 2, 200);

    std::array measured{
        Measured{{"tramelo-search", QStringLiteral("org.example.Tramelo.SearchProvider"),
                  QStringLiteral("/org/example/Tramelo/SearchProvider"),
                  QStringLiteral("org.gnome.Shell.SearchProvider2"),
                  QStringLiteral("GetInitialResultSet")},
                 {},
                 {}},
        Measured{{"bare echo", QStringLiteral("org.example.Tramelo.BareEcho"),
                  QStringLiteral("/org/example/Tramelo/BareEcho"),
                  QStringLiteral("org.example.Tramelo.BareEcho"), QStringLiteral("Echo")},
                 {},
                 {}},
    };
    // One unmeasured round brings both programs and their libraries into the file cache.
    for (const Measured& m : measured) {
        if (!stop(m.service) || timedCall(m.service) < 0 || !stop(m.service)) {
            return 1;
        }
    }
    for (int run = 0; run < runs; ++run) {
        for (Measured& m : measured) {
            const double first = timedCall(m.service);
            if (first < 0) {
                return 1;
            }
            m.cold.push_back(first);
            for (int i = 0; i < warmCalls; ++i) {
                const double t = timedCall(m.service);
                if (t < 0) {
                    return 1;
                }
                m.warm.push_back(t);
            }
            if (!stop(m.service)) {
                std::cerr << m.service.label << " did not end\n";
                return 1;
            }
        }
    }
    std::cout << std::fixed << std::left << std::setw(16) << "" << std::right << std::setw(17)
              << "cold, median ms" << std::setw(17) << "warm, median µs" << '\n';
    for (const Measured& m : measured) {
        std::cout << std::left << std::setw(16) << m.service.label << std::right
                  << std::setprecision(2) << std::setw(17) << median(m.cold) / 1000.0
                  << std::setprecision(0) << std::setw(17) << median(m.warm) << '\n';
    }
    const Measured& provider = measured.front();
    const Measured& bare = measured.back();
    std::cout << std::left << std::setw(16) << "ratio" << std::right << std::setprecision(2)
              << std::setw(17) << median(provider.cold) / median(bare.cold) << std::setw(17)
              << median(provider.warm) / median(bare.warm) << '\n';
    std::cout << '(' << runs << " interleaved runs of each, " << warmCalls
              << " warm calls a run)\n";
    return 0;
}
