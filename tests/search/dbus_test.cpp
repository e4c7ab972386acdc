// SPDX-License-Identifier: GPL-3.0-or-later
// The installed search provider over a private session bus, as GNOME Shell
// and KRunner call it. run_session.sh starts this test inside
// dbus-run-session with XDG_DATA_DIRS at an installed prefix, so the first
// call activates the real program through its installed .service file.
//
// Environment (set by run_session.sh):
//   TRAMELO_TEST_PREFIX     the installed prefix
//   TRAMELO_TEST_SEPARATOR  the decimal separator of the session's locale
//   TRAMELO_TEST_IDLE       set: run only the idle-exit test (it takes ~20 s)
//
// Every expected value comes from the installed tramelo-convert; the results'
// names and ids, and which units answer a query without a target unit, from
// the query reading itself, which owns them (query_test.cpp tests it without
// a bus): this test checks that the bus carries them.
#include "krunner_types.h"
#include "query.h"
#include "service.h"
#include "tramelo/numeric_environment.h"
#include "try_wait.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

using tramelo::search::RemoteAction;
using tramelo::search::RemoteActions;
using tramelo::search::RemoteMatch;
using tramelo::search::RemoteMatches;

namespace {

const QString kService = QStringLiteral("org.example.Tramelo.SearchProvider");
const QString kGnomePath = QStringLiteral("/org/example/Tramelo/SearchProvider");
const QString kGnomeInterface = QStringLiteral("org.gnome.Shell.SearchProvider2");
const QString kRunnerPath = QStringLiteral("/runner");
const QString kRunnerInterface = QStringLiteral("org.kde.krunner1");
// Long enough for a loaded machine and a sanitizer build (a megabyte query
// took 16 s there), short of a hang.
constexpr int kCallTimeoutMs = 60000;
constexpr int kOverlappingCalls = 60;

// A stand-in for Klipper: records what it is asked to copy and, when told to
// hold, answers only when released.
class FakeKlipper : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.klipper.klipper")

public:
    QStringList copied;
    bool hold = false;
    QList<QDBusMessage> held;

    void release() {
        for (const QDBusMessage& call : std::as_const(held)) {
            QDBusConnection::sessionBus().send(call.createReply());
        }
        held.clear();
    }

public Q_SLOTS: // NOLINT(readability-redundant-access-specifiers): for moc
    void setClipboardContents(const QString& text, const QDBusMessage& message) {
        copied.append(text);
        if (hold) {
            message.setDelayedReply(true);
            held.append(message);
        }
    }
};

// One conversion that a query names: the category's key and the two units.
struct Named {
    QString category;
    QString source;
    QString target; // "*": the units that the query reading offers
};

// What the provider must answer: the query reading's name, the value that
// tramelo-convert gives.
struct Expected {
    QString name;
    QString value;
    QString caption;
    bool targetNamed;
};

// The table: a query, with "#" for the session's decimal separator and "~"
// for the other one, and the conversions it names.
struct Row {
    const char* name;
    const char* query;
    QList<Named> named;
};

const QList<Row>& rows() {
    static const QList<Row> table{
        // Every category, with the separator.
        {"length", "1#5 mile to n mile", {{"length", "mile", "n mile"}}},
        {"area", "2#25 acre to m^2", {{"area", "acre", "m^2"}}},
        {"volume", "3#5 gal(UK) v gal(US)", {{"volume", "gal(UK)", "gal(US)"}}},
        {"volume_pints", "1 liq.pt(US) = pt(UK)", {{"volume", "liq.pt(US)", "pt(UK)"}}},
        {"volume_barrel", "0#5 barrel(US) -> dm^3", {{"volume", "barrel(US)", "dm^3"}}},
        {"mass", "12 oz do grain", {{"mass", "oz", "grain"}}},
        {"temperature", "-40 °F to °C", {{"temperature", "°F", "°C"}}},
        {"temperature_bare", "36#6 C na F", {{"temperature", "°C", "°F"}}},
        {"temperature_kelvin", "0 K → c", {{"temperature", "K", "°C"}}},
        {"speed", "100 km/h as m/s", {{"speed", "km/h", "m/s"}}},
        {"large_result", "1 mile > m", {{"length", "mile", "m"}}},
        {"tiny", "1 barn in m^2", {{"area", "barn", "m^2"}}},
        {"case", "1 MILE TO N MILE", {{"length", "mile", "n mile"}}},
        // The inch and "in".
        {"metres_in_inches", "1 m in in", {{"length", "m", "in"}}},
        {"inches_in_metres", "2 in in m", {{"length", "in", "m"}}},
        {"metres_inches", "1 m in", {{"length", "m", "in"}}},
        // Without a target unit.
        {"common_length", "1#5 m", {{"length", "m", "*"}}},
        {"common_nautical", "1 n mile", {{"length", "n mile", "*"}}},
        {"common_volume", "2 l", {{"volume", "l", "*"}}},
        {"common_temperature", "20 °C", {{"temperature", "°C", "*"}}},
        {"common_speed", "50 mph", {{"speed", "mph", "*"}}},
        // Overflow: a fault of the convert command gives no result.
        {"overflow_target", "1e300 m to A", {{"length", "m", "A"}}},
        {"overflow_source", "1e400 m to ft", {{"length", "m", "ft"}}},
        {"overflow_in_list", "1e307 m", {{"length", "m", "*"}}},
        // Nonsense.
        {"other_separator", "1~5 m to ft", {}},
        {"two_categories", "1 m to kg", {}},
        {"unknown_unit", "1 furlong to m", {}},
        {"words", "what is a mile", {}},
        {"number_alone", "42", {}},
        {"number_without_digit", "# m to ft", {}},
        {"number_without_digit_no_target", "-#e5 m", {}},
        {"empty", "", {}},
    };
    return table;
}

} // namespace

