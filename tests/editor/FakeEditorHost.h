/*
 * Plays the window's part for the item editor, so that tests control the folders and pictures the
 * editor sees. Each FakeEditorHost answers from its own temporary directory, and openEditor
 * spreads an EditorFields over the dialog's constructor arguments. The editor gets the host's
 * address, so a test declares the host first and it is destroyed last.
 */
#pragma once

#include "EditorHost.h"
#include "EntryEditorDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPixmap>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The window's side of the item editor: a preset folder of its own and the
// package's resource folder.
class FakeEditorHost : public tvk::EditorHost {
public:
    FakeEditorHost()
        : m_presetFolder(QDir::toNativeSeparators(m_root.path() + QStringLiteral("/tarvisk/Standalone")))
    {
        QDir().mkpath(m_presetFolder);
    }

    QString getPresetPath() const override { return m_presetFolder; }
    QString getImgPath(const QString& name) const override
    {
        const QString path = resourceFolder() + QDir::separator() + name + QStringLiteral(".png");
        return QFileInfo::exists(path) ? path : QString();
    }
    QString resourceFolder() const override { return resources; }
    QPixmap programIcon(const QString& path) const override { return programIcons.value(path); }

    // A path in the temporary root, with native separators.
    QString rootPath(const QString& relative) const
    {
        return QDir::toNativeSeparators(m_root.filePath(relative));
    }

    // Public so that a test can point the editor at another folder; set it before openEditor.
    QString resources = QDir::toNativeSeparators(QStringLiteral(TARVISK_PACKAGE_DIR "/resource"));
    // What programIcon answers, by path.
    QHash<QString, QPixmap> programIcons;

private:
    // Must stay declared before m_presetFolder, whose initialiser reads its path. The directory is
    // removed with the host.
    QTemporaryDir m_root;
    QString m_presetFolder;
};

// Tests fill this by position, so reordering the members would silently swap strings.
struct EditorFields {
    QString name;
    QString description;
    QString icon_path;
    QString language;
    QString program_type;
    QString program_path;
    QString program_code;
};

inline const QStringList& standaloneLanguages()
{
    static const QStringList languages{QStringLiteral("bat"), QStringLiteral("exe"), QStringLiteral("python")};
    return languages;
}

inline std::unique_ptr<tvk::EntryEditorDlg> openEditor(FakeEditorHost& host, const EditorFields& f = {},
                                                        const QStringList& languages = standaloneLanguages())
{
    return std::make_unique<tvk::EntryEditorDlg>(&host, languages, f.name, f.description, f.icon_path, f.language,
                                                 f.program_type, f.program_path, f.program_code);
}
