// SPDX-License-Identifier: GPL-3.0-or-later
// The platform the program starts Qt on, from the environment, the X
// server's socket and the version of the Qt that runs; and the command line
// that carries the choice to Qt.
#include "PlatformChoice.h"

#include <QStringList>
#include <QtTest/QTest>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// A GNOME session on Wayland with Xwayland on display :0, as GNOME's display
// manager starts it; rows change one thing or more.
std::map<std::string, std::string> gnomeOnWayland() {
    // Returned by value, so a row edits its own copy and nothing it changes reaches the next row.
    return {{"XDG_CURRENT_DESKTOP", "GNOME"},
            {"XDG_SESSION_TYPE", "wayland"},
            {"WAYLAND_DISPLAY", "wayland-0"},
            {"DISPLAY", ":0"}};
}

// The value expected wherever a platform is chosen. Qt splits it at the semicolon and tries the
// names in order, so wayland is the fallback when xcb can't start.
const char* const kXcb = "xcb;wayland";

} // namespace

// Qt Test runs each _data slot first, then calls the slot of the same name once per row. The
// environment, the sockets and the Qt version are all passed in as data, so the results don't
// depend on the machine's own session.
class PlatformChoiceTest : public QObject {
    Q_OBJECT

private slots:
    // Each row starts from gnomeOnWayland() and applies its changes. The column names and types
    // must match the QFETCH calls in rule(), and values are streamed in column order.
    void rule_data() {
        QTest::addColumn<QStringList>("changes"); // NAME=VALUE sets, NAME alone unsets
        QTest::addColumn<QStringList>("sockets");
        QTest::addColumn<QString>("qtVersion");
        // Empty means that no platform is chosen. A null QString such as qtDefault compares equal
        // to the empty string rule() converts from the result.
        QTest::addColumn<QString>("expected");
        const QStringList x0{QStringLiteral("/tmp/.X11-unix/X0")};
        const QString qt64 = QStringLiteral("6.4.2");
        const QString xcb = QString::fromLatin1(kXcb);
        const QString qtDefault;

        // The baseline: every condition holds, so a row below that expects qtDefault shows what
        // its own change switches off.
        QTest::newRow("GNOME on Wayland, Xwayland there") << QStringList{} << x0 << qt64 << xcb;
        // The desktops a GNOME session can be named by.
        QTest::newRow("Ubuntu's GNOME")
            << QStringList{"XDG_CURRENT_DESKTOP=ubuntu:GNOME"} << x0 << qt64 << xcb;
        // The variable is a colon-separated list, and here the second entry is the one that
        // matches.
        QTest::newRow("GNOME Classic")
            << QStringList{"XDG_CURRENT_DESKTOP=GNOME-Classic:GNOME"} << x0 << qt64 << xcb;
        QTest::newRow("any case") << QStringList{"XDG_CURRENT_DESKTOP=gnome"} << x0 << qt64 << xcb;
        // Entries are compared whole: GNOME-Flashback starts with the name but has no entry equal
        // to it.
        QTest::newRow("only a name that begins with GNOME")
            << QStringList{"XDG_CURRENT_DESKTOP=GNOME-Flashback"} << x0 << qt64 << qtDefault;
        QTest::newRow("KDE Plasma")
            << QStringList{"XDG_CURRENT_DESKTOP=KDE"} << x0 << qt64 << qtDefault;
        QTest::newRow("no desktop named")
            << QStringList{"XDG_CURRENT_DESKTOP"} << x0 << qt64 << qtDefault;
        // Unlike the row above, the variable is set here, so the lookup returns an empty string
        // instead of nullopt; both must give the same result.
        QTest::newRow("empty list")
            << QStringList{"XDG_CURRENT_DESKTOP="} << x0 << qt64 << qtDefault;
        // The user's choice wins; an empty value is none, as for Qt.
        QTest::newRow("QT_QPA_PLATFORM=wayland")
            << QStringList{"QT_QPA_PLATFORM=wayland"} << x0 << qt64 << qtDefault;
        // Empty although xcb is asked for: Qt reads the variable itself, and a -platform argument
        // would override it.
        QTest::newRow("QT_QPA_PLATFORM=xcb")
            << QStringList{"QT_QPA_PLATFORM=xcb"} << x0 << qt64 << qtDefault;
        QTest::newRow("QT_QPA_PLATFORM empty")
            << QStringList{"QT_QPA_PLATFORM="} << x0 << qt64 << xcb;
        // A Wayland session as Qt tells it: either variable.
        QTest::newRow("GNOME on X11 (Xorg)")
            << QStringList{"XDG_SESSION_TYPE=x11", "WAYLAND_DISPLAY"} << x0 << qt64 << qtDefault;
        QTest::newRow("Wayland by session type alone")
            << QStringList{"WAYLAND_DISPLAY"} << x0 << qt64 << xcb;
        QTest::newRow("Wayland by display alone")
            << QStringList{"XDG_SESSION_TYPE"} << x0 << qt64 << xcb;
        // The session type has to go too, since by itself it is enough to select xcb, as two rows
        // above.
        QTest::newRow("empty WAYLAND_DISPLAY, no session type")
            << QStringList{"WAYLAND_DISPLAY=", "XDG_SESSION_TYPE"} << x0 << qt64 << qtDefault;
        // Xwayland: a local display whose socket exists.
        QTest::newRow("no DISPLAY") << QStringList{"DISPLAY"} << x0 << qt64 << qtDefault;
        QTest::newRow("empty DISPLAY") << QStringList{"DISPLAY="} << x0 << qt64 << qtDefault;
        QTest::newRow("no socket") << QStringList{} << QStringList{} << qt64 << qtDefault;
        // The socket path follows from the display number: :1 needs X1, and X0 alone doesn't
        // satisfy it.
        QTest::newRow("another display's socket")
            << QStringList{"DISPLAY=:1"} << x0 << qt64 << qtDefault;
        // The screen number after the dot plays no part in the path: :1.0 leads to X1.
        QTest::newRow("display with a screen")
            << QStringList{"DISPLAY=:1.0"} << QStringList{"/tmp/.X11-unix/X1"} << qt64 << xcb;
        // The unix prefix still means a local display, and all digits count: 12 leads to X12, not
        // X1.
        QTest::newRow("unix:12") << QStringList{"DISPLAY=unix:12"}
                                 << QStringList{"/tmp/.X11-unix/X12"} << qt64 << xcb;
        // The matching X10 socket is supplied on purpose, so that the host name is what rules this
        // display out.
        QTest::newRow("forwarded through ssh")
            << QStringList{"DISPLAY=localhost:10.0"} << QStringList{"/tmp/.X11-unix/X10"} << qt64
            << qtDefault;
        QTest::newRow("not a display") << QStringList{"DISPLAY=:x"} << x0 << qt64 << qtDefault;
        // X0 exists, so the malformed screen part is what decides here.
        QTest::newRow("trailing dot") << QStringList{"DISPLAY=:0."} << x0 << qt64 << qtDefault;
        // The Qt that runs: 6.8 brings GNOME-like title bars.
        QTest::newRow("Qt 6.7.3") << QStringList{} << x0 << QStringLiteral("6.7.3") << xcb;
        // The boundary: 6.7.3 above still gets xcb, 6.8.0 no longer does.
        QTest::newRow("Qt 6.8.0") << QStringList{} << x0 << QStringLiteral("6.8.0") << qtDefault;
        // Parts compare as numbers; as text, 6.10.1 would sort before 6.8.
        QTest::newRow("Qt 6.10.1") << QStringList{} << x0 << QStringLiteral("6.10.1") << qtDefault;
        // The major number decides first, since the minor 0 is below 8; two parts are enough.
        QTest::newRow("Qt 7.0") << QStringList{} << x0 << QStringLiteral("7.0") << qtDefault;
        QTest::newRow("an unreadable version")
            << QStringList{} << x0 << QStringLiteral("six") << qtDefault;
    }

