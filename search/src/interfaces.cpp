// SPDX-License-Identifier: GPL-3.0-or-later
#include "interfaces.h"

#include "query.h"

#include <QByteArray>
#include <QDebug>

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace tramelo::search {
namespace {

// Held by a call while it runs: the idle time starts again when the call
// begins and when it has been answered, so that a long call is never
// followed at once by the end of the process.
class Activity {
public:
    explicit Activity(Host& host) : host_(host) { host_.renew(); }
    ~Activity() { host_.renew(); }
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;
    Activity(Activity&&) = delete;
    Activity& operator=(Activity&&) = delete;

private:
    Host& host_;
};

constexpr auto kIconName = "tramelo";
constexpr auto kOpenActionId = "open";
constexpr auto kOpenActionText = "Otevřít v Tramelu";
// Relevance of a KRunner result: 1 for the first, a tenth less for each next.
double relevanceAt(qsizetype position) {
    return static_cast<double>(std::max<qsizetype>(10 - position, 1)) / 10.0;
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// A handler's body: whatever goes wrong (memory, a fault of the core) ends in
// the empty answer, since an exception must not leave a slot that Qt called.
template <typename Body, typename Result = std::invoke_result_t<Body>>
Result guarded(const char* method, Body body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        qWarning("tramelo-search: %s failed: %s", method, e.what());
    } catch (...) {
        qWarning("tramelo-search: %s failed", method);
    }
    return Result{};
}

std::vector<Answer> answersFor(const QString& query, DecimalSeparator separator) {
    const QByteArray utf8 = query.toUtf8();
    return answerQuery(view(utf8), separator);
}

QStringList resultIds(const QStringList& terms, DecimalSeparator separator) {
    QStringList ids;
    for (const Answer& answer : answersFor(terms.join(QLatin1Char(' ')), separator)) {
        ids.append(fromUtf8(answer.id));
    }
    return ids;
}

} // namespace

GnomeSearchProvider::GnomeSearchProvider(Host& host) : host_(host) {}

QStringList GnomeSearchProvider::GetInitialResultSet(const QStringList& terms) {
    const Activity activity(host_);
    return guarded("GetInitialResultSet", [&] { return resultIds(terms, host_.separator()); });
}

QStringList GnomeSearchProvider::GetSubsearchResultSet(const QStringList& /*previousResults*/,
                                                       const QStringList& terms) {
    const Activity activity(host_);
    return guarded("GetSubsearchResultSet", [&] { return resultIds(terms, host_.separator()); });
}

QList<QVariantMap> GnomeSearchProvider::GetResultMetas(const QStringList& identifiers) {
    const Activity activity(host_);
    return guarded("GetResultMetas", [&] {
        QList<QVariantMap> metas;
        for (const QString& id : identifiers) {
            const QByteArray utf8 = id.toUtf8();
            const std::optional<Answer> answer = answerForId(view(utf8), host_.separator());
            if (!answer) {
                continue;
            }
            metas.append(QVariantMap{
                {QStringLiteral("id"), id},
                {QStringLiteral("name"), fromUtf8(answer->name)},
                {QStringLiteral("description"), fromUtf8(answer->description)},
                // A plain string is a serialized themed icon: the icon's name.
                {QStringLiteral("icon"), QString::fromLatin1(kIconName)},
                {QStringLiteral("clipboardText"), fromUtf8(answer->value)},
            });
        }
        return metas;
    });
}

void GnomeSearchProvider::ActivateResult(const QString& /*identifier*/,
                                         const QStringList& /*terms*/, uint /*timestamp*/) {
    const Activity activity(host_);
}

void GnomeSearchProvider::LaunchSearch(const QStringList& /*terms*/, uint /*timestamp*/) {
    const Activity activity(host_);
    // The window takes no query: it opens as it always starts.
    guarded("LaunchSearch", [&] {
        host_.openWindow();
        return 0;
    });
}

KRunnerRunner::KRunnerRunner(Host& host) : host_(host) {}

RemoteActions KRunnerRunner::Actions() {
    const Activity activity(host_);
    return {RemoteAction{QString::fromLatin1(kOpenActionId), QString::fromUtf8(kOpenActionText),
                         QString::fromLatin1(kIconName)}};
}

RemoteMatches KRunnerRunner::Match(const QString& query) {
    const Activity activity(host_);
    return guarded("Match", [&] {
        RemoteMatches matches;
        for (const Answer& answer : answersFor(query, host_.separator())) {
            RemoteMatch match;
            match.id = fromUtf8(answer.id);
            match.text = fromUtf8(answer.name);
            match.iconName = QString::fromLatin1(kIconName);
            match.type = answer.targetNamed ? kExactMatch : kPossibleMatch;
            match.relevance = relevanceAt(matches.size());
            match.properties = {
                {QStringLiteral("subtext"), fromUtf8(answer.description)},
                {QStringLiteral("actions"), QStringList{QString::fromLatin1(kOpenActionId)}},
            };
            matches.append(std::move(match));
        }
        return matches;
    });
}

void KRunnerRunner::Run(const QString& matchId, const QString& actionId) {
    const Activity activity(host_);
    guarded("Run", [&] {
        if (actionId == QLatin1String(kOpenActionId)) {
            host_.openWindow();
        } else if (actionId.isEmpty()) {
            const QByteArray utf8 = matchId.toUtf8();
            if (const auto answer = answerForId(view(utf8), host_.separator())) {
                host_.copyToClipboard(fromUtf8(answer->value));
            }
        }
        return 0;
    });
}

void KRunnerRunner::Teardown() {
    // Nothing is kept between matches.
    const Activity activity(host_);
}

} // namespace tramelo::search
