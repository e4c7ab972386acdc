// SPDX-License-Identifier: GPL-3.0-or-later
#include "service.h"

#include "interfaces.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace tramelo::search {
namespace {

// Klipper, KDE's clipboard service.
constexpr auto kKlipperService = "org.kde.klipper";
constexpr auto kKlipperPath = "/klipper";
constexpr auto kKlipperInterface = "org.kde.klipper.klipper";
constexpr int kKlipperTimeoutMs = 5000;

// After giving up the bus name, calls already on their way still get answers.
constexpr std::chrono::milliseconds kLeaveGrace{500};

// The window, from this program's folder: where the install rules put it,
// else where the build tree has it. The paths come from the build, never
// from a search of PATH.
constexpr auto kInstalledWindow = TRAMELO_SEARCH_WINDOW_INSTALLED;
constexpr auto kBuiltWindow = TRAMELO_SEARCH_WINDOW_BUILT;
// The clipboard helper lies beside this program in both layouts.
constexpr auto kClipboardHelper = "tramelo-search-clipboard";

QString programBesideThis(const char* relativePath) {
    const QString path = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                                             .absoluteFilePath(QString::fromUtf8(relativePath)));
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable() ? path : QString();
}

void copyOnDisplay(const QString& text) {
    // A process without a window can own the clipboard only on an X display
    // (under Wayland through Xwayland, whose clipboard the compositor shares).
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        qWarning("tramelo-search: no Klipper and no X display: the result is not copied");
        return;
    }
    const QString helper = programBesideThis(kClipboardHelper);
    if (helper.isEmpty()) {
        qWarning("tramelo-search: %s is not installed beside this program", kClipboardHelper);
        return;
    }
    QProcess process;
    process.setProgram(helper);
    process.setArguments({text});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QDir::rootPath());
    if (!process.startDetached()) {
        qWarning("tramelo-search: cannot start %s", qPrintable(helper));
    }
}

} // namespace

Service::Service(QDBusConnection bus, DecimalSeparator separator, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), separator_(separator) {
    idle_.setSingleShot(true);
    idle_.setInterval(kIdleTimeout);
    connect(&idle_, &QTimer::timeout, this, &Service::leave);
    quit_.setSingleShot(true);
    quit_.setInterval(kLeaveGrace);
    connect(&quit_, &QTimer::timeout, this, &QCoreApplication::quit);
}

bool Service::start() {
    registerKRunnerTypes();
    // GetResultMetas answers aa{sv}.
    qDBusRegisterMetaType<QList<QVariantMap>>();
    // The objects first, so that the call that activated this process finds
    // them as soon as the name is ours.
    if (!bus_.registerObject(QString::fromLatin1(kGnomeObjectPath), &gnome_,
                             QDBusConnection::ExportAllSlots) ||
        !bus_.registerObject(QString::fromLatin1(kKRunnerObjectPath), &runner_,
                             QDBusConnection::ExportAllSlots)) {
        qCritical("tramelo-search: cannot export the search interfaces: %s",
                  qPrintable(bus_.lastError().message()));
        return false;
    }
    if (!bus_.registerService(QString::fromLatin1(kBusName))) {
        qCritical("tramelo-search: cannot own %s: %s", kBusName,
                  qPrintable(bus_.lastError().message()));
        return false;
    }
    idle_.start();
    return true;
}

void Service::renew() {
    if (!leaving_) {
        idle_.start();
    }
}

void Service::leave() {
    if (leaving_) {
        return;
    }
    leaving_ = true;
    // Without the name, the next call starts a new process instead of
    // reaching this one as it ends.
    bus_.unregisterService(QString::fromLatin1(kBusName));
    quit_.start();
}

void Service::openWindow() {
    QString window = programBesideThis(kInstalledWindow);
    if (window.isEmpty()) {
        window = programBesideThis(kBuiltWindow);
    }
    if (window.isEmpty()) {
        qWarning("tramelo-search: the Tramelo window is not installed beside %s",
                 qPrintable(QCoreApplication::applicationDirPath()));
        return;
    }
    if (!QProcess::startDetached(window, {}, QDir::homePath())) {
        qWarning("tramelo-search: cannot start %s", qPrintable(window));
    }
}

void Service::copyToClipboard(const QString& text) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kKlipperService), QString::fromLatin1(kKlipperPath),
        QString::fromLatin1(kKlipperInterface), QStringLiteral("setClipboardContents"));
    call << text;
    // Klipper runs with the desktop; this call must not start one.
    call.setAutoStartService(false);
    // Asynchronous, so that a slow Klipper holds up no other call.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kKlipperTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [text](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (!finished->isError()) {
                    return;
                }
                // Without auto-start, the bus answers a call to a name that
                // nobody owns with NameHasNoOwner (or ServiceUnknown).
                const QDBusError error = finished->error();
                if (error.type() == QDBusError::ServiceUnknown ||
                    error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
                    copyOnDisplay(text);
                } else {
                    qWarning("tramelo-search: Klipper did not take the result: %s",
                             qPrintable(error.message()));
                }
            });
}

} // namespace tramelo::search
