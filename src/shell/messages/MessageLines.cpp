/*
 * Backs a list view with a vector of text lines, each of which may point to a log entry that
 * decides its colour. A line is appended first, and the row returned is then given to SetEntry to
 * attach the entry. Each change to the vector is announced through the model's own calls, so
 * attached views stay in step.
 */
#include "shell/messages/MessageLines.h"

#include "model/log/LogManager.h"
#include "model/settings/Settings.h"

#include <QColor>

TMessageLines::TMessageLines(QObject *parent) : QAbstractListModel(parent) {}

int TMessageLines::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is itself a line and has no children.
    return parent.isValid() ? 0 : Count();
}

QVariant TMessageLines::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TLine &line = FLines[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return line.Text;
    if (role == Qt::ForegroundRole && line.Entry) {
        if (line.Entry->Severity == esError)
            return ToQColor(Settings().environmentColors.CompilerErrors);
        if (line.Entry->Severity == esWarning)
            return ToQColor(Settings().environmentColors.CompilerWarnings);
    }
    return {};
}

int TMessageLines::Append(const QString &text)
{
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    FLines.push_back({text, nullptr});
    endInsertRows();
    return row;
}

int TMessageLines::AppendCapped(const QString &text)
{
    // With 257 lines held, row 0 goes first and the new line becomes row 256. Row numbers handed
    // out earlier then each refer to the following line.
    while (Count() >= MaxPutLines) {
        beginRemoveRows(QModelIndex(), 0, 0);
        FLines.erase(FLines.begin());
        endRemoveRows();
    }
    return Append(text);
}

void TMessageLines::SetEntry(int row, const TLog *entry)
{
    if (row < 0 || row >= Count())
        return;
    FLines[size_t(row)].Entry = entry;
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
}

void TMessageLines::Clear()
{
    beginResetModel();
    FLines.clear();
    endResetModel();
}

QString TMessageLines::Text(int row) const
{
    return row >= 0 && row < Count() ? FLines[size_t(row)].Text : QString();
}

const TLog *TMessageLines::Entry(int row) const
{
    return row >= 0 && row < Count() ? FLines[size_t(row)].Entry : nullptr;
}