Q_DECLARE_METATYPE(QList<Named>)

class SearchDBusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void activationStartsTheInstalledProgram();
    void gnomeResults_data();
    void gnomeResults();
    void krunnerMatches_data();
    void krunnerMatches();
    void krunnerRegexLetsOnlyNumbersThrough_data();
    void krunnerRegexLetsOnlyNumbersThrough();
    void subsearchIsComputedFromTheTerms();
    void resultMetasSkipUnknownIds();
    void actions();
    void runCopiesThroughKlipper();
    void runIgnoresUnknownMatchesAndActions();
    void lifecycleCallsAnswer();
    void overlappingCallsAnsweredIndependently();
    void slowKlipperHoldsUpNothing();
    void hostileQueriesNeitherFailNorHang();
    void idleExit();

private: // NOLINT(readability-redundant-access-specifiers): the slots above are for moc
    void table();
    QList<Expected> expectedFor(const QString& query, const QList<Named>& named);
    // The target units of a conversion that a query names: the one named, or
    // for "*" those of the query reading's own answers, in their order.
    [[nodiscard]] QStringList targetsOf(const QString& query, const Named& named) const;
    void computeExpectedTexts();
    // The query reading's answers to a query, computed in this process.
    [[nodiscard]] std::vector<tramelo::search::Answer> answersTo(const QString& query) const;
    // The id of the query reading's first answer to a query.
    [[nodiscard]] QString idOf(const QString& query) const;
    // The text of tramelo-convert, blank trimmed, or nothing for a fault.
    std::optional<QString> convert(const QString& category, const QString& number,
                                   const QString& source, const QString& target);

    QString prefix_;
    QString separator_;
    tramelo::DecimalSeparator decimal_;
    QMap<QString, QString> captions_; // category key -> Czech caption
    QHash<QStringList, std::optional<QString>> converted_;
    FakeKlipper klipper_;
};

namespace {

QString fromSeparatorTemplate(QString text, const QString& separator) {
    // "#" in a table row stands for the session's separator, "~" for the other.
    const QString other =
        separator == QStringLiteral(",") ? QStringLiteral(".") : QStringLiteral(",");
    return text.replace(QLatin1Char('#'), separator).replace(QLatin1Char('~'), other);
}

QStringList termsOf(const QString& query) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return query.split(blanks, Qt::SkipEmptyParts);
}

uint providerPid() {
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(kService);
    return pid.isValid() ? pid.value() : 0;
}

// Which provider process is expected to answer. The checks that one process
// answered a run of calls catch a crash after an answer, which would pass
// unseen behind the next activation. They hold only for calls close enough
// together: the provider ends as designed after kIdleTimeout without a call,
// and a loaded machine or a sanitizer build can leave that long between two
// calls of this test. After a quiet spell of half that time on this side
// (the other half covers the messages' way there and back), the process that
// answers next is the one expected from then on.
class ProviderTrail {
public:
    // Whether the provider may have ended as designed since the last answer.
    [[nodiscard]] bool quiet() const {
        return !sinceAnswer_.isValid() ||
               sinceAnswer_.elapsed() > tramelo::search::kIdleTimeout.count() / 2;
    }
    // A call begun when quiet() said wasQuiet has been answered.
    void answered(bool wasQuiet) {
        if (wasQuiet || pid_ == 0) {
            pid_ = providerPid();
        }
        sinceAnswer_.start();
    }
    [[nodiscard]] uint expectedPid() const { return pid_; }

private:
    QElapsedTimer sinceAnswer_;
    uint pid_ = 0;
};

