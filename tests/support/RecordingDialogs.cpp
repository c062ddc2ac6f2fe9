/*
 * Stands in for the modal dialogs: a call is recorded in shown, then onShown runs, and only then
 * is an answer, where one is due, taken from its queue. A hook can therefore still queue the
 * answer for the very dialog it is told about. No call waits for a person, and an empty queue
 * declines.
 */
#include "RecordingDialogs.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <memory>

RecordingDialogs::RecordingDialogs()
{
    tvk::ModalDialogs::install(this);
}

RecordingDialogs::~RecordingDialogs()
{
    // Leaves none installed instead of putting back an earlier instance, so only one should be
    // alive at a time.
    tvk::ModalDialogs::install(nullptr);
}

QMessageBox::StandardButton RecordingDialogs::question(QWidget* parent, const QString& title, const QString& text,
                                                       QMessageBox::StandardButtons buttons)
{
    shown.append({QStringLiteral("question"), parent, title, text, buttons, {}, {}});
    if (onShown)
        onShown(shown.last());
    // With Yes and then escapeKey() queued, the first question returns Yes at once, the second
    // goes through a real box, and a third gets No.
    const Answer answer = answers.isEmpty() ? Answer(QMessageBox::No) : answers.dequeue();
    if (answer.way == Answer::Way::Button)
        return answer.button;
    return leftWithoutButton(title, text, buttons, answer.way);
}

// The box the product would show, left the way a person leaves it.
QMessageBox::StandardButton RecordingDialogs::leftWithoutButton(const QString& title, const QString& text,
                                                                QMessageBox::StandardButtons buttons,
                                                                Answer::Way way)
{
    const std::unique_ptr<QMessageBox> box = tvk::ModalDialogs::questionBox(nullptr, title, text, buttons);
    // Shown (it picks its escape button then), but never on a screen, where
    // it would take the focus from the window under test.
    box->setAttribute(Qt::WA_DontShowOnScreen);
    box->show();
    if (way == Answer::Way::EscapeKey)
        QTest::keyClick(box.get(), Qt::Key_Escape);
    else
        box->close();
    // A box without an escape button ignores both ways of leaving and is still visible here; it is
    // counted and answered with NoButton, so the test goes on.
    if (box->isVisible() || !box->clickedButton()) {
        ++unclosable;
        return QMessageBox::NoButton;
    }
    return box->standardButton(box->clickedButton());
}

void RecordingDialogs::critical(QWidget* parent, const QString& title, const QString& text)
{
    shown.append({QStringLiteral("critical"), parent, title, text, QMessageBox::Ok, {}, {}});
    if (onShown)
        onShown(shown.last());
}

std::optional<QString> RecordingDialogs::getText(QWidget* parent, const QString& title, const QString& label)
{
    shown.append({QStringLiteral("getText"), parent, title, label, {}, {}, {}});
    if (onShown)
        onShown(shown.last());
    // A queued nullopt cancels too, which lets a script cancel one dialog and answer the next.
    return texts.isEmpty() ? std::nullopt : texts.dequeue();
}

QString RecordingDialogs::getOpenFileName(QWidget* parent, const QString& directory)
{
    shown.append({QStringLiteral("getOpenFileName"), parent, QString(), directory, {}, {}, {}});
    if (onShown)
        onShown(shown.last());
    return files.isEmpty() ? QString() : files.dequeue();
}

namespace {

QStringList entriesOf(const QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions())
        entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

// The entry with that text: in the menu itself first, then in its submenus.
QAction* findEntry(const QMenu* menu, const QString& text)
{
    // Two passes, so that an entry of this level wins over one with the same text in a submenu
    // that stands before it.
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->text() == text)
            return action;
    }
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            if (QAction* found = findEntry(action->menu(), text))
                return found;
        }
    }
    return nullptr;
}

} // namespace

QAction* RecordingDialogs::execMenu(QMenu* menu, const QPoint& globalPos)
{
    Shown entry{QStringLiteral("menu"), menu->parentWidget(), menu->title(), QString(), {}, entriesOf(menu), {}};
    entry.globalPos = globalPos;
    for (QAction* action : menu->actions()) {
        if (action->menu())
            entry.submenuEntries.insert(action->text(), entriesOf(action->menu()));
        // One for each action, separators too, so the same index in menuEntries is the same entry.
        entry.menuShortcuts.append(action->isSeparator() ? QStringLiteral("-")
                                                         : action->shortcut().toString(QKeySequence::NativeText));
    }
    shown.append(entry);
    if (onShown)
        onShown(shown.last());
    if (menuChoices.isEmpty())
        return nullptr;
    // The choice is used up even if no entry has that text, and null is then returned as for a
    // dismissed menu. A disabled entry is returned but not triggered; an enabled one is triggered
    // before this returns.
    QAction* chosen = findEntry(menu, menuChoices.dequeue());
    if (chosen && chosen->isEnabled())
        chosen->trigger();
    return chosen;
}

QList<RecordingDialogs::Shown> RecordingDialogs::ofKind(const QString& kind) const
{
    QList<Shown> result;
    for (const Shown& s : shown) {
        if (s.kind == kind)
            result.append(s);
    }
    return result;
}
