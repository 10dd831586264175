/*
 * Keeps the ordered list of frames of one port and adds, deletes, converts, copies and pastes
 * them. FActiveProtocol decides which kind NewFrame creates, and ConvertFrames relies on it to
 * know the kind already in the list. Pasting runs from the clipboard through ReadFrames to
 * PasteFrom, which checks and reads the whole set before it touches the list. Changes made by
 * adding, deleting or pasting are reported to the access path, if there is one; converting,
 * clearing and renaming leave that to the caller.
 */
#include "hardware/accesspath/FramesetContainer.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"
#include "model/xml/XmlWriter.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>

TFramesetContainer::~TFramesetContainer() = default;

void TFramesetContainer::SetModified()
{
    if (FAccessPath)
        FAccessPath->SetModified(true);
}

bool TFramesetContainer::IsFull(bool interactive) const
{
    if (Count() < MaxFramesPerMaster)
        return false;
    if (interactive)
        Dialogs().ShowMessage(_("Maximum 1000 frames per master are allowed"));
    return true;
}

// The new frame gets this container as its parent, which it later asks for its position and
// protocol. It is not in the list yet; the caller has to store it.
std::unique_ptr<TAccessPathFrame> TFramesetContainer::NewFrame(TAccessPathProtocol protocol)
{
    switch (protocol) {
    case appLnk05:
        return std::make_unique<TAccessPathFrameLnk05>(this);
    case appModbus:
        return std::make_unique<TAccessPathFrameModbus>(this);
    case appProfibusDP:
        return std::make_unique<TAccessPathFrameProfibusDP>(this);
    case appNone:
        break;
    }
    return nullptr;
}

TAccessPathFrame *TFramesetContainer::Add(bool interactive)
{
    if (IsFull(interactive))
        return nullptr;
    auto frame = NewFrame(FActiveProtocol);
    if (!frame)
        return nullptr;
    SetModified();
    FList.push_back(std::move(frame));
    // The frame lives on the heap, so this pointer stays valid when the vector grows, until the
    // frame is deleted or converted.
    return FList.back().get();
}

void TFramesetContainer::Delete(TAccessPathFrame *frame)
{
    // Frames are matched by address and destroyed here, so the caller's pointer dangles
    // afterwards. Later frames move up, which changes the number in their captions.
    std::erase_if(FList, [frame](const auto &f) { return f.get() == frame; });
    SetModified();
}

void TFramesetContainer::Delete(const std::vector<TAccessPathFrame *> &frames)
{
    // Only addresses are compared, so the list may still hold pointers to frames destroyed earlier
    // in the same pass.
    std::erase_if(FList, [&frames](const auto &f) { return std::ranges::find(frames, f.get()) != frames.end(); });
    SetModified();
}

int TFramesetContainer::IndexOf(const TAccessPathFrame *frame) const
{
    for (int i = 0; i < Count(); ++i)
        if (FList[size_t(i)].get() == frame)
            return i;
    return -1;
}

namespace {

// A template because VariableQty, RemoteAddress and RemoteNetId are declared separately in both
// kinds and not in their base class.
template <typename TFrom, typename TTo> void CopyCommon(const TFrom &from, TTo &to)
{
    to.LocalVariable = from.LocalVariable;
    to.VariableQty = from.VariableQty;
    to.RemoteAddress = from.RemoteAddress;
    to.RemoteNetId = from.RemoteNetId;
    to.RealCommMode = from.RealCommMode;
    to.RefreshTime = from.RefreshTime;
    to.RefreshEventVariable = from.RefreshEventVariable;
}

} // namespace

// Must run before SetActiveProtocol: FActiveProtocol still has to name the old protocol, since the
// casts below depend on it.
void TFramesetContainer::ConvertFrames(TAccessPathProtocol protocol)
{
    if (protocol == FActiveProtocol)
        return;
    if (protocol == appNone) {
        FList.clear();
        return;
    }
    const bool lnkToModbus = FActiveProtocol == appLnk05 && protocol == appModbus;
    const bool modbusToLnk = FActiveProtocol == appModbus && protocol == appLnk05;
    // Only LNK05 and Modbus convert into each other. For other pairs, such as Modbus to
    // PROFIBUS-DP, the list is left as it is.
    if (!lnkToModbus && !modbusToLnk)
        return;
    for (auto &frame : FList) {
        if (lnkToModbus) {
            // Modbus frames have no direction, so that setting is dropped, and the function starts
            // at 0, none chosen.
            auto converted = std::make_unique<TAccessPathFrameModbus>(this);
            CopyCommon(static_cast<const TAccessPathFrameLnk05 &>(*frame), *converted);
            // The assignment destroys the old frame, so its fields must be copied first and
            // pointers to it become invalid. The converted frame keeps its position in the list.
            frame = std::move(converted);
        } else {
            auto converted = std::make_unique<TAccessPathFrameLnk05>(this);
            CopyCommon(static_cast<const TAccessPathFrameModbus &>(*frame), *converted);
            // A new LNK05 frame would otherwise start as apdReceive.
            converted->AccessPathDirection = apdSend;
            frame = std::move(converted);
        }
    }
}

void TFramesetContainer::CopyFrames(const std::vector<TAccessPathFrame *> &frames, const QString &projectFileName)
{
    TGenericClipboard clipboard(projectFileName);
    clipboard.Copy(QLatin1String(ClipboardKey::FrameAccessPath), [&frames](TXmlWriter &writer) {
        for (const TAccessPathFrame *frame : frames)
            frame->GetAsXmlStream(writer);
    });
}