ProviderTrail& providerTrail() {
    static ProviderTrail trail;
    return trail;
}

QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    const bool quiet = providerTrail().quiet();
    QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, kCallTimeoutMs);
    providerTrail().answered(quiet);
    return reply;
}

QStringList initialResultSet(const QStringList& terms) {
    const QDBusMessage reply =
        call(kGnomePath, kGnomeInterface, QStringLiteral("GetInitialResultSet"), {terms});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning() << "GetInitialResultSet failed:" << reply.errorMessage();
        return {QStringLiteral("<error>")};
    }
    return reply.arguments().value(0).toStringList();
}

QList<QVariantMap> resultMetas(const QStringList& ids) {
    const QDBusMessage reply =
        call(kGnomePath, kGnomeInterface, QStringLiteral("GetResultMetas"), {ids});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning() << "GetResultMetas failed:" << reply.errorMessage();
        return {QVariantMap{{QStringLiteral("error"), reply.errorMessage()}}};
    }
    QList<QVariantMap> metas;
    const auto argument = reply.arguments().value(0).value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QVariantMap map;
        argument >> map;
        metas.append(map);
    }
    argument.endArray();
    return metas;
}

RemoteMatches match(const QString& query) {
    const QDBusMessage reply =
        call(kRunnerPath, kRunnerInterface, QStringLiteral("Match"), {query});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning() << "Match failed:" << reply.errorMessage();
        return {RemoteMatch{QStringLiteral("<error>"), reply.errorMessage(), {}, 0, 0, {}}};
    }
    RemoteMatches matches;
    reply.arguments().value(0).value<QDBusArgument>() >> matches;
    return matches;
}

bool providerRuns() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value();
}

} // namespace

// The test functions are slots that QtTest calls on the test object.
// NOLINTBEGIN(readability-convert-member-functions-to-static,readability-make-member-function-const)
void SearchDBusTest::initTestCase() {
    prefix_ = qEnvironmentVariable("TRAMELO_TEST_PREFIX");
    separator_ = qEnvironmentVariable("TRAMELO_TEST_SEPARATOR");
    QVERIFY2(!prefix_.isEmpty() && !separator_.isEmpty(), "run this test through run_session.sh");
    // The query reading computes in this process, in the programs' mode.
    tramelo::setUpNumericEnvironment();
    decimal_ = tramelo::DecimalSeparator::fromText(separator_.toStdString());
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY2(bus.isConnected(), "no session bus");
    tramelo::search::registerKRunnerTypes();
    qDBusRegisterMetaType<QList<QVariantMap>>();

    // Nothing runs yet; the bus knows how to start it.
    QVERIFY(!bus.interface()->isServiceRegistered(kService).value());
    const QDBusReply<QStringList> activatable =
        bus.interface()->call(QStringLiteral("ListActivatableNames"));
    QVERIFY(activatable.isValid());
    QVERIFY2(activatable.value().contains(kService), "the .service file is not installed");

    QProcess list;
    list.start(prefix_ + QStringLiteral("/bin/tramelo-convert"), {QStringLiteral("--list")});
    QVERIFY(list.waitForFinished());
    QCOMPARE(list.exitCode(), 0);
    for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split('\n')) {
        const QStringList fields = line.split('\t');
        if (fields.size() == 2) {
            captions_.insert(fields[0], fields[1]);
        }
    }
    QCOMPARE(captions_.size(), 6);
    computeExpectedTexts();
}

std::optional<QString> SearchDBusTest::convert(const QString& category, const QString& number,
                                               const QString& source, const QString& target) {
    const auto found = converted_.constFind(QStringList{category, number, source, target});
    if (found == converted_.constEnd()) {
        qWarning() << "not computed in initTestCase:" << category << number << source << target;
        return QStringLiteral("<not computed>");
    }
    return *found;
}

