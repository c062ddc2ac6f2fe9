/*
 * Runs one editing session for an item: the constructor loads the dialog, connects its widgets and
 * fills them, exec_() blocks until the dialog closes, and the caller then reads result. OK builds
 * the record from the widgets' contents, while Cancel empties it. The icon has two sources:
 * icon_path names a file, and tmp_icon, when not null, holds a clipboard picture that takes
 * precedence and becomes a file only on OK. The signals of the language and program type widgets
 * switch the path and code fields on and off.
 */
#include "EntryEditorDlg.h"

#include "EditorIcons.h"
#include "IconFiles.h"
#include "ModalDialogs.h"
#include "Paths.h"
#include "UiFileLoader.h"
#include "tarviskutil.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <stdexcept>

namespace tvk {

EntryEditorDlg::EntryEditorDlg(EditorHost* tarvisk, const QStringList& languages, const QString& name,
                               const QString& description, const QString& icon_path, const QString& language,
                               const QString& program_type, const QString& program_path,
                               const QString& program_code, QWidget* parent)
    : tarvisk(tarvisk)
    , languages(languages)
{
    // Checked first, since loadUi and showIcon use the pointer without asking again.
    if (!tarvisk)
        throw std::invalid_argument("the item editor needs the window that opens it");
    result.reset();
    tmp_icon = QPixmap();
    this->icon_path = QString();
    loadUi(parent);
    // Connected before init, so that filling the widgets already runs
    // languageChanged and programTypeChanged.
    connectWidgets();
    init(name, description, icon_path, language, program_type, program_path, program_code);
}

EntryEditorDlg::~EntryEditorDlg()
{
    // A parent widget may have deleted the dialog already; the QPointer is null then, and deleting
    // null does nothing.
    delete ui.data();
}

void EntryEditorDlg::loadUi(QWidget* parent)
{
    UiFileLoader loader;
    const QString file = paths::join(tarvisk->resourceFolder(), QStringLiteral("EntryEditorDlg.ui"));
    QWidget* loaded = loader.loadFile(file, parent);
    // Null for a root widget of another class and for a null pointer alike; the delete below does
    // nothing in the second case.
    auto* dialog = qobject_cast<QDialog*>(loaded);
    if (!dialog) {
        delete loaded;
        throw std::runtime_error("EntryEditorDlg.ui does not describe a dialog");
    }
    try {
        m_widgets = EditorWidgets::find(dialog);
    } catch (...) {
        // The constructor fails: nobody else would release the dialog.
        delete dialog;
        throw;
    }
    ui = dialog;
}

void EntryEditorDlg::connectWidgets()
{
    connect(m_widgets.iconBtn, &QAbstractButton::clicked, this, [this] { selectIcon(); });
    connect(m_widgets.selectFileBtn, &QAbstractButton::clicked, this, [this] { selectFile(); });
    connect(m_widgets.language, &QComboBox::currentIndexChanged, this, &EntryEditorDlg::languageChanged);
    connect(m_widgets.okBtn, &QAbstractButton::clicked, this, [this] { okBtnClicked(); });
    connect(m_widgets.cancelBtn, &QAbstractButton::clicked, this, [this] { cancelBtnClicked(); });
    // programTypeChanged ignores the signal's argument and reads codeCheck, so it may run for both
    // buttons of one switch.
    connect(m_widgets.pathCheck, &QAbstractButton::toggled, this, &EntryEditorDlg::programTypeChanged);
    connect(m_widgets.codeCheck, &QAbstractButton::toggled, this, &EntryEditorDlg::programTypeChanged);
    connect(m_widgets.iconBtn, &QWidget::customContextMenuRequested, this, &EntryEditorDlg::iconContextMenu);
}

void EntryEditorDlg::init(const QString& name, const QString& description, const QString& icon_path,
                          const QString& language, const QString& program_type, const QString& program_path,
                          const QString& program_code)
{
    m_widgets.name->setText(name);
    m_widgets.description->setText(description);
    this->icon_path = icon_path;
    m_widgets.iconBtn->setIconSize(QSize(32, 32));
    showIcon(icon_path);
    // addItems and insertPlainText add to what is there, so init expects freshly loaded widgets.
    m_widgets.language->addItems(languages);
    // -1 (nothing selected) for a language this host does not offer.
    const int index = m_widgets.language->findText(language, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_widgets.language->setCurrentIndex(index);
    if (program_type == QLatin1String("code"))
        m_widgets.codeCheck->setChecked(true);
    else
        m_widgets.pathCheck->setChecked(true);
    m_widgets.path->setText(program_path);
    m_widgets.code->insertPlainText(program_code);
}

void EntryEditorDlg::exec_()
{
    // The return code is not passed on; the caller tells OK from Cancel by whether result holds a
    // record.
    ui->exec();
}

void EntryEditorDlg::showIcon(const QString& iconPath)
{
    const QString shown = editoricons::shownPath(iconPath, *tarvisk);
    m_widgets.iconBtn->setIcon(QIcon(editoricons::pictureOf(shown, *tarvisk)));
}

// ---- Program fields -------------------------------------------------------

void EntryEditorDlg::selectFile()
{
    const QString chosen =
        ModalDialogs::instance().getOpenFileName(ui, paths::directoryPart(m_widgets.path->text()));
    if (chosen.isEmpty())
        return;
    m_widgets.path->setText(paths::toNative(chosen));
}

void EntryEditorDlg::languageChanged(int)
{
    if (m_widgets.language->currentText() == QLatin1String("exe")) {
        // Checking pathCheck lets programTypeChanged switch the fields. Another language later
        // only makes the code choice available again; it does not restore it.
        m_widgets.pathCheck->setChecked(true);
        m_widgets.codeCheck->setEnabled(false);
    } else {
        m_widgets.codeCheck->setEnabled(true);
    }
}

void EntryEditorDlg::programTypeChanged(bool)
{
    const bool code = m_widgets.codeCheck->isChecked();
    m_widgets.path->setEnabled(!code);
    m_widgets.code->setEnabled(code);
}

// ---- OK and Cancel -------------------------------------------------------

QString EntryEditorDlg::programType() const
{
    return m_widgets.codeCheck->isChecked() ? QStringLiteral("code") : QStringLiteral("file");
}

QStringList EntryEditorDlg::validationMessages() const
{
    QStringList messages;
    // Only the name and the language are required; an empty path or code is accepted.
    if (m_widgets.name->text().isEmpty())
        messages.append(QStringLiteral("Name not specified."));
    // Empty after init found no match for the item's language and set index -1.
    if (m_widgets.language->currentText().isEmpty())
        messages.append(QStringLiteral("Language not selected."));
    return messages;
}

void EntryEditorDlg::saveClipboardIcon(const QString& presetFolder)
{
    const QString file = iconfiles::clipboardIconFileName(m_widgets.name->text(), QDateTime::currentDateTime());
    // Two items named alike within one second get the same name: the file is
    // created only where none is, so no other item's picture is written over.
    constexpr int candidates = 1000;
    for (int n = 1; n <= candidates; ++n) {
        // The member is set before the file exists, so after a failed write it holds the last name
        // tried.
        icon_path = paths::join(presetFolder, iconfiles::numberedFileName(file, n));
        QFile out(icon_path);
        // NewOnly makes the open fail on an existing file. The check below also asks for links,
        // because exists() follows them and reports false for a dangling one, whose name is taken
        // all the same.
        if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            tmp_icon.save(&out, "PNG");
            return;
        }
        // Anything but a taken name: the picture cannot be written. The path
        // stays; the item then shows the stock image.
        if (!QFileInfo(icon_path).exists() && !QFileInfo(icon_path).isSymLink())
            return;
    }
}

void EntryEditorDlg::okBtnClicked()
{
    const QString type = programType();
    const QStringList messages = validationMessages();
    if (!messages.isEmpty()) {
        ModalDialogs::instance().critical(ui, QStringLiteral("Error"), messages.join(QLatin1Char('\n')));
        return;
    }
    const QString presetFolder = tarvisk->getPresetPath();
    // Runs after validation, so a refused OK writes no file, and before the path is shortened,
    // because it sets icon_path.
    if (!tmp_icon.isNull())
        saveClipboardIcon(presetFolder);
    // For example, "C:\presets\a.png" in "C:\presets" is stored as ".\a.png".
    icon_path = iconfiles::relativeToPresetFolder(icon_path, presetFolder);
    // Filled by position: the icon path comes second here and the description third, unlike the
    // constructor's parameters.
    result = ItemRecord{m_widgets.name->text(),          icon_path,
                        m_widgets.description->text(),   m_widgets.language->currentText(),
                        type,                            m_widgets.path->text(),
                        m_widgets.code->toPlainText()};
    // Last, because it ends exec() and the caller reads result next.
    ui->done(1);
}

void EntryEditorDlg::cancelBtnClicked()
{
    result.reset();
    ui->done(0);
}

// ---- Icon selection ------------------------------------------------------

void EntryEditorDlg::selectIcon()
{
    // A relative icon path starts the dialog in its folder inside the preset
    // folder, not in the process's working folder.
    const QString start = paths::directoryPart(editoricons::resolve(icon_path, *tarvisk));
    const QString chosen = ModalDialogs::instance().getOpenFileName(ui, start);
    if (chosen.isEmpty())
        return;
    // Drop an earlier clipboard picture, or OK would save it and replace the path chosen here.
    tmp_icon = QPixmap();
    icon_path = paths::toNative(chosen);
    showIcon(icon_path);
}

void EntryEditorDlg::iconContextMenu(const QPoint& pos)
{
    if (tarviskutil::captureClipboardImage().isNull())
        return;
    QMenu menu(ui);
    // Owned by the dialog rather than the menu, so the menu's end does not release it.
    QPointer<QAction> action = new QAction(QStringLiteral("Use clipboard image as icon"), ui);
    connect(action, &QAction::triggered, this, [this] { setIconFromClipboard(); });
    menu.addAction(action);
    ModalDialogs::instance().execMenu(&menu, m_widgets.iconBtn->mapToGlobal(pos));
    // Built anew on every request; released once the menu has closed.
    delete action.data();
}

void EntryEditorDlg::setIconFromClipboard()
{
    const QPixmap picture = tarviskutil::captureClipboardImage();
    // The clipboard may have changed while the menu was open: keep the icon
    // chosen before.
    if (picture.isNull())
        return;
    // The longer side becomes 32 pixels: 64 x 16 turns into 32 x 8, and smaller pictures are
    // enlarged.
    tmp_icon = picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // icon_path keeps its old value until OK, when the item's final name is known for the file
    // name.
    m_widgets.iconBtn->setIcon(QIcon(tmp_icon));
}

} // namespace tvk
