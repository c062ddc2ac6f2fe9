#pragma once

#include "tarvisk_export.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;

namespace tvk {

// The number of items the filter shows, beside the filter field, and told
// to assistive technology whenever it changes: the label is a status object
// (as a search box's live status is to a screen reader) whose name is the
// count, and each change sends a name change.
class TARVISK_EXPORT ResultCount : public QObject {
    Q_OBJECT
public:
    explicit ResultCount(QLabel* label, QObject* parent = nullptr);

    // "3 items"; nothing while the filter shows everything as it is.
    void show(int count);
    void showText(const QString& text);
    void clear();
    QString text() const;

    static QString describe(int count);

Q_SIGNALS:
    // A new count was shown and told to assistive technology.
    void announced(const QString& text);

private:
    QPointer<QLabel> m_label;
};

} // namespace tvk