// Every text the tests expect, from one run of tramelo-convert --batch: the
// provider must not sit idle (and end) while the tests wait for the tool.
void SearchDBusTest::computeExpectedTexts() {
    QList<QStringList> requests;
    for (const Row& row : rows()) {
        const QString query = fromSeparatorTemplate(QString::fromUtf8(row.query), separator_);
        const QString number = termsOf(query).value(0);
        for (const Named& n : row.named) {
            for (const QString& target : targetsOf(query, n)) {
                requests.append({n.category, number, n.source, target});
            }
        }
    }
    requests.append({"volume", fromSeparatorTemplate("2#5", separator_), "gal(UK)", "l"});
    requests.append({"temperature", "20", "°C", "K"});
    requests.append({"length", "1", "mile", "n mile"});

    QByteArray input;
    for (const QStringList& r : std::as_const(requests)) {
        const QJsonObject line{{"category", r[0]},
                               {"input", r[1]},
                               {"from", r[2]},
                               {"to", r[3]},
                               {"separator", separator_}};
        input += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    }
    QProcess tool;
    tool.start(prefix_ + QStringLiteral("/bin/tramelo-convert"), {QStringLiteral("--batch")});
    tool.write(input);
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
    const QList<QByteArray> answers = tool.readAllStandardOutput().split('\n');
    QVERIFY(answers.size() > requests.size());
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const QJsonObject answer = QJsonDocument::fromJson(answers[i]).object();
        const QString outcome = answer.value("outcome").toString();
        QVERIFY2(outcome == "result" || outcome == "fault", answers[i].constData());
        converted_.insert(requests[i],
                          outcome == "result"
                              ? std::optional(answer.value("text").toString().trimmed())
                              : std::nullopt);
    }
}

std::vector<tramelo::search::Answer> SearchDBusTest::answersTo(const QString& query) const {
    return tramelo::search::answerQuery(query.toStdString(), decimal_);
}

QString SearchDBusTest::idOf(const QString& query) const {
    const std::vector<tramelo::search::Answer> answers = answersTo(query);
    return answers.empty() ? QStringLiteral("<no answer>") : QString::fromStdString(answers[0].id);
}

QStringList SearchDBusTest::targetsOf(const QString& query, const Named& named) const {
    if (named.target != QStringLiteral("*")) {
        return {named.target};
    }
    QStringList targets;
    for (const tramelo::search::Answer& answer : answersTo(query)) {
        // The id is "source key:target key:number".
        const QStringList fields = QString::fromStdString(answer.id).split(QLatin1Char(':'));
        const tramelo::search::UnitRef target =
            tramelo::search::unitForKey(fields.value(1).toStdString());
        targets.append(target ? QString::fromUtf8(target.unit->name.data(),
                                                  static_cast<qsizetype>(target.unit->name.size()))
                              : QStringLiteral("<no unit>"));
    }
    return targets;
}

// The results a query must give: for each conversion it names, the value of
// tramelo-convert, under the name that the query reading gives its answer; a
// conversion that faults there gives none.
QList<Expected> SearchDBusTest::expectedFor(const QString& query, const QList<Named>& named) {
    QList<Expected> expected;
    const QString number = termsOf(query).value(0);
    const std::vector<tramelo::search::Answer> answers = answersTo(query);
    for (const Named& n : named) {
        for (const QString& target : targetsOf(query, n)) {
            if (const auto value = convert(n.category, number, n.source, target)) {
                const std::size_t i = static_cast<std::size_t>(expected.size());
                expected.append({i < answers.size() ? QString::fromStdString(answers[i].name)
                                                    : QStringLiteral("<no answer>"),
                                 *value, captions_.value(n.category), n.target != "*"});
            }
        }
    }
    return expected;
}

void SearchDBusTest::activationStartsTheInstalledProgram() {
    QVERIFY(!providerRuns());
    QCOMPARE(initialResultSet(termsOf(QStringLiteral("1 mile to n mile"))).size(), 1);
    const uint pid = providerPid();
    QVERIFY(pid != 0);
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    QCOMPARE(
        program,
        QFileInfo(prefix_ + QStringLiteral("/libexec/tramelo/tramelo-search")).canonicalFilePath());
}

void SearchDBusTest::table() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<Named>>("named");
    for (const Row& row : rows()) {
        QTest::newRow(row.name) << fromSeparatorTemplate(QString::fromUtf8(row.query), separator_)
                                << row.named;
    }
}

void SearchDBusTest::gnomeResults_data() {
    table();
}

