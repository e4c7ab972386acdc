// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessKeys.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QSet>

namespace tramelo::ui {
namespace {

// The key a character gives when it can be an access key: its upper-case form
// when that is 0-9 or A-Z, otherwise nothing.
char16_t accessKeyOf(QChar character) {
    const char16_t upper = character.toUpper().unicode();
    if ((upper >= u'0' && upper <= u'9') || (upper >= u'A' && upper <= u'Z')) {
        return upper;
    }
    return 0;
}

// Gives the level's actions their access keys; separators and actions without
// a caption are skipped.
void assignLevel(const QList<QAction*>& actions) {
    QList<QAction*> items;
    QStringList captions;
    for (QAction* action : actions) {
        if (action->isSeparator() || action->text().isEmpty()) {
            continue;
        }
        items.append(action);
        captions.append(action->text());
    }
    const QStringList marked = withAccessKeys(captions);
    for (qsizetype i = 0; i < items.size(); ++i) {
        items[i]->setText(marked[i]);
    }
}

} // namespace

QStringList withAccessKeys(const QStringList& captions) {
    QSet<char16_t> taken;
    QStringList result;
    result.reserve(captions.size());
    for (const QString& caption : captions) {
        qsizetype chosen = -1;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const char16_t key = accessKeyOf(caption[i]);
            if (key != 0 && !taken.contains(key)) {
                taken.insert(key);
                chosen = i;
                break;
            }
        }
        QString marked;
        marked.reserve(caption.size() + 2);
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (i == chosen) {
                marked.append(u'&');
            }
            marked.append(caption[i]);
            if (caption[i] == u'&') {
                marked.append(u'&'); // a literal ampersand is written twice
            }
        }
        result.append(marked);
    }
    return result;
}

void assignAccessKeys(QWidget& menu) {
    const QList<QAction*> actions = menu.actions();
    assignLevel(actions);
    for (QAction* action : actions) {
        if (QMenu* subMenu = action->menu()) {
            assignAccessKeys(*subMenu);
        }
    }
}

} // namespace tramelo::ui
