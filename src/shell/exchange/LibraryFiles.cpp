/*
 * Builds the library folders' paths, the file choosers' filters and the dotted entry names of
 * library archives; it makes strings and asks whether folders exist, but creates no folder.
 */
#include "shell/exchange/LibraryFiles.h"

#include "model/settings/Folders.h"
#include "platform/Translate.h"

#include <QDir>

namespace {

QString UserLibUnder(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("lib/user"));
}

} // namespace

QString UserLibraryFolder()
{
    return UserLibUnder(Folders().SettingsFolder);
}

QString ProgramLibraryFolder()
{
    return UserLibUnder(Folders().ProgramFolder);
}

QString LibraryChooserFolder()
{
    const QString user = UserLibraryFolder();
    // The user's folder is also the answer when neither exists, so the result may name a folder
    // that is not there.
    if (QDir(user).exists() || !QDir(ProgramLibraryFolder()).exists())
        return user;
    return ProgramLibraryFolder();
}

QString FunctionLibraryFilter()
{
    return _("K7 Function/FB Library (*.kfl)|*.KFL");
}

QString DataTypeLibraryFilter()
{
    return _("K7 DataType Library (*.kdl)|*.KDL");
}

QString PouEntryPrefix(bool functionBlock, const QString &name)
{
    return (functionBlock ? QStringLiteral("pous.function_blocks.") : QStringLiteral("pous.functions.")) + name;
}

QString DataTypeEntryPrefix(const QString &name)
{
    return QStringLiteral("data_types.") + name;
}