void SearchDBusTest::gnomeResults() {
    QFETCH(QString, query);
    QFETCH(QList<Named>, named);
    const QList<Expected> expected = expectedFor(query, named);

    const QStringList ids = initialResultSet(termsOf(query));
    QCOMPARE(ids.size(), expected.size());
    const QList<QVariantMap> metas = resultMetas(ids);
    QCOMPARE(metas.size(), expected.size());
    for (qsizetype i = 0; i < metas.size(); ++i) {
        const QVariantMap& meta = metas[i];
        QCOMPARE(meta.value(QStringLiteral("id")).toString(), ids[i]);
        QCOMPARE(meta.value(QStringLiteral("name")).toString(), expected[i].name);
        QCOMPARE(meta.value(QStringLiteral("clipboardText")).toString(), expected[i].value);
        QCOMPARE(meta.value(QStringLiteral("description")).toString(), expected[i].caption);
        QCOMPARE(meta.value(QStringLiteral("icon")).toString(), QStringLiteral("tramelo"));
    }
    QCOMPARE(providerPid(), providerTrail().expectedPid());
}

void SearchDBusTest::krunnerMatches_data() {
    table();
}

void SearchDBusTest::krunnerMatches() {
    QFETCH(QString, query);
    QFETCH(QList<Named>, named);
    const QList<Expected> expected = expectedFor(query, named);

    const RemoteMatches matches = match(query);
    QCOMPARE(matches.size(), expected.size());
    double relevance = 2.0;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const RemoteMatch& m = matches[i];
        QCOMPARE(m.text, expected[i].name);
        QCOMPARE(m.iconName, QStringLiteral("tramelo"));
        QCOMPARE(m.type, expected[i].targetNamed ? 100 : 30);
        QVERIFY(m.relevance > 0.0 && m.relevance <= 1.0 && m.relevance < relevance);
        relevance = m.relevance;
        QCOMPARE(m.properties.value(QStringLiteral("subtext")).toString(), expected[i].caption);
        QCOMPARE(m.properties.value(QStringLiteral("actions")).toStringList(),
                 QStringList{QStringLiteral("open")});
    }
    QCOMPARE(providerPid(), providerTrail().expectedPid());
}

void SearchDBusTest::krunnerRegexLetsOnlyNumbersThrough_data() {
    table();
}

// KRunner sends the runner only the queries that its match regex lets
// through: every query of the table with a result must pass.
void SearchDBusTest::krunnerRegexLetsOnlyNumbersThrough() {
    QFETCH(QString, query);
    QFETCH(QList<Named>, named);
    // Read as KRunner's own reader does: the value as it stands (an INI reader
    // such as QSettings would split it at the comma).
    QFile runner(prefix_ +
                 QStringLiteral("/share/krunner/dbusplugins/org.example.Tramelo.desktop"));
    QVERIFY(runner.open(QIODevice::ReadOnly | QIODevice::Text));
    QString pattern;
    const QString key = QStringLiteral("X-Plasma-Runner-Match-Regex=");
    for (const QString& line : QString::fromUtf8(runner.readAll()).split('\n')) {
        if (line.startsWith(key)) {
            pattern = line.mid(key.size());
        }
    }
    const QRegularExpression regex(pattern);
    QVERIFY2(regex.isValid() && !regex.pattern().isEmpty(), "no match regex");
    const bool results = !match(query).isEmpty();
    if (results) {
        QVERIFY2(regex.match(query).hasMatch(), qPrintable(query));
    }
    // Queries that do not start with a number never reach the runner.
    if (!query.isEmpty() && !query.front().isDigit() && query.front() != '-' &&
        query.front() != '+') {
        QVERIFY2(!regex.match(query).hasMatch(), qPrintable(query));
    }
}

// GNOME Shell passes the last results when the user types on; the answer is
// computed anew, so a longer query may give results that the last did not.
void SearchDBusTest::subsearchIsComputedFromTheTerms() {
    const QStringList first = initialResultSet(termsOf(QStringLiteral("1 m")));
    QCOMPARE(first.size(), 4);
    const QDBusMessage reply =
        call(kGnomePath, kGnomeInterface, QStringLiteral("GetSubsearchResultSet"),
             {first, termsOf(QStringLiteral("1 m to versta"))});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QStringList narrowed = reply.arguments().value(0).toStringList();
    QCOMPARE(narrowed, initialResultSet(termsOf(QStringLiteral("1 m to versta"))));
    QCOMPARE(narrowed.size(), 1);
    QVERIFY(!first.contains(narrowed[0])); // versta is not among the four common units
}

