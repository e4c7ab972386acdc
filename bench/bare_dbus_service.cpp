// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline of the search provider's benchmark: a bare QtDBus service that
// owns a name and echoes a list of strings, started by D-Bus activation like
// the provider. Whatever the provider takes beyond this is its own.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>

class EchoObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.Tramelo.BareEcho")

public Q_SLOTS:
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static): an exported slot
    QStringList Echo(const QStringList& terms) { return terms; }
};

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    EchoObject echo;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/example/Tramelo/BareEcho"), &echo,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.example.Tramelo.BareEcho"))) {
        return 1;
    }
    return QCoreApplication::exec();
}

#include "bare_dbus_service.moc"
