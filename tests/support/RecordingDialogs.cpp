#include "RecordingDialogs.h"

#include <QAction>
#include <QMenu>

RecordingDialogs::RecordingDialogs()
{
    tvk::ModalDialogs::install(this);
}

RecordingDialogs::~RecordingDialogs()
{
    tvk::ModalDialogs::install(nullptr);
}

QMessageBox::StandardButton RecordingDialogs::question(QWidget* parent, const QString& title, const QString& text,
                                                       QMessageBox::StandardButtons buttons)
{
    shown.append({QStringLiteral("question"), parent, title, text, buttons, {}});
    if (onShown)
        onShown(shown.last());
    return answers.isEmpty() ? QMessageBox::No : answers.dequeue();
}

void RecordingDialogs::critical(QWidget* parent, const QString& title, const QString& text)
{
    shown.append({QStringLiteral("critical"), parent, title, text, QMessageBox::Ok, {}});
    if (onShown)
        onShown(shown.last());
}

std::optional<QString> RecordingDialogs::getText(QWidget* parent, const QString& title, const QString& label)
{
    shown.append({QStringLiteral("getText"), parent, title, label, {}, {}});
    if (onShown)
        onShown(shown.last());
    return texts.isEmpty() ? std::nullopt : texts.dequeue();
}

QString RecordingDialogs::getOpenFileName(QWidget* parent, const QString& directory)
{
    shown.append({QStringLiteral("getOpenFileName"), parent, QString(), directory, {}, {}});
    if (onShown)
        onShown(shown.last());
    return files.isEmpty() ? QString() : files.dequeue();
}

QAction* RecordingDialogs::execMenu(QMenu* menu, const QPoint&)
{
    Shown entry{QStringLiteral("menu"), menu->parentWidget(), menu->title(), QString(), {}, {}};
    for (QAction* action : menu->actions())
        entry.menuEntries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    shown.append(entry);
    if (onShown)
        onShown(shown.last());
    if (menuChoices.isEmpty())
        return nullptr;
    const QString choice = menuChoices.dequeue();
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->text() == choice) {
            action->trigger();
            return action;
        }
    }
    return nullptr;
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