void SearchDBusTest::resultMetasSkipUnknownIds() {
    const QStringList ids = initialResultSet(termsOf(QStringLiteral("1 mile to n mile")));
    QCOMPARE(ids.size(), 1);
    const QList<QVariantMap> metas =
        resultMetas({QStringLiteral("nonsense"), ids[0], QStringLiteral("mile:n-mile:x"), QString(),
                     QStringLiteral("32:4:1")});
    QCOMPARE(metas.size(), 1);
    QCOMPARE(metas[0].value(QStringLiteral("id")).toString(), ids[0]);
    QCOMPARE(resultMetas({}).size(), 0);
    // An id of an earlier release that the desktop still holds: the same
    // result, under the id it asked with.
    const QList<QVariantMap> old = resultMetas({QStringLiteral("4:5:1")});
    QCOMPARE(old.size(), 1);
    QCOMPARE(old[0].value(QStringLiteral("id")).toString(), QStringLiteral("4:5:1"));
    QCOMPARE(old[0].value(QStringLiteral("name")), metas[0].value(QStringLiteral("name")));
    QCOMPARE(old[0].value(QStringLiteral("clipboardText")),
             metas[0].value(QStringLiteral("clipboardText")));
}

void SearchDBusTest::actions() {
    const QDBusMessage reply = call(kRunnerPath, kRunnerInterface, QStringLiteral("Actions"), {});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.signature(), QStringLiteral("a(sss)"));
    RemoteActions actions;
    reply.arguments().value(0).value<QDBusArgument>() >> actions;
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions[0].id, QStringLiteral("open"));
    QCOMPARE(actions[0].text, QStringLiteral("Otevřít v Tramelu"));
    QCOMPARE(actions[0].iconName, QStringLiteral("tramelo"));
}

// The default action hands the result to Klipper, with the text that GNOME
// Shell would copy.
void SearchDBusTest::runCopiesThroughKlipper() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(
        bus.registerObject(QStringLiteral("/klipper"), &klipper_, QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(QStringLiteral("org.kde.klipper")));
    klipper_.copied.clear();

    const QString query = fromSeparatorTemplate(QStringLiteral("2#5 gal(UK) to l"), separator_);
    const RemoteMatches matches = match(query);
    QCOMPARE(matches.size(), 1);
    const QList<QVariantMap> metas = resultMetas(initialResultSet(termsOf(query)));
    QCOMPARE(metas.size(), 1);
    const QString value = metas[0].value(QStringLiteral("clipboardText")).toString();
    QCOMPARE(value, *convert("volume", termsOf(query)[0], "gal(UK)", "l"));

    const QDBusMessage reply =
        call(kRunnerPath, kRunnerInterface, QStringLiteral("Run"), {matches[0].id, QString()});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    TRAMELO_TRY_COMPARE(klipper_.copied, QStringList{value}, 5000);

    // Also for a result of a query without a target unit.
    const RemoteMatches common = match(QStringLiteral("20 °C"));
    QCOMPARE(common.size(), 2);
    call(kRunnerPath, kRunnerInterface, QStringLiteral("Run"), {common[1].id, QString()});
    TRAMELO_TRY_COMPARE(klipper_.copied.size(), 2, 5000);
    QCOMPARE(klipper_.copied[1], *convert("temperature", "20", "°C", "K"));
}

void SearchDBusTest::runIgnoresUnknownMatchesAndActions() {
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.kde.klipper")));
    klipper_.copied.clear();
    const QString mile = idOf(QStringLiteral("1 mile to n mile"));
    // Nonsense, two categories, an overflow, an old id past the old catalogue.
    for (const QString& id :
         {QStringLiteral("nonsense"), QStringLiteral("m:m2:1"), QStringLiteral("m:A:1e300"),
          QStringLiteral("0:8:1"), QStringLiteral("32:4:1"), QString()}) {
        const QDBusMessage reply =
            call(kRunnerPath, kRunnerInterface, QStringLiteral("Run"), {id, QString()});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    }
    const QDBusMessage unknownAction = call(kRunnerPath, kRunnerInterface, QStringLiteral("Run"),
                                            {mile, QStringLiteral("delete")});
    QCOMPARE(unknownAction.type(), QDBusMessage::ReplyMessage);
    // A last copy, to know the ones before have been dealt with; then the same
    // result by the id of an earlier release.
    call(kRunnerPath, kRunnerInterface, QStringLiteral("Run"), {mile, QString()});
    TRAMELO_TRY_COMPARE(klipper_.copied.size(), 1, 5000);
    QCOMPARE(klipper_.copied[0], *convert("length", "1", "mile", "n mile"));
    call(kRunnerPath, kRunnerInterface, QStringLiteral("Run"),
         {QStringLiteral("4:5:1"), QString()});
    TRAMELO_TRY_COMPARE(klipper_.copied.size(), 2, 5000);
    QCOMPARE(klipper_.copied[1], klipper_.copied[0]);
    QCOMPARE(providerPid(), providerTrail().expectedPid());
}

