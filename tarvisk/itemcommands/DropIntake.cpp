#include "itemcommands/DropIntake.h"

#include "ModalDialogs.h"
#include "Paths.h"
#include "PictureFile.h"
#include "context/PaletteContext.h"
#include "itemcommands/ItemCommands.h"
#include "items/FileKinds.h"
#include "items/ItemFactory.h"

#include <QFileInfo>
#include <QStandardItemModel>

namespace tvk {

DropIntake::DropIntake(PaletteContext& context, ItemCommands& itemCommands)
    : m_context(context)
    , m_itemCommands(itemCommands)
{
}

void DropIntake::itemDropped(const DroppedData& items)
{
    for (const DroppedEntry& entry : items) {
        if (entry.first == QLatin1String("file"))
            dropFile(entry.second);
        else if (entry.first == QLatin1String("code"))
            dropCode(entry.second);
        else
            ModalDialogs::instance().critical(m_context.dialogParent(), QStringLiteral("Error"),
                                              QStringLiteral("unknown type: %1, %2").arg(entry.first, entry.second));
    }
}

QString DropIntake::iconPathFor(const QString& path, const QString& language) const
{
    QString iconPath;
    if (language == QLatin1String("exe"))
        iconPath = path;
    // Nothing was dropped to look beside (a web link): no ".png" in the
    // working folder is taken for its picture.
    else if (!path.isEmpty())
        iconPath = paths::withoutExtension(path) + QStringLiteral(".png");
    // A FIFO or a device beside the file counts as missing; a folder keeps
    // its path, as any existing file.
    const bool found = language == QLatin1String("exe") ? QFileInfo::exists(iconPath) : picturefile::present(iconPath);
    if (iconPath.isEmpty() || !found)
        iconPath = m_context.getImgPath(QStringLiteral("unknown-document"));
    return iconPath;
}

namespace {

// Empty text, which a preset stores as "", where a null text is stored as null.
QString emptyText()
{
    return QString::fromLatin1("");
}

QString orEmpty(const QString& text)
{
    return text.isNull() ? emptyText() : text;
}

} // namespace

void DropIntake::dropFile(const QString& path)
{
    const QString name = orEmpty(paths::withoutExtension(paths::fileName(path)));
    // A file of no known kind has the empty language.
    const QString language = orEmpty(filekinds::languageOfFile(path));
    const QString iconPath = orEmpty(iconPathFor(path, language));
    const ItemRecord record{name, iconPath, emptyText(), language, QStringLiteral("file"), orEmpty(path), emptyText()};
    m_itemCommands.addItem(record);
}

void DropIntake::dropCode(const QString& code)
{
    m_itemCommands.actionNew(emptyText(), emptyText(), emptyText(), QStringLiteral("code"), emptyText(), code,
                             emptyText());
}

} // namespace tvk