    void rule() {
        QFETCH(QStringList, changes);
        QFETCH(QStringList, sockets);
        QFETCH(QString, qtVersion);
        QFETCH(QString, expected);
        std::map<std::string, std::string> environment = gnomeOnWayland();
        for (const QString& change : changes) {
            // Splits at the first equals sign: DISPLAY=:1 gives index 7, the name DISPLAY and the
            // value :1. Without one, indexOf returns -1 and the variable is removed.
            const qsizetype equals = change.indexOf(QLatin1Char('='));
            if (equals < 0) {
                environment.erase(change.toStdString());
            } else {
                // Replaces a baseline value or adds a new name, such as QT_QPA_PLATFORM.
                environment[change.left(equals).toStdString()] =
                    change.mid(equals + 1).toStdString();
            }
        }
        std::set<std::string> existing;
        for (const QString& socket : sockets) {
            existing.insert(socket.toStdString());
        }
        const std::string chosen = tramelo::ui::chosenPlatform(
            [&](const char* name) -> std::optional<std::string> {
                const auto found = environment.find(name);
                // A variable set to nothing comes back as an optional holding an empty string,
                // distinct from nullopt for an unset one.
                return found != environment.end() ? std::optional(found->second) : std::nullopt;
            },
            [&](const std::string& path) { return existing.count(path) != 0; },
            qtVersion.toStdString());
        QCOMPARE(QString::fromStdString(chosen), expected);
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("expected");
        const QString xcb = QString::fromLatin1(kXcb);
        QTest::newRow("chosen") << QStringList{"tramelo"} << xcb
                                << QStringList{"tramelo", "-platform", xcb};
        // The option goes directly after the program name, ahead of the existing arguments.
        QTest::newRow("chosen, before the program's arguments")
            << QStringList{"tramelo", "-style", "fusion"} << xcb
            << QStringList{"tramelo", "-platform", xcb, "-style", "fusion"};
        // With an empty platform the arguments pass through unchanged.
        QTest::newRow("none chosen") << QStringList{"tramelo", "-style", "fusion"} << QString()
                                     << QStringList{"tramelo", "-style", "fusion"};
        // The user's -platform stays the only one.
        QTest::newRow("-platform given") << QStringList{"tramelo", "-platform", "wayland"} << xcb
                                         << QStringList{"tramelo", "-platform", "wayland"};
        QTest::newRow("--platform given") << QStringList{"tramelo", "--platform", "wayland"} << xcb
                                          << QStringList{"tramelo", "--platform", "wayland"};
    }

    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(QStringList, expected);
        std::vector<std::string> words;
        for (const QString& argument : arguments) {
            words.push_back(argument.toStdString());
        }
        // Filled in a second pass, once words has its final size: growing that vector could move
        // the strings and leave earlier pointers dangling.
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        // The terminator isn't counted in argc, which is why the size of words is passed: one word
        // gives argc 1 and two entries here.
        argv.push_back(nullptr);
        tramelo::ui::QtCommandLine commandLine(static_cast<int>(words.size()), argv.data(),
                                               platform.toStdString());
        QStringList actual;
        for (int i = 0; i < commandLine.argc(); ++i) {
            actual.append(QString::fromUtf8(commandLine.argv()[i]));
        }
        QCOMPARE(actual, expected);
        // As main() gets them: the array ends with a null pointer.
        QCOMPARE(commandLine.argv()[commandLine.argc()], nullptr);
    }
};

// Creates a QCoreApplication, which loads no platform plugin, so the tests run without a display.
QTEST_GUILESS_MAIN(PlatformChoiceTest)

#include "platform_choice_test.moc"
