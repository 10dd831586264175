#pragma once

#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/AccessPathTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class TAccessPath;
class TDevice;
class TXmlRecord;
class TXmlStreamParser;

// The access-path settings of one serial port of a device and, in master
// mode, the frames it sends. Owns its frames.
class TFramesetContainer {
public:
    // Frames a master sends at most, whatever the device allows.
    static constexpr int MaxFramesPerMaster = 1000;

    explicit TFramesetContainer(TAccessPath *accessPath = nullptr) : FAccessPath(accessPath) {}
    ~TFramesetContainer();
    TFramesetContainer(const TFramesetContainer &) = delete;
    TFramesetContainer &operator=(const TFramesetContainer &) = delete;

    TAccessPath *AccessPath() const { return FAccessPath; }
    void SetAccessPath(TAccessPath *accessPath) { FAccessPath = accessPath; }

    // The device whose port this is; not owned.
    TDevice *Device = nullptr;
    // The catalog port's name; empty for the one frameset of a device whose
    // ports share it.
    QString PortName;
    bool Enabled = true;
    TActivityCommMode ActivityCommMode = acmSlave;
    int Timeout = 200;          // ms
    int TimeBetweenFrames = 10; // ms
    QString InitialAlarm;       // first BOOL of the alarm sequence
    QString LastErrorVariable;  // first UINT of the last-error sequence
    int AlarmsQty = 0;
    TRealDtCommMode RealCommMode = rdtIntel;
    TModbusDecodeAdd DecodeMode = mdaAddress;
    int RefreshVariablesQty = 0;
    QString InitialRefreshVariable; // first BOOL of the refresh sequence
    QString ProfibusVar1;           // PROFIBUS-DP status variable (UINT)
    // What the port's catalog entry allows.
    std::set<TAccessPathProtocol> AcceptableProtocols;

    TAccessPathProtocol ActiveProtocol() const { return FActiveProtocol; }
    // Stores the protocol only: callers convert the frames first.
    void SetActiveProtocol(TAccessPathProtocol protocol) { FActiveProtocol = protocol; }

    // Appends a frame of the active protocol's kind. Nothing (nullptr) with
    // no protocol, or at MaxFramesPerMaster, which `interactive` shows in a
    // message box.
    TAccessPathFrame *Add(bool interactive = true);
    void Delete(TAccessPathFrame *frame);
    void Delete(const std::vector<TAccessPathFrame *> &frames);
    void Clear() { FList.clear(); }
    int Count() const { return int(FList.size()); }
    TAccessPathFrame *GetItem(int index) const { return FList.at(size_t(index)).get(); }
    int IndexOf(const TAccessPathFrame *frame) const;

    // Turns the frames into frames of the new protocol where the kinds allow.
    void ConvertFrames(TAccessPathProtocol protocol);
    // Puts the frames on the clipboard as a "frame_access_path" document.
    static void CopyFrames(const std::vector<TAccessPathFrame *> &frames, const QString &projectFileName = {});
    // Pastes the frames of the clipboard; `added` is told of each new frame
    // (the project tree adds its node).
    void Paste(const std::function<void(TAccessPathFrame *)> &added);
    // The "frame" children of the element the parser entered (the data of a
    // "frame_access_path" clipboard document), read as the access path's
    // frames are.
    static std::vector<TXmlRecord> ReadFrames(TXmlStreamParser &parser);
    // Pastes those frames. Refusals are shown in a message box; nothing is
    // added then. Every frame is read before any is added: a damaged one
    // throws K7Exception and adds nothing.
    void PasteFrom(const std::vector<TXmlRecord> &frames, const std::function<void(TAccessPathFrame *)> &added);
    // Renames a variable in the frames and the frameset's own variables;
    // true when something changed.
    bool ReplaceVariable(const QString &oldName, const QString &newName);

    int MaxAlarmsQty() const { return FActiveProtocol == appModbus ? 247 : 31; }
    // The device's profile allows frames of free layout.
    bool FlexibleFrame() const;
    // The device's limit of frames (max_frames, 100 by default).
    int MaxFrames() const;
    // The caption of the project tree: model, slot and port.
    QString ToString() const;

private:
    void SetModified();
    // At MaxFramesPerMaster; `interactive` says so in a message box.
    bool IsFull(bool interactive) const;
    std::unique_ptr<TAccessPathFrame> NewFrame(TAccessPathProtocol protocol);

    TAccessPath *FAccessPath;
    TAccessPathProtocol FActiveProtocol = appLnk05;
    std::vector<std::unique_ptr<TAccessPathFrame>> FList;
};
