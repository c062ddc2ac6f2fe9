/*
 * Generates repeatable test presets: item records, the .tvk files that hold them and pictures for
 * their icon paths. writePreset() runs the chain: records() draws the fields from one seeded Dice,
 * presetBytes() turns the list into JSON text, and the result goes into a file named by
 * presetPath(). For the Own kinds it also draws one picture per item, while the tool pictures come
 * from a separate call of writeIcons(). Picture files and icon paths are named in different
 * functions and have to agree.
 */
#include "PresetGenerator.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>

#include <array>
#include <cmath>
#include <random>
#include <stdexcept>

namespace presetgen {

namespace {

// pick() selects by position, so adding, removing or moving an entry in these lists changes the
// generated presets.
const QStringList verbs = {
    QStringLiteral("Export"), QStringLiteral("Import"), QStringLiteral("Publish"), QStringLiteral("Rebuild"),
    QStringLiteral("Clean"), QStringLiteral("Bake"), QStringLiteral("Render"), QStringLiteral("Sync"),
    QStringLiteral("Open"), QStringLiteral("Batch"), QStringLiteral("Convert"), QStringLiteral("Check"),
    QStringLiteral("Fix"), QStringLiteral("Snapshot"), QStringLiteral("Archive"), QStringLiteral("Launch"),
};
const QStringList objects = {
    QStringLiteral("Selected"), QStringLiteral("Scene"), QStringLiteral("Shot"), QStringLiteral("Asset"),
    QStringLiteral("Camera"), QStringLiteral("Rig"), QStringLiteral("Textures"), QStringLiteral("Caches"),
    QStringLiteral("Meshes"), QStringLiteral("Layers"), QStringLiteral("Playblast"), QStringLiteral("Lights"),
    QStringLiteral("Références"), QStringLiteral("Übersicht"), QStringLiteral("シーン"), QStringLiteral("Anim"),
};
const QStringList departments = {
    QStringLiteral("modeling"), QStringLiteral("rigging"), QStringLiteral("animation"), QStringLiteral("lighting"),
    QStringLiteral("fx"), QStringLiteral("comp"), QStringLiteral("layout"), QStringLiteral("pipeline"),
};
const QStringList words = {
    QStringLiteral("the"), QStringLiteral("current"), QStringLiteral("scene"), QStringLiteral("selected"),
    QStringLiteral("objects"), QStringLiteral("to"), QStringLiteral("shot"), QStringLiteral("folder"),
    QStringLiteral("and"), QStringLiteral("writes"), QStringLiteral("a"), QStringLiteral("report"),
    QStringLiteral("for"), QStringLiteral("review"), QStringLiteral("farm"), QStringLiteral("version"),
    QStringLiteral("publishes"), QStringLiteral("checks"), QStringLiteral("naming"), QStringLiteral("rules"),
    QStringLiteral("über"), QStringLiteral("caché"),
};

// The single source of chance for the records. Its state moves on with each throw, so an added,
// dropped or reordered throw changes what is drawn after it.
class Dice {
public:
    explicit Dice(unsigned seed)
        : m_engine(seed)
    {
    }
    // Uniform enough for data generation, and the same on every platform.
    int below(int bound) { return static_cast<int>(m_engine() % static_cast<unsigned>(bound)); }
    // The list must not be empty, as below(0) would divide by zero.
    const QString& pick(const QStringList& list) { return list.at(below(static_cast<int>(list.size()))); }

private:
    std::mt19937 m_engine;
};

QString sentence(Dice& dice, int minWords, int maxWords)
{
    QStringList parts;
    // Both ends are included: 4 and 10 give below(7), which is 0 to 6, so 4 to 10 words. minWords
    // must be at least 1, because the first letter is raised below.
    const int count = minWords + dice.below(maxWords - minWords + 1);
    for (int i = 0; i < count; ++i)
        parts << dice.pick(words);
    QString text = parts.join(QLatin1Char(' '));
    text[0] = text[0].toUpper();
    return text + QLatin1Char('.');
}

QString itemName(Dice& dice, int index)
{
    QString name = dice.pick(verbs) + QLatin1Char(' ') + dice.pick(objects);
    if (dice.below(2) == 0)
        name += QLatin1Char(' ') + dice.pick(objects);
    // The number runs from 0 to 96 and starts over, so item 97 gets 0 again and names can repeat.
    return name + QStringLiteral(" %1").arg(index % 97);
}

QString snakeCase(const QString& name)
{
    return name.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString pythonCode(Dice& dice, const QString& name)
{
    QString code = QStringLiteral("import os\nimport sys\n\n# %1\n").arg(sentence(dice, 4, 10));
    // Two to nine lines, so value_0, which the last line prints, is defined in every script.
    // arg(i) fills both "%1" places of a line at once.
    const int lines = 2 + dice.below(8);
    for (int i = 0; i < lines; ++i)
        code += QStringLiteral("value_%1 = os.path.join(\"%2\", \"%3_%1\")\n").arg(i).arg(dice.pick(departments),
                                                                                      snakeCase(name));
    return code + QStringLiteral("print(\"done\", value_0)\n");
}

QString batchCode(Dice& dice, const QString& name)
{
    return QStringLiteral("@echo off\r\nset DEPT=%1\r\ncall \\\\studio\\pipeline\\bin\\%2.bat %%*\r\npause")
        .arg(dice.pick(departments), snakeCase(name));
}

QString iconPath(Dice& dice)
{
    // Seven throws in ten name a picture of writeIcons(), where 3 gives ".\icons\tool_03.png";
    // kinds 8 and 9 give absolute Windows paths.
    const int kind = dice.below(10);
    if (kind < 7)
        return QStringLiteral(".\\icons\\tool_%1.png").arg(dice.below(iconCount), 2, 10, QLatin1Char('0'));
    if (kind == 7)
        return QString::fromLatin1("");
    if (kind == 8)
        return QStringLiteral("C:\\Studio\\icons\\missing_%1.png").arg(dice.below(10));
    return QStringLiteral("C:\\Program Files\\Studio\\app_%1.exe").arg(dice.below(10));
}

QString ownIconFolder(const QString& presetFolder, Icons icons)
{
    return iconFolder(presetFolder) + QLatin1Char('/') + QLatin1String(iconsName(icons));
}

QString ownIconName(int index)
{
    // Six digits with leading zeros, so index 42 is "item_000042.png". The picture writer and the
    // icon paths both take the name from here.
    return QStringLiteral("item_%1.png").arg(index, 6, 10, QLatin1Char('0'));
}

// The icon path of item `index`; the dice are thrown the same for every kind
// of icons, so that the other fields stay the same.
QString iconPath(Dice& dice, Icons icons, int index)
{
    const QString mixed = iconPath(dice);
    switch (icons) {
    case Icons::Mixed:
        return mixed;
    case Icons::Shared:
        // Items take turns: with n pictures, item n gets the first one again.
        return QStringLiteral(".\\icons\\tool_%1.png").arg(index % iconCount, 2, 10, QLatin1Char('0'));
    case Icons::Own32:
    case Icons::Own256:
        return QStringLiteral(".\\icons\\%1\\%2").arg(QLatin1String(iconsName(icons)), ownIconName(index));
    }
    return mixed;
}

// A picture of its own for item `index`: a shaded disc on a see-through
// ground with stripes, and a little grain, as a rendered icon or a screen
// capture has, so that its file is not trivially small.
QImage ownPicture(int index, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    // 37 shares no factor with 360, so a hue returns only after 360 items: item 1 has 37, item 10
    // has 10.
    const QColor base = QColor::fromHsv((index * 37) % 360, 150 + index % 80, 170 + index % 60);
    const double centre = (side - 1) / 2.0;
    const double radius = side * 0.45;
    // Side 32 gives stripes 4 wide, side 256 gives 32; the lower bound keeps the divisor below
    // from reaching zero on tiny sides.
    const int stripe = qMax(2, side / 8);
    // Seeded with the index alone, so an item's picture comes out the same in each run.
    std::mt19937 grain(static_cast<unsigned>(index));
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const double distance = std::hypot(x - centre, y - centre) / radius;
            if (distance > 1.0) {
                line[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            // Darkens from full brightness at the top to about 65 percent at the bottom; every
            // second diagonal stripe is dimmed by another 15 percent.
            const double shade = (1.0 - 0.35 * y / side) * (((x + y + index) / stripe) % 2 ? 1.0 : 0.85);
            const int noise = static_cast<int>(grain() % 7) - 3;
            auto channel = [&](int value) { return qBound(0, static_cast<int>(value * shade) + noise, 255); };
            // The outermost 4 percent of the radius is partly see-through, which softens the rim.
            const int alpha = distance > 0.96 ? 160 : 255;
            line[x] = qRgba(channel(base.red()), channel(base.green()), channel(base.blue()), alpha);
        }
    }
    return image;
}

void writeOwnIcons(const QString& presetFolder, int count, Icons icons)
{
    const QString folder = ownIconFolder(presetFolder, icons);
    QDir().mkpath(folder);
    const int side = iconSide(icons);
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QLatin1Char('/') + ownIconName(i);
        // Existing pictures are kept: they depend only on index and side, so a larger count adds
        // just the new ones.
        if (!QFile::exists(path) && !ownPicture(i, side).save(path))
            throw std::runtime_error("cannot write " + path.toStdString());
    }
}

tvk::ItemRecord item(Dice& dice, int index, Icons icons)
{
    tvk::ItemRecord r;
    r.name = itemName(dice, index);
    r.icon_path = iconPath(dice, icons, index);
    r.description = sentence(dice, 6, 14);
    // Of the 20 values, 0 to 5 make an exe item, 6 to 10 a bat item and 11 to 19 a python item.
    const int kind = dice.below(20);
    const QString dept = dice.pick(departments);
    const QString file = snakeCase(r.name);
    if (kind < 6) {
        r.language = QStringLiteral("exe");
        r.program_type = QStringLiteral("file");
        r.program_path = QStringLiteral("C:\\Program Files\\Studio\\%1\\%2.exe").arg(dept, file);
        r.program_code = QString::fromLatin1("");
    } else if (kind < 11) {
        r.language = QStringLiteral("bat");
        // Kinds 6, 8 and 10 carry their code; 7 and 9 name a file.
        const bool code = kind % 2 == 0;
        r.program_type = code ? QStringLiteral("code") : QStringLiteral("file");
        r.program_path = code ? QString::fromLatin1("") : QStringLiteral("\\\\studio\\pipeline\\%1\\%2.bat").arg(dept, file);
        r.program_code = code ? batchCode(dice, r.name) : QString::fromLatin1("");
    } else {
        r.language = QStringLiteral("python");
        // Kinds 17 to 19 carry their code; 11 to 16 name a file.
        const bool code = kind >= 17;
        r.program_type = code ? QStringLiteral("code") : QStringLiteral("file");
        r.program_path = code ? QString::fromLatin1("") : QStringLiteral("C:\\Studio\\pipeline\\tools\\%1\\%2.py").arg(dept, file);
        r.program_code = code ? pythonCode(dice, r.name) : QString::fromLatin1("");
    }
    // A few fields hold no value at all (JSON null).
    if (dice.below(50) == 0)
        r.description = QString();
    return r;
}

void appendText(QByteArray& out, const QString& text)
{
    // A null text and an empty one differ in the output: the word null against a pair of quotes.
    if (text.isNull()) {
        out += "null";
        return;
    }
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

} // namespace

QList<tvk::ItemRecord> records(int count, Icons icons)
{
    // The count is part of the seed but the kind of icons is not: presets of one size differ only
    // in their icon paths, while a preset of 100 items is not the start of one of 1000.
    Dice dice(20260101u + static_cast<unsigned>(count));
    QList<tvk::ItemRecord> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(item(dice, i, icons));
    return result;
}

int iconSide(Icons icons)
{
    return icons == Icons::Own256 ? 256 : 32;
}

const char* iconsName(Icons icons)
{
    // The names end up in folder names, icon paths and preset file names, so a changed one no
    // longer matches files written before.
    switch (icons) {
    case Icons::Mixed: return "mixed";
    case Icons::Shared: return "shared";
    case Icons::Own32: return "own32";
    case Icons::Own256: return "own256";
    }
    return "mixed";
}

QByteArray presetBytes(const QList<tvk::ItemRecord>& items)
{
    if (items.isEmpty())
        return "[]";
    QByteArray out = "[\n";
    for (qsizetype i = 0; i < items.size(); ++i) {
        const tvk::ItemRecord& r = items[i];
        const std::array<std::pair<const char*, const QString*>, 7> members{{
            {"description", &r.description},
            {"icon_path", &r.icon_path},
            {"language", &r.language},
            {"name", &r.name},
            {"program_code", &r.program_code},
            {"program_path", &r.program_path},
            {"program_type", &r.program_type},
        }};
        out += "    {\n";
        for (std::size_t m = 0; m < members.size(); ++m) {
            out += "        \"";
            out += members[m].first;
            out += "\": ";
            appendText(out, *members[m].second);
            out += m + 1 < members.size() ? ", \n" : "\n";
        }
        out += i + 1 < items.size() ? "    }, \n" : "    }\n";
    }
    out += ']';
    return out;
}

QString iconFolder(const QString& presetFolder)
{
    return presetFolder + QStringLiteral("/icons");
}

void writeIcons(const QString& presetFolder)
{
    QDir().mkpath(iconFolder(presetFolder));
    for (int i = 0; i < iconCount; ++i) {
        QImage image(32, 32, QImage::Format_ARGB32);
        // Multiplied before dividing, as i / iconCount is 0 in whole numbers; the hues spread
        // evenly and stay below 360.
        image.fill(QColor::fromHsv(i * 360 / iconCount, 160, 200));
        const QString path = QStringLiteral("%1/tool_%2.png").arg(iconFolder(presetFolder)).arg(i, 2, 10, QLatin1Char('0'));
        if (!image.save(path))
            throw std::runtime_error("cannot write " + path.toStdString());
    }
}

QString presetPath(const QString& presetFolder, int count, Icons icons)
{
    // 100 mixed items are "generated_100.tvk", the same count with own 32-pixel icons
    // "generated_100_own32.tvk".
    if (icons == Icons::Mixed)
        return QStringLiteral("%1/generated_%2.tvk").arg(presetFolder).arg(count);
    return QStringLiteral("%1/generated_%2_%3.tvk").arg(presetFolder).arg(count).arg(QLatin1String(iconsName(icons)));
}

QString writePreset(const QString& presetFolder, int count, Icons icons)
{
    QDir().mkpath(presetFolder);
    // The other kinds rely on writeIcons() for their tool pictures.
    if (icons == Icons::Own32 || icons == Icons::Own256)
        writeOwnIcons(presetFolder, count, icons);
    const QString path = presetPath(presetFolder, count, icons);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(presetBytes(records(count, icons)));
    // Leaving the function flushes and closes the file before the caller uses the path.
    return path;
}

} // namespace presetgen
