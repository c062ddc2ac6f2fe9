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

    // How a question is answered: a button, or the way a person leaves the
    // box without one (Esc, or the close button of its title bar), which the
    // box the product shows turns into its escape button.
    struct Answer {
        enum class Way { Button, EscapeKey, CloseButton };
        // Implicit: a button is an answer.
        Answer(QMessageBox::StandardButton button)
            : button(button)
        {
        }
        static Answer escapeKey() { return Answer(Way::EscapeKey); }
        static Answer closeButton() { return Answer(Way::CloseButton); }

        Way way = Way::Button;
        QMessageBox::StandardButton button = QMessageBox::NoButton;

    private:
        explicit Answer(Way way)
            : way(way)
        {
        }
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
    QQueue<Answer> answers;
    QQueue<std::optional<QString>> texts;
    QQueue<QString> files;
    QQueue<QString> menuChoices; // the text of the entry to trigger, in the menu or a submenu
    // Runs when a question is asked, before it is answered (to look at state).
    std::function<void(const Shown&)> onShown;

    QList<Shown> shown;
    // Questions whose box Esc or its close button could not close (it has no
    // escape button): a person would have been stuck there.
    int unclosable = 0;
    QList<Shown> ofKind(const QString& kind) const;

private:
    QMessageBox::StandardButton leftWithoutButton(const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons, Answer::Way way);
};
