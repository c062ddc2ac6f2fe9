#pragma once

#include "ModalDialogs.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

// Answers the product's modal dialogs from a script and records what each
// one would have shown. Installed for the lifetime of the object.
class RecordingDialogs : public tvk::ModalDialogs {
public:
    struct Shown {
        QString kind; // "question", "critical", "getText", "getOpenFileName", "menu"
        QPointer<QWidget> parent;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QStringList menuEntries; // for "menu": the action texts, "-" for separators
        QMap<QString, QStringList> submenuEntries; // for "menu": by the entry that opens each submenu
        QStringList menuShortcuts = {}; // for "menu": the key shown beside each entry, native text; "-" for separators
        QPoint globalPos = {}; // for "menu": where it opens on the screen
    };

    RecordingDialogs();
    ~RecordingDialogs() override;

    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons) override;
    void critical(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> getText(QWidget* parent, const QString& title, const QString& label) override;
    QString getOpenFileName(QWidget* parent, const QString& directory) override;
    QAction* execMenu(QMenu* menu, const QPoint& globalPos) override;

    // Scripted answers, used in order; questions default to No, text and
    // file dialogs to cancel, menus to dismissed.
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<std::optional<QString>> texts;
    QQueue<QString> files;
    QQueue<QString> menuChoices; // the text of the entry to trigger, in the menu or a submenu
    // Runs when a question is asked, before it is answered (to look at state).
    std::function<void(const Shown&)> onShown;

    QList<Shown> shown;
    QList<Shown> ofKind(const QString& kind) const;
};
