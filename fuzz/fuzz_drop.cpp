// What a drop on the item list carries: URL lists and text, from any
// program. Each becomes items as the drop intake makes them, and those
// items save and read back unchanged.

#include "DroppableListView.h"
#include "FuzzSupport.h"
#include "Paths.h"
#include "items/FileKinds.h"
#include "presets/PresetFile.h"

#include <QMimeData>

#include <cstddef>
#include <cstdint>

using namespace fuzzsupport;
using tvk::ItemRecord;

namespace {

// Empty text, which a preset stores as "", where a null text is stored as null.
QString orEmpty(const QString& text)
{
    return text.isNull() ? QString::fromLatin1("") : text;
}

// The items that the drop intake makes of a drop.
QList<ItemRecord> itemsOf(const tvk::DroppedData& dropped)
{
    QList<ItemRecord> items;
    for (const tvk::DroppedEntry& entry : dropped) {
        ItemRecord item;
        item.description = orEmpty(QString());
        if (entry.first == QLatin1String("code")) {
            require(dropped.size() == 1, "dropped text is one item");
            item.name = orEmpty(QString());
            item.icon_path = orEmpty(QString());
            item.language = orEmpty(QString());
            item.program_type = QStringLiteral("code");
            item.program_path = orEmpty(QString());
            item.program_code = entry.second;
        } else {
            require(entry.first == QLatin1String("file"), "a drop gives files or code", entry.first);
            const QString& path = entry.second;
            item.name = orEmpty(tvk::paths::withoutExtension(tvk::paths::fileName(path)));
            item.icon_path = orEmpty(tvk::paths::withoutExtension(path) + QStringLiteral(".png"));
            item.language = orEmpty(tvk::filekinds::languageOfFile(path));
            item.program_type = QStringLiteral("file");
            item.program_path = orEmpty(path);
            item.program_code = orEmpty(QString());
        }
        items.append(item);
    }
    return items;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The same bytes as a URL list, as text, and as both.
    for (const bool urls : {true, false}) {
        for (const bool text : {true, false}) {
            if (!urls && !text)
                continue;
            QMimeData mime;
            if (urls)
                mime.setData(QStringLiteral("text/uri-list"), bytes);
            if (text)
                mime.setData(QStringLiteral("text/plain"), bytes);
            const QList<ItemRecord> items = itemsOf(tvk::DroppableListView::droppedData(&mime));
            const QByteArray saved = tvk::presetfile::serialize(items);
            QList<ItemRecord> back;
            try {
                back = tvk::presetfile::parse(saved, QStringLiteral("saved"));
            } catch (const tvk::PresetFileError& error) {
                broken("items from a drop save as a preset that reads back", QString::fromUtf8(error.what()));
            }
            require(back == items, "items from a drop read back unchanged", difference(items, back));
        }
    }
    return 0;
}
