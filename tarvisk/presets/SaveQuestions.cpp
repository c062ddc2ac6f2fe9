/*
 * Settles with the user whether a save may go ahead, and leaves the writing to the caller. ask()
 * holds one agreed version and compares the file's bytes with it in a loop. A No ends the loop at
 * once, while a Yes leads back to another comparison. Write therefore comes out only when the file
 * matched the agreed version at the last look.
 */
#include "presets/SaveQuestions.h"

#include "ModalDialogs.h"

namespace tvk {

namespace {

bool askYes(QWidget* parent, const QString& title, const QString& text)
{
    return ModalDialogs::instance().question(parent, title, text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace

QString SaveQuestions::changedTitle()
{
    return QStringLiteral("Preset Changed on Disk");
}

QString SaveQuestions::changedText(const QString& name)
{
    return QStringLiteral("Preset \"%1\" has changed on disk since this window last read it; someone else may "
                          "have saved it. Overwrite their version with this window's items?\n\n"
                          "No keeps their version and leaves this window's changes unsaved: Save Preset As "
                          "keeps them under another name.")
        .arg(name);
}

QString SaveQuestions::removedTitle()
{
    return QStringLiteral("Preset Removed on Disk");
}

QString SaveQuestions::removedText(const QString& name)
{
    return QStringLiteral("Preset \"%1\" has been removed from the preset folder since this window last read it; "
                          "someone else may have removed it. Create it again with this window's items?\n\n"
                          "No leaves it removed and this window's changes unsaved.")
        .arg(name);
}

SaveQuestions::Outcome SaveQuestions::ask(QWidget* parent, const Request& request)
{
    // With an unknown expected version the file as it is now becomes the agreed one, so the first
    // comparison normally leads to the plain "Overwrite?" question.
    PresetVersion agreed = request.expected.isKnown() ? request.expected : PresetVersion::onDisk(request.path);
    bool overwriteAsked = false;
    for (;;) {
        switch (agreed.compareBytes(request.path)) {
        case PresetVersion::Change::None:
            // With no file and askWithoutFile false, this returns Write without a question. With
            // askWithoutFile true, the first pass asks, and the second returns Write through
            // overwriteAsked.
            if (overwriteAsked || (agreed.isAbsent() && !request.askWithoutFile))
                return Outcome::Write;
            if (!askYes(parent, QStringLiteral("Overwrite?"),
                        QStringLiteral("Preset \"%1\" already exist. Overwrite?").arg(request.name)))
                return Outcome::Declined;
            // The break leaves only the switch, so the file is compared once more before Write.
            overwriteAsked = true;
            break;
        case PresetVersion::Change::Changed:
            // Read before asking: the user agrees to replace this version,
            // and only this one.
            agreed = PresetVersion::onDisk(request.path);
            if (!askYes(parent, changedTitle(), changedText(request.name)))
                return Outcome::KeptOthersVersion;
            overwriteAsked = true;
            break;
        case PresetVersion::Change::Removed:
            // Agreeing to a missing file means that the next pass finds no change as long as the
            // file stays away.
            agreed = PresetVersion::absent();
            if (!askYes(parent, removedTitle(), removedText(request.name)))
                return Outcome::KeptOthersVersion;
            overwriteAsked = true;
            break;
        }
    }
}

} // namespace tvk
