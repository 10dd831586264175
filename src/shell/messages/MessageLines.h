#pragma once

#include <QAbstractListModel>
#include <vector>

class TLog;

// One list of the message window: lines of text, each with the log entry
// it shows (none for plain lines). Lines with an error or warning entry
// take the configured compiler colours.
class TMessageLines : public QAbstractListModel {
    Q_OBJECT

public:
    // The Messages list keeps at most this many lines for PutMessage.
    static constexpr int MaxPutLines = 257;

    explicit TMessageLines(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Appends a line without limit; its row.
    int Append(const QString &text);
    // Drops the oldest line while the list is full, then appends; its row.
    int AppendCapped(const QString &text);
    void SetEntry(int row, const TLog *entry);
    void Clear();

    int Count() const { return int(FLines.size()); }
    QString Text(int row) const;
    // nullptr for a plain line or a row out of range.
    const TLog *Entry(int row) const;

private:
    struct TLine {
        QString Text;
        const TLog *Entry = nullptr;
    };
    std::vector<TLine> FLines;
};
