#pragma once

#include <QString>

// The fixed password of every archive that the user did not protect with a
// password of their own (14 characters, the blank and ';' included).
QString DefaultArchivePassword();

// The password settings of the project an archive belongs to. The archive
// reads and updates them while it asks for passwords.
struct TArchiveSecurity {
    // The archive password in use.
    QString Password = DefaultArchivePassword();
    // The password with which the file was last opened or saved.
    QString LastUsedPassword = DefaultArchivePassword();
    // On when the project is protected by the user's own password.
    bool SecurityEnabled = false;
};