std::vector<TXmlRecord> TFramesetContainer::ReadFrames(TXmlStreamParser &parser)
{
    std::vector<TXmlRecord> frames;
    // The depth of the entered element is taken before the loop moves the parser, so that
    // NextChild can tell where this element's children end.
    const int depth = parser.Depth();
    while (parser.NextChild(depth))
        if (parser.IsNamed(QLatin1StringView("frame")))
            frames.emplace_back().Read(parser, TAccessPathFrame::FieldNames());
    return frames;
}

void TFramesetContainer::Paste(const std::function<void(TAccessPathFrame *)> &added)
{
    TGenericClipboard clipboard;
    QString key;
    std::vector<TXmlRecord> frames;
    const auto read = [&frames](TXmlStreamParser &parser) { frames = ReadFrames(parser); };
    // The key is known only after the clipboard was read. Content of another kind is ignored
    // without a message.
    if (!clipboard.Paste(key, read) || key != QLatin1String(ClipboardKey::FrameAccessPath))
        return;
    PasteFrom(frames, added);
}

namespace {

// The frames with their "style" text.
template <typename Visit> void ForEachStyledFrame(const std::vector<TXmlRecord> &frames, Visit visit)
{
    // Frames without a style are passed over. Both passes of PasteFrom use this function, so the
    // number counted matches the frames read. A visitor that returns false ends the walk.
    for (const TXmlRecord &frame : frames) {
        const QStringView style = frame.Text(QLatin1StringView("style"));
        if (!style.isEmpty() && !visit(frame, style))
            return;
    }
}

} // namespace

void TFramesetContainer::PasteFrom(const std::vector<TXmlRecord> &frames,
                                   const std::function<void(TAccessPathFrame *)> &added)
{
    // The style is written as the protocol's ordinal, so texts can be compared directly: "2" for
    // appModbus.
    const QString active = QString::number(FActiveProtocol);
    int counted = 0;
    bool mixed = false;
    ForEachStyledFrame(frames, [&](const TXmlRecord &, QStringView style) {
        ++counted;
        // The first foreign style ends the count, which is then incomplete but no longer needed.
        // Frames that share one protocol are refused too if it is not the active one.
        mixed = style != active;
        return !mixed;
    });
    if (mixed) {
        Dialogs().ShowMessage(_("It's not possible to paste frames of different protocols."));
        return;
    }
    const int limit = MaxFrames();
    // All or nothing: with a limit of 100, 98 frames present and 3 to paste make 101, and none is
    // added.
    if (Count() + counted > limit) {
        Dialogs().ShowMessage(Format(_("Up to %d frames are allowed"), {limit}));
        return;
    }
    // Every frame is read before one is added: a damaged frame throws and
    // the container stays as it was.
    std::vector<std::unique_ptr<TAccessPathFrame>> read;
    ForEachStyledFrame(frames, [&](const TXmlRecord &element, QStringView) {
        // With no active protocol NewFrame returns nullptr and the element is skipped.
        if (auto frame = NewFrame(FActiveProtocol)) {
            frame->SetFromXmlStream(element);
            read.push_back(std::move(frame));
        }
        return true;
    });
    for (auto &frame : read) {
        // A device limit above what a master may send: the refusal is shown
        // once and the remaining frames are skipped.
        if (IsFull(true))
            return;
        FList.push_back(std::move(frame));
        SetModified();
        // Called once the frame is in the list, so the receiver can already ask for its position.
        if (added)
            added(FList.back().get());
    }
}

bool TFramesetContainer::ReplaceVariable(const QString &oldName, const QString &newName)
{
    // Upper-cased once here because the frames store the new name unchanged.
    const QString from = oldName.toUpper();
    const QString to = newName.toUpper();
    bool changed = false;
    // The call stands before || so that every frame is visited; the other way round, renaming
    // would stop after the first change.
    for (const auto &frame : FList)
        changed = frame->ReplaceVariable(from, to) || changed;
    for (QString *own : {&InitialAlarm, &LastErrorVariable, &InitialRefreshVariable, &ProfibusVar1})
        if (own->compare(from, Qt::CaseInsensitive) == 0) {
            *own = to;
            changed = true;
        }
    return changed;
}

bool TFramesetContainer::FlexibleFrame() const
{
    return Device && Device->Profile &&
           Device->Profile->GetProperty(QStringLiteral("flexible_frame"), QStringLiteral("false")) ==
               QLatin1String("true");
}

int TFramesetContainer::MaxFrames() const
{
    return Device && Device->Profile ? Device->Profile->GetPropertyInteger(QStringLiteral("max_frames"), 100) : 100;
}

QString TFramesetContainer::ToString() const
{
    if (!Device || !Device->Profile)
        return QStringLiteral("????");
    const TDeviceProfile *profile = Device->Profile;
    QString port = PortName;
    // A CANopen communication module shows the port name that TDevices derives from the device
    // instead of the stored PortName.
    if (profile->DeviceClass == DC_COMM &&
        profile->GetProperty(QStringLiteral("fieldbus"), QString()) == QLatin1String("canopen"))
        port = TDevices::GetCanPortName(Device);
    return profile->Model + QLatin1Char(' ') + Device->GetSlotDescription() + QLatin1Char(' ') + port;
}
