#pragma once

#include "presets/PresetVersion.h"
#include "tarvisk_export.h"

#include <QString>

class QWidget;

namespace tvk {

// The questions before a save replaces a preset file that others may share.
// The file should still hold `expected`, the version this window read or
// wrote (unknown for a file the window has not read: then it is taken as it
// is now). When it does, the usual "Overwrite?" question is asked; when
// someone else changed or removed it meanwhile, a question that says so is
// asked instead. The file is looked at again after every answer, right
// before the write, and a change made while a question was open is asked
// about too: the user only ever agrees to replace a version they were told
// of.
class TARVISK_EXPORT SaveQuestions {
public:
    enum class Outcome {
        Write,
        Declined,          // "Overwrite?" answered No
        KeptOthersVersion, // the other version, or its removal, kept
    };

    struct Request {
        QString path;
        QString name;
        PresetVersion expected;
        // "Overwrite?" also when there is no file: a save of the open
        // preset asks it every time, a save under a new name never.
        bool askWithoutFile = false;
    };

    static Outcome ask(QWidget* parent, const Request& request);

    static QString changedTitle();
    static QString changedText(const QString& name);
    static QString removedTitle();
    static QString removedText(const QString& name);
};

} // namespace tvk
