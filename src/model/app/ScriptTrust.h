#pragma once

#include <QString>

// What the user answered about running a project's simulator scripts, kept
// per project and per script text in scriptTrust.ini of the settings
// folder (never in the project file, which travels with the scripts). A
// script's answer holds only for the text it was given for: a changed
// script is asked about again.
class TScriptTrust {
public:
    enum TAnswer { taUnknown, taRun, taLeaveOut };

    // The file beside config.ini.
    static QString FileName();
    // A project's name in the file: its file's absolute path; empty for a
    // project never saved, whose answers are not kept.
    static QString ProjectKey(const QString &projectFile);

    static TAnswer AnswerFor(const QString &projectKey, const QString &scriptText);
    // Remembers the answer for the text (`entry` names the script for a
    // reader of the file); false, said in the message window, when the
    // file cannot keep it.
    static bool Remember(const QString &projectKey, const QString &entry, const QString &scriptText, TAnswer answer);
    // Forgets every answer of every project.
    static bool ForgetAll();
};