void SearchDBusTest::lifecycleCallsAnswer() {
    QCOMPARE(call(kRunnerPath, kRunnerInterface, QStringLiteral("Teardown"), {}).type(),
             QDBusMessage::ReplyMessage);
    const QDBusMessage activate =
        call(kGnomePath, kGnomeInterface, QStringLiteral("ActivateResult"),
             {idOf(QStringLiteral("1 mile to n mile")), termsOf(QStringLiteral("1 mile to n mile")),
              QVariant::fromValue(uint(1234))});
    QCOMPARE(activate.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(providerPid(), providerTrail().expectedPid());
}

// Many calls at once, of both interfaces: each answer belongs to its own call.
void SearchDBusTest::overlappingCallsAnsweredIndependently() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QList<QDBusPendingCall> matches;
    QList<QDBusPendingCall> results;
    const bool quiet = providerTrail().quiet();
    for (int n = 1; n <= kOverlappingCalls; ++n) {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, kRunnerPath, kRunnerInterface,
                                                        QStringLiteral("Match"));
        m << QStringLiteral("%1 ft to in").arg(n);
        matches.append(bus.asyncCall(m, kCallTimeoutMs));
        QDBusMessage g = QDBusMessage::createMethodCall(kService, kGnomePath, kGnomeInterface,
                                                        QStringLiteral("GetInitialResultSet"));
        g << QStringList{QString::number(n), QStringLiteral("m")};
        results.append(bus.asyncCall(g, kCallTimeoutMs));
    }
    for (int n = 1; n <= kOverlappingCalls; ++n) {
        QDBusPendingReply<RemoteMatches> m = matches[n - 1];
        m.waitForFinished();
        QVERIFY2(m.isValid(), qPrintable(m.error().message()));
        QCOMPARE(m.value().size(), 1);
        const QString query = QStringLiteral("%1 ft to in").arg(n);
        QCOMPARE(m.value()[0].text, QString::fromStdString(answersTo(query).at(0).name));
        QDBusPendingReply<QStringList> g = results[n - 1];
        g.waitForFinished();
        QVERIFY2(g.isValid(), qPrintable(g.error().message()));
        QCOMPARE(g.value().size(), 4);
        for (const QString& id : g.value()) {
            QVERIFY2(id.endsWith(QStringLiteral(":%1").arg(n)), qPrintable(id));
        }
    }
    providerTrail().answered(quiet);
    QCOMPARE(providerPid(), providerTrail().expectedPid());
}

// While Klipper sits on a copy, the provider goes on answering.
void SearchDBusTest::slowKlipperHoldsUpNothing() {
    klipper_.copied.clear();
    klipper_.hold = true;
    QCOMPARE(call(kRunnerPath, kRunnerInterface, QStringLiteral("Run"),
                  {idOf(QStringLiteral("1 mile to n mile")), QString()})
                 .type(),
             QDBusMessage::ReplyMessage);
    TRAMELO_TRY_COMPARE(klipper_.held.size(), 1, 5000);
    // Klipper has not answered: the provider's next answers come all the same.
    QCOMPARE(match(QStringLiteral("1 mile to n mile")).size(), 1);
    QCOMPARE(initialResultSet(termsOf(QStringLiteral("1 m"))).size(), 4);
    QCOMPARE(klipper_.held.size(), 1);
    klipper_.hold = false;
    klipper_.release();
    QCOMPARE(klipper_.copied.size(), 1);
    QCOMPARE(providerPid(), providerTrail().expectedPid());
}

