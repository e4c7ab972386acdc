// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for the desktop's document opener: records each URL that the
// program asks to open, for the schemes it is installed for.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class UrlRecorder : public QObject {
    Q_OBJECT

public:
    explicit UrlRecorder(QStringList schemes = {QStringLiteral("file"), QStringLiteral("http"),
                                                QStringLiteral("https")})
        : schemes_(std::move(schemes)) {
        for (const QString& scheme : schemes_) {
            QDesktopServices::setUrlHandler(scheme, this, "open");
        }
    }
    ~UrlRecorder() override {
        for (const QString& scheme : schemes_) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;

    [[nodiscard]] const QList<QUrl>& requests() const { return requests_; }

public slots:
    void open(const QUrl& url) { requests_.append(url); }

private:
    QStringList schemes_;
    QList<QUrl> requests_;
};
