/*
 * Shows the result count in a label and announces changes to assistive technology. The constructor
 * installs an accessibility factory and gives the label the object name by which the factory picks
 * it out; after that, every text goes through showText(), which drops repeats.
 */
#include "search/ResultCount.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace tvk {

namespace {

const QString countName = QStringLiteral("resultCount");

// The label as assistive technology sees it: a status whose name is the
// text shown.
class StatusLabel : public QAccessibleWidget {
public:
    explicit StatusLabel(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* statusFactory(const QString& className, QObject* object)
{
    // Qt asks the factory about other objects too; null leaves those to their usual interfaces.
    if (className == QLatin1String("QLabel") && object && object->objectName() == countName)
        return new StatusLabel(static_cast<QLabel*>(object));
    return nullptr;
}

} // namespace

ResultCount::ResultCount(QLabel* label, QObject* parent)
    : QObject(parent)
    , m_label(label)
{
    // A static local, so the factory is installed once however many counts are made.
    static const bool installed = [] {
        QAccessible::installFactory(statusFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (m_label)
        m_label->setObjectName(countName);
}

QString ResultCount::describe(int count)
{
    if (count == 0)
        return QStringLiteral("No items");
    if (count == 1)
        return QStringLiteral("1 item");
    return QStringLiteral("%1 items").arg(count);
}

void ResultCount::show(int count)
{
    showText(describe(count));
}

void ResultCount::clear()
{
    showText(QString());
}

QString ResultCount::text() const
{
    return m_label ? m_label->text() : QString();
}

void ResultCount::showText(const QString& text)
{
    // The label may be gone before this object. An unchanged text, such as "5 items" twice, is not
    // announced again.
    if (!m_label || m_label->text() == text)
        return;
    m_label->setText(text);
    // Clearing empties the label silently: no event, no signal.
    if (text.isEmpty())
        return;
    // Only delivered while assistive technology is active.
    QAccessibleEvent changed(m_label.data(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    Q_EMIT announced(text);
}

} // namespace tvk