// Texts far from a query: each gets an answer (mostly empty) at once, and the
// process that answered the first call answers the last.
void SearchDBusTest::hostileQueriesNeitherFailNorHang() {
    const QStringList queries{
        QString(1 << 20, QLatin1Char('m')),
        QStringLiteral("1 m ").repeated(20000),
        QStringLiteral("1") + QString(5000, QLatin1Char('0')) + QStringLiteral(" m to ft"),
        QStringLiteral("1") + QString(4933, QLatin1Char('9')) + QStringLiteral(" m to ft"),
        QStringLiteral("1e4932 m to A"),
        QStringLiteral("1e-400 m to ft"),
        QStringLiteral("-0 K to K"),
        QStringLiteral("1e99999 m"),
        QStringLiteral("\x01\x02\x7f 1 m"),
        QStringLiteral("1 m to ft ") + QString(1 << 16, QLatin1Char(' ')),
        QStringLiteral("1 \u00a0 m to ft"),
        QStringLiteral("١ m to ft"),
        QStringLiteral("1 n\tmile to m"),
        QStringLiteral("→ → →"),
        QStringLiteral("1 ° to °"),
    };
    QElapsedTimer timer;
    timer.start();
    qint64 slowest = 0;
    QString slowestQuery;
    for (const QString& query : queries) {
        QElapsedTimer one;
        one.start();
        const QDBusMessage reply =
            call(kRunnerPath, kRunnerInterface, QStringLiteral("Match"), {query});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        const QDBusMessage gnome = call(kGnomePath, kGnomeInterface,
                                        QStringLiteral("GetInitialResultSet"), {termsOf(query)});
        QVERIFY2(gnome.type() == QDBusMessage::ReplyMessage, qPrintable(gnome.errorMessage()));
        if (one.elapsed() > slowest) {
            slowest = one.elapsed();
            slowestQuery = query.left(20);
        }
    }
    // Many terms, many ids.
    const QStringList manyTerms = QStringLiteral("1 m to ft ").repeated(5000).split(' ');
    QCOMPARE(call(kGnomePath, kGnomeInterface, QStringLiteral("GetInitialResultSet"), {manyTerms})
                 .type(),
             QDBusMessage::ReplyMessage);
    QStringList manyIds;
    for (int i = 0; i < 20000; ++i) {
        manyIds.append(QStringLiteral("%1:%2:%3").arg(i % 40).arg(i % 33).arg(i));
    }
    QCOMPARE(call(kGnomePath, kGnomeInterface, QStringLiteral("GetResultMetas"), {manyIds}).type(),
             QDBusMessage::ReplyMessage);
    qInfo("%lld hostile calls answered in %lld ms; the slowest query, \"%s...\", in %lld ms",
          static_cast<long long>(queries.size() * 2 + 2), static_cast<long long>(timer.elapsed()),
          qPrintable(slowestQuery), static_cast<long long>(slowest));
    QCOMPARE(providerPid(), providerTrail().expectedPid());
}

// The provider ends about ten seconds after its last call, and every call
// starts the ten seconds again.
void SearchDBusTest::idleExit() {
    if (qEnvironmentVariableIsEmpty("TRAMELO_TEST_IDLE")) {
        QSKIP("run on its own by the CTest entry search.dbus.idle");
    }
    // A fresh process: wait out one started by an earlier test.
    TRAMELO_TRY_VERIFY(!providerRuns(), 15000);
    QCOMPARE(match(QStringLiteral("1 m to ft")).size(), 1);
    const uint pid = providerPid();
    QVERIFY(pid != 0);
    QTest::qWait(6000);
    QVERIFY(providerRuns());
    QElapsedTimer sinceLastCall;
    QCOMPARE(initialResultSet(termsOf(QStringLiteral("1 m to ft"))).size(), 1);
    sinceLastCall.start();
    // Ten seconds after the first call it runs on, thanks to the second.
    QTest::qWait(6000);
    QVERIFY(providerRuns());
    QCOMPARE(providerPid(), pid);
    TRAMELO_TRY_VERIFY(!providerRuns(), 10000);
    const qint64 idleMs = sinceLastCall.elapsed();
    QVERIFY2(idleMs >= 9500 && idleMs <= 14000, qPrintable(QString::number(idleMs)));
    // The process itself ends, not only its name.
    TRAMELO_TRY_VERIFY(
        !QFileInfo::exists(QStringLiteral("/proc/%1/exe").arg(pid)) ||
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().isEmpty(),
        5000);
    // The next call starts a new one.
    QCOMPARE(match(QStringLiteral("1 m to ft")).size(), 1);
    QVERIFY(providerPid() != pid);
}

// NOLINTEND(readability-convert-member-functions-to-static,readability-make-member-function-const)

QTEST_GUILESS_MAIN(SearchDBusTest)
#include "dbus_test.moc"
