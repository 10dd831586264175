#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TXmlStreamParser;
class TXmlWriter;

// The payload kinds of the workbench's clipboard documents, compared exactly.
namespace ClipboardKey {
inline constexpr const char *LadderRungs = "ladder_rungs";
inline constexpr const char *LadderBlocks = "ladder_blocks";
inline constexpr const char *References = "references";
inline constexpr const char *ScreenWidget = "screen_widget";
inline constexpr const char *Screen = "screen";
inline constexpr const char *FrameAccessPath = "frame_access_path";
} // namespace ClipboardKey

// Copies and pastes the workbench's own objects through the system clipboard
// as one XML text: an envelope naming the program version, the project file
// and the payload kind, around a payload that its owner writes and reads.
class TGenericClipboard {
public:
    // The project file named in the envelope of every copy; without one, the
    // file of the open project.
    explicit TGenericClipboard(QString projectFileName = {});
    TGenericClipboard(const TGenericClipboard &) = delete;
    TGenericClipboard &operator=(const TGenericClipboard &) = delete;

    // Writes the envelope for the key, lets the writer write the payload
    // element by element inside the data element, and puts the text on the
    // clipboard. An exception of the writer leaves the clipboard as it was
    // and goes on to the caller.
    void Copy(const QString &key, const std::function<void(TXmlWriter &writer)> &writePayload);

    // Reads the clipboard: true when its text is a whole clipboard document
    // with a key, whose text is given. `readData` is called with the parser
    // inside the first data element, when there is one, to read the payload
    // into the caller's records: the caller keeps them only when true is
    // answered.
    bool Paste(QString &key, const std::function<void(TXmlStreamParser &parser)> &readData = {});

    // Whether the clipboard holds a payload of the kind a paste needs.
    bool IsLadderValid();
    bool IsReferencesValid();
    bool IsScreenValid();
    bool IsScreenWidgetValid();
    bool IsFrameValid();

    // The main window's Paste entry: the clipboard text starts a clipboard
    // document and the active ladder editor (as the window tells) has the focus.
    static bool HasClipboardProjectData(bool ladderEditorHasFocus);

private:
    QString ProjectFileName() const;
    bool HoldsKey(const QStringList &keys);

    QString FProjectFileName;
};
