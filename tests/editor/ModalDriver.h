#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Runs `act` on the modal dialog that is about to run its own event loop, as
// soon as that loop has started; `act` must close the dialog.
inline void onModalDialog(std::function<void(QDialog*)> act, int attemptsLeft = 200)
{
    QTimer::singleShot(0, qApp, [act = std::move(act), attemptsLeft]() mutable {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            act(dialog);
            return;
        }
        if (attemptsLeft > 0)
            onModalDialog(std::move(act), attemptsLeft - 1);
        else
            qWarning("no modal dialog appeared");
    });
}

template <typename T>
T* childOf(QDialog* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

inline void clickButton(QDialog* dialog, const char* name)
{
    childOf<QAbstractButton>(dialog, name)->click();
}
