// SPDX-License-Identifier: GPL-3.0-or-later
// Following the desktop's light or dark style: the follower against a fake
// desktop portal on the test's own session bus (the test runs under
// dbus-run-session). The fake has a connection of its own, as a portal
// process would, and answers as told: a value of any type, an error, only
// the older Read, or nothing until the test lets it.
#include "Application.h"
#include "ColourSchemeFollower.h"
#include "ReadableColours.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleHints>
#include <QtTest/QTest>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using tramelo::ui::ColourScheme;
using tramelo::ui::ColourSchemeFollower;

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

QVariant wrapped(const QVariant& value) {
    return QVariant::fromValue(QDBusVariant(value));
}

// A desktop portal's Settings interface on a connection of its own.
class FakePortal final : public QDBusVirtualObject {
public:
    // What a read of the colour scheme answers: the value in the variant
    // that ReadOne returns, unless the portal is silent or answers an error.
    QVariant value = QVariant::fromValue(0U);
    QString error;          // an error's name, answered instead of a value
    bool silent = false;    // keeps the calls unanswered until answerLate()
    bool oldPortal = false; // has Read only; Read wraps the value once more
    QStringList calls;

    FakePortal() : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name())) {
        if (!connection_.registerVirtualObject(kPath, this) ||
            !connection_.registerService(kService)) {
            qFatal("the fake portal could not be registered");
        }
    }
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;
    FakePortal(FakePortal&&) = delete;
    FakePortal& operator=(FakePortal&&) = delete;
    ~FakePortal() override {
        connection_.unregisterService(kService);
        connection_.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(name());
    }

    void emitSetting(const QString& nameSpace, const QString& key, const QVariant& setting) {
        QDBusMessage signal =
            QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        signal << nameSpace << key << wrapped(setting);
        connection_.send(signal);
    }

    // A signal of the right name whose arguments are not (s, s, v).
    void emitMalformed() {
        QDBusMessage signal =
            QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        signal << kAppearance << kKey;
        connection_.send(signal);
    }

    // Answers the calls held back so far with the value.
    void answerLate() {
        for (const QDBusMessage& call : held_) {
            connection_.send(call.createReply(wrapped(value)));
        }
        held_.clear();
    }

    QString introspect(const QString& /*path*/) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != kInterface) {
            return false;
        }
        calls.append(message.member());
        const bool readOne = message.member() == u"ReadOne";
        const bool read = message.member() == u"Read";
        if ((!readOne && !read) || (readOne && oldPortal)) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("no")));
        } else if (!error.isEmpty()) {
            connection.send(message.createErrorReply(error, QStringLiteral("refused")));
        } else if (silent) {
            held_.push_back(message);
        } else {
            connection.send(message.createReply(wrapped(read ? wrapped(value) : value)));
        }
        return true;
    }

private:
    static QString name() { return QStringLiteral("fake-portal"); }

    QDBusConnection connection_;
    std::vector<QDBusMessage> held_;
};

// Counts the application palette's changes, as the application object is
// told of them. (Qt 6.11 tells its style hints too, Qt 6.4 and 6.8 don't.)
class PaletteChanges final : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
            ++count;
        }
        return false;
    }
};

QColor windowColour() {
    return QApplication::palette().color(QPalette::Window);
}

// The application palette has every colour of the given one.
bool applicationPaletteIs(const QPalette& expected) {
    const QPalette palette = QApplication::palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            if (palette.color(group, colourRole) != expected.color(group, colourRole)) {
                return false;
            }
        }
    }
    return true;
}

bool looksDark() {
    return applicationPaletteIs(tramelo::ui::darkPalette());
}

bool looksLight() {
    return applicationPaletteIs(QApplication::style()->standardPalette());
}

} // namespace

class ColourSchemeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ColourSchemeFollower> follower_;
    int signalsSeen_ = 0;

    ColourSchemeFollower& startFollower() {
        follower_ = std::make_unique<ColourSchemeFollower>(QDBusConnection::sessionBus());
        follower_->start();
        return *follower_;
    }

    // Waits until the signals sent so far have reached this process's
    // connection, which hands each to the follower as it hands it here,
    // and the changes they asked for have been applied.
    bool signalsArrived(int total) {
        if (!QTest::qWaitFor([&] { return signalsSeen_ == total; })) {
            return false;
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return true;
    }

public slots:
    void seen(const QString& /*nameSpace*/, const QString& /*key*/, const QDBusVariant& /*value*/) {
        ++signalsSeen_;
    }

private slots:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        qRegisterMetaType<QDBusVariant>();
        QVERIFY(QDBusConnection::sessionBus().connect(
            QString(), kPath, kInterface, QStringLiteral("SettingChanged"), QStringLiteral("ssv"),
            this, SLOT(seen(QString, QString, QDBusVariant))));
    }

    void cleanup() {
        follower_.reset();
        QApplication::setPalette(QApplication::style()->standardPalette());
        signalsSeen_ = 0;
    }

    // What the portal's first answer makes of the windows.
    void answerAtStart_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("oldPortal");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QStringList>("calls");
        const QStringList one{QStringLiteral("ReadOne")};
        const QStringList both{QStringLiteral("ReadOne"), QStringLiteral("Read")};
        const auto uint32 = [](unsigned value) {
            return QVariant::fromValue(value);
        };
        QTest::newRow("no preference") << uint32(0) << false << "" << false << one;
        QTest::newRow("prefer dark") << uint32(1) << false << "" << true << one;
        QTest::newRow("prefer light") << uint32(2) << false << "" << false << one;
        QTest::newRow("unknown value") << uint32(3) << false << "" << false << one;
        QTest::newRow("int32 1") << QVariant::fromValue(1) << false << "" << false << one;
        QTest::newRow("text") << QVariant(QStringLiteral("prefer-dark")) << false << "" << false
                              << one;
        QTest::newRow("boolean") << QVariant(true) << false << "" << false << one;
        QTest::newRow("wrapped once more") << wrapped(uint32(1)) << false << "" << false << one;
        QTest::newRow("old portal, dark") << uint32(1) << true << "" << true << both;
        QTest::newRow("old portal, no preference") << uint32(0) << true << "" << false << both;
        QTest::newRow("old portal, text")
            << QVariant(QStringLiteral("1")) << true << "" << false << both;
        // Not a missing method: Read is not tried.
        QTest::newRow("error") << uint32(1) << false << "org.freedesktop.portal.Error.NotFound"
                               << false << one;
    }

    void answerAtStart() {
        QFETCH(QVariant, value);
        QFETCH(bool, oldPortal);
        QFETCH(QString, error);
        QFETCH(bool, dark);
        QFETCH(QStringList, calls);
        FakePortal portal;
        portal.value = value;
        portal.oldPortal = oldPortal;
        portal.error = error;
        PaletteChanges changes;
        qApp->installEventFilter(&changes);
        const ColourSchemeFollower& follower = startFollower();
        qApp->removeEventFilter(&changes);
        // Applied before start() returns, before any window is shown.
        QCOMPARE(follower.applied(), dark ? ColourScheme::Dark : ColourScheme::NoPreference);
        QVERIFY(dark ? looksDark() : looksLight());
        QCOMPARE(changes.count, dark ? 1 : 0);
        QCOMPARE(portal.calls, calls);
        QVERIFY(follower.following());
    }

    // No portal on the bus: the bus says so at once, nothing changes.
    void noPortal() {
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
        follower_ = std::make_unique<ColourSchemeFollower>(QDBusConnection::sessionBus());
        QSignalSpy answered(follower_.get(), &ColourSchemeFollower::answered);
        follower_->start(std::chrono::minutes(1));
        QCOMPARE(answered.count(), 1);
        QVERIFY(looksLight());
    }

    // A portal that doesn't answer: start() gives up after its wait, with
    // the light palette; the answer that comes later is applied.
    void lateAnswer() {
        FakePortal portal;
        portal.silent = true;
        portal.value = QVariant::fromValue(1U);
        follower_ = std::make_unique<ColourSchemeFollower>(QDBusConnection::sessionBus());
        QSignalSpy answered(follower_.get(), &ColourSchemeFollower::answered);
        follower_->start(std::chrono::milliseconds(50));
        QCOMPARE(answered.count(), 0);
        QCOMPARE(portal.calls, QStringList{QStringLiteral("ReadOne")});
        QVERIFY(looksLight());
        portal.answerLate();
        QVERIFY(QTest::qWaitFor([] { return looksDark(); }));
        QCOMPARE(follower_->applied(), ColourScheme::Dark);
    }

    // The setting changed while running, both ways; a value that is no
    // preference, of any type, is the light palette.
    void followsChanges() {
        FakePortal portal;
        startFollower();
        QVERIFY(looksLight());
        const std::array<std::pair<QVariant, bool>, 6> steps{{
            {QVariant::fromValue(1U), true},
            {QVariant::fromValue(0U), false},
            {QVariant::fromValue(1U), true},
            {QVariant::fromValue(2U), false},
            {QVariant::fromValue(1U), true},
            {QVariant(QStringLiteral("prefer-dark")), false},
        }};
        int sent = 0;
        for (const auto& [value, dark] : steps) {
            portal.emitSetting(kAppearance, kKey, value);
            QVERIFY(signalsArrived(++sent));
            QVERIFY2(dark ? looksDark() : looksLight(), qPrintable(value.toString()));
        }
    }

    // Signals for other settings, or malformed, change nothing.
    void otherSettingsIgnored() {
        FakePortal portal;
        portal.value = QVariant::fromValue(1U);
        startFollower();
        QVERIFY(looksDark());
        portal.emitSetting(kAppearance, QStringLiteral("accent-color"), QVariant::fromValue(0U));
        portal.emitSetting(QStringLiteral("org.gnome.desktop.interface"), kKey,
                           QVariant::fromValue(0U));
        portal.emitMalformed();
        // The last: the same preference, which arrives after the others.
        portal.emitSetting(kAppearance, kKey, QVariant::fromValue(1U));
        QVERIFY(signalsArrived(3));
        QVERIFY(looksDark());
        QCOMPARE(follower_->applied(), ColourScheme::Dark);
    }

    // A flood of signals: one palette change for each change of preference.
    void floodRepaintsOncePerChange() {
        FakePortal portal;
        startFollower();
        PaletteChanges changes;
        qApp->installEventFilter(&changes);
        int sent = 0;
        for (const unsigned value : {1U, 0U}) {
            for (int i = 0; i < 200; ++i) {
                portal.emitSetting(kAppearance, kKey, QVariant::fromValue(value));
                ++sent;
            }
            QVERIFY(signalsArrived(sent));
            QCOMPARE(looksDark(), value == 1U);
        }
        qApp->removeEventFilter(&changes);
        QCOMPARE(changes.count, 2);
    }

    // A palette set by someone else wins, at start and while running.
    void paletteSetElsewhereWins() {
        QPalette own = QApplication::style()->standardPalette();
        own.setColor(QPalette::Window, QColor(0, 96, 0));
        {
            FakePortal portal;
            portal.value = QVariant::fromValue(1U);
            QApplication::setPalette(own);
            startFollower();
            QCOMPARE(windowColour(), QColor(0, 96, 0));
            QVERIFY(!follower_->following());
            QVERIFY(portal.calls.isEmpty());
        }
        cleanup();
        FakePortal portal;
        startFollower();
        QApplication::setPalette(own);
        portal.emitSetting(kAppearance, kKey, QVariant::fromValue(1U));
        QVERIFY(signalsArrived(1));
        QCOMPARE(windowColour(), QColor(0, 96, 0));
        QVERIFY(!follower_->following());
    }

    // Colours no one set are Qt's to change: it resolves them anew from the
    // platform theme and the style when the desktop's theme changes. Only a
    // role set, unset, or set to another colour is someone else's palette.
    void paletteSetOverOnlyWhereRolesWereSet_data() {
        QTest::addColumn<QPalette>("left");
        QTest::addColumn<QPalette>("current");
        QTest::addColumn<bool>("setOver");
        const QColor green(0, 96, 0);
        // Qt's own colours, no role set, as the application palette is when
        // nothing set one.
        QPalette own = QApplication::style()->standardPalette();
        own.setResolveMask(0);
        QPalette themeChanged = own;
        themeChanged.setColor(QPalette::Link, QColor(0x30, 0x8c, 0xc6));
        themeChanged.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
        themeChanged.setResolveMask(0);
        QPalette oneSet = own;
        oneSet.setColor(QPalette::Inactive, QPalette::Window, green);
        const QPalette dark = tramelo::ui::darkPalette();
        QPalette darkThemeChanged = dark;
        darkThemeChanged.setColor(QPalette::NoRole, green);
        darkThemeChanged.setResolveMask(dark.resolveMask());
        QPalette darkOneChanged = dark;
        darkOneChanged.setColor(QPalette::Disabled, QPalette::Text, green);
        QPalette darkOneUnset = dark;
        darkOneUnset.setResolveMask(dark.resolveMask() & (dark.resolveMask() - 1));
        QTest::newRow("Qt's own, unchanged") << own << own << false;
        QTest::newRow("Qt's own, changed by the theme") << own << themeChanged << false;
        QTest::newRow("Qt's own, a role set") << own << oneSet << true;
        QTest::newRow("dark, unchanged") << dark << dark << false;
        QTest::newRow("dark, an unset role changed") << dark << darkThemeChanged << false;
        QTest::newRow("dark, a set role of another colour") << dark << darkOneChanged << true;
        QTest::newRow("dark, a role unset") << dark << darkOneUnset << true;
        QTest::newRow("dark, replaced by Qt's own") << dark << own << true;
    }

    void paletteSetOverOnlyWhereRolesWereSet() {
        QFETCH(QPalette, left);
        QFETCH(QPalette, current);
        QFETCH(bool, setOver);
        QCOMPARE(tramelo::ui::paletteSetOver(current, left), setOver);
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Where Qt reports a scheme of its own, that is taken and followed, and
    // the portal is not asked.
    void qtsOwnSchemeFirst() {
        FakePortal portal;
        QStyleHints* hints = QGuiApplication::styleHints();
        hints->setColorScheme(Qt::ColorScheme::Dark);
        if (hints->colorScheme() != Qt::ColorScheme::Dark) {
            hints->unsetColorScheme();
            QSKIP("this platform takes no colour scheme from the program");
        }
        startFollower();
        QVERIFY(looksDark());
        hints->setColorScheme(Qt::ColorScheme::Light);
        QVERIFY(QTest::qWaitFor([] { return looksLight(); }));
        hints->unsetColorScheme();
        QVERIFY(portal.calls.isEmpty());
    }
#endif

    // Who decides the palette before the program does.
    void followsOnlyWhereNothingElseDecides_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("follows");
        const QStringList none;
        const QStringList program{QStringLiteral("tramelo")};
        QTest::newRow("nothing set") << none << program << true;
        QTest::newRow("GNOME") << QStringList{"XDG_CURRENT_DESKTOP=GNOME"} << program << true;
        QTest::newRow("ubuntu:GNOME")
            << QStringList{"XDG_CURRENT_DESKTOP=ubuntu:GNOME"} << program << true;
        QTest::newRow("empty platform theme")
            << QStringList{"QT_QPA_PLATFORMTHEME="} << program << true;
        QTest::newRow("qt6ct") << QStringList{"QT_QPA_PLATFORMTHEME=qt6ct"} << program << false;
        QTest::newRow("GNOME with gtk3 chosen")
            << QStringList{"XDG_CURRENT_DESKTOP=GNOME", "QT_QPA_PLATFORMTHEME=gtk3"} << program
            << false;
        QTest::newRow("KDE") << QStringList{"XDG_CURRENT_DESKTOP=KDE"} << program << false;
        QTest::newRow("kde, another case")
            << QStringList{"XDG_CURRENT_DESKTOP=kde"} << program << false;
        QTest::newRow("KDE in a list")
            << QStringList{"XDG_CURRENT_DESKTOP=X-Custom:KDE"} << program << false;
        QTest::newRow("KDEish is not KDE")
            << QStringList{"XDG_CURRENT_DESKTOP=KDEish"} << program << true;
        QTest::newRow("-platformtheme")
            << none << QStringList{"tramelo", "-platformtheme", "qt6ct"} << false;
        QTest::newRow("--platformtheme")
            << none << QStringList{"tramelo", "--platformtheme", "kde"} << false;
        QTest::newRow("program named -platformtheme")
            << none << QStringList{"-platformtheme"} << true;
        QTest::newRow("no command line") << none << QStringList{} << true;
    }

    void followsOnlyWhereNothingElseDecides() {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(bool, follows);
        std::map<std::string, std::string> variables;
        for (const QString& entry : environment) {
            const qsizetype equals = entry.indexOf(u'=');
            variables[entry.left(equals).toStdString()] = entry.mid(equals + 1).toStdString();
        }
        std::vector<std::string> words;
        for (const QString& argument : arguments) {
            words.push_back(argument.toStdString());
        }
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        const auto reader = [&variables](const char* name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            return found != variables.end() ? std::optional<std::string>(found->second)
                                            : std::nullopt;
        };
        QCOMPARE(tramelo::ui::followsDesktopColourScheme(reader, argv), follows);
    }

    // Every text role of the dark palette is readable on each ground it is
    // drawn on, in every colour group.
    void darkPaletteIsReadable_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("ground");
        struct Pair {
            const char* name;
            QPalette::ColorRole text;
            QPalette::ColorRole ground;
        };
        const std::array pairs{
            Pair{"WindowText on Window", QPalette::WindowText, QPalette::Window},
            Pair{"WindowText on Button", QPalette::WindowText, QPalette::Button},
            Pair{"Text on Base", QPalette::Text, QPalette::Base},
            Pair{"Text on AlternateBase", QPalette::Text, QPalette::AlternateBase},
            Pair{"Text on Window", QPalette::Text, QPalette::Window},
            Pair{"ButtonText on Button", QPalette::ButtonText, QPalette::Button},
            Pair{"BrightText on Window", QPalette::BrightText, QPalette::Window},
            Pair{"HighlightedText on Highlight", QPalette::HighlightedText, QPalette::Highlight},
            Pair{"ToolTipText on ToolTipBase", QPalette::ToolTipText, QPalette::ToolTipBase},
            Pair{"PlaceholderText on Base", QPalette::PlaceholderText, QPalette::Base},
            Pair{"Link on Base", QPalette::Link, QPalette::Base},
            Pair{"Link on Window", QPalette::Link, QPalette::Window},
            Pair{"LinkVisited on Base", QPalette::LinkVisited, QPalette::Base},
            Pair{"LinkVisited on Window", QPalette::LinkVisited, QPalette::Window},
        };
        const std::array<std::pair<const char*, QPalette::ColorGroup>, 3> groups{
            {{"active", QPalette::Active},
             {"inactive", QPalette::Inactive},
             {"disabled", QPalette::Disabled}}};
        for (const auto& [groupName, group] : groups) {
            for (const Pair& pair : pairs) {
                QTest::addRow("%s: %s", groupName, pair.name)
                    << static_cast<int>(group) << static_cast<int>(pair.text)
                    << static_cast<int>(pair.ground);
            }
        }
    }

    void darkPaletteIsReadable() {
        QFETCH(int, group);
        QFETCH(int, text);
        QFETCH(int, ground);
        const QPalette palette = tramelo::ui::darkPalette();
        const auto colourGroup = static_cast<QPalette::ColorGroup>(group);
        const QColor foreground =
            palette.color(colourGroup, static_cast<QPalette::ColorRole>(text));
        const QColor background =
            palette.color(colourGroup, static_cast<QPalette::ColorRole>(ground));
        const double ratio = tramelo::ui::contrastRatio(foreground, background);
        QVERIFY2(ratio >= tramelo::ui::kMinimumContrast,
                 qPrintable(QStringLiteral("%1 on %2: %3")
                                .arg(foreground.name(), background.name())
                                .arg(ratio, 0, 'f', 2)));
        // Dark indeed: the grounds are darker than the texts.
        QVERIFY(tramelo::ui::relativeLuminance(background) <
                tramelo::ui::relativeLuminance(foreground));
    }
};

int main(int argc, char* argv[]) {
    tramelo::ui::Application application(argc, argv);
    ColourSchemeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "colour_scheme_test.moc"
