#pragma once

#include "hardware/accesspath/AccessPathTypes.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/accesspath/NetLocalPort.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class IAccessPathHost;
class TDevice;
class TNetRemote;
class TVariableRenames;
struct TFramesetRecord;
struct TNetLocalRecord;

// What a controller's ports exchange with other devices: one frameset per
// serial port that takes part, and one network port per fieldbus port.
// Owns both. Stored in the project archive as "<controller>.access_path.xml".
class TAccessPath {
public:
    explicit TAccessPath(IAccessPathHost *host = nullptr);
    ~TAccessPath();
    TAccessPath(const TAccessPath &) = delete;
    TAccessPath &operator=(const TAccessPath &) = delete;

    IAccessPathHost *Host() const { return FHost; }

    // An empty frameset with its defaults, appended.
    TFramesetContainer *Add();
    // The framesets and network ports that the device's ports call for.
    void Add(TDevice *device);
    INetLocalPort *AddNetLocal(std::unique_ptr<INetLocalPort> port);

    int Count() const { return int(FList.size()); }
    TFramesetContainer *GetFrameset(int index) const { return FList.at(size_t(index)).get(); }
    int CountNetLocal() const { return int(FNetLocalList.size()); }
    INetLocalPort *GetNetLocal(int index) const { return FNetLocalList.at(size_t(index)).get(); }

    // Port names compare exactly.
    TFramesetContainer *Find(int deviceId, const QString &portName) const;
    TFramesetContainer *Find(int deviceId) const;
    TFramesetContainer *Find(const TDevice *device) const;
    INetLocalPort *FindNetLocal(int deviceId, const QString &portName) const;
    INetLocalPort *FindNetLocal(int deviceId) const;
    INetLocalPort *FindNetLocal(const TDevice *device) const;

    // Every frameset of the device (network ports go separately).
    void Delete(TDevice *device);
    void Delete(TFramesetContainer *frameset);
    void Delete(INetLocalPort *port);
    void Clear();
    // Re-points framesets and ports from a replaced device object.
    void ChangeDevice(const TDevice *oldDevice, TDevice *newDevice);
    // The ports of one communication module share these settings.
    void SetDecodeMode(const TDevice *device, TModbusDecodeAdd mode);
    void SetRealCommMode(const TDevice *device, TRealDtCommMode mode);
    // Renames a global variable in every frameset.
    void ReplaceVariable(const QString &oldName, const QString &newName);
    // The remote nodes of the device's network ports name their variables
    // after the device's slot again (after it moved); the renames are
    // added for the caller to apply.
    void ChangeNetRemoteVariables(const TDevice *device, TVariableRenames &renames);

    // Remote nodes across all network ports, names compared case-insensitively.
    void FillNetRemoteNames(QStringList &list) const;
    TNetRemote *FindNetRemote(const QString &name) const;
    // Another node (any node for nullptr) already has the name.
    bool NetRemoteNameExists(const TNetRemote *node, const QString &name) const;
    QString GetNextFreeNetRemoteName(const QString &baseName) const;

    bool Modified() const { return FModified; }
    // True also marks the project unsaved.
    void SetModified(bool value);

    // The document's text; clears Modified (the caller stores it).
    QByteArray GetAsXmlStream();
    // Fills the framesets and ports that exist. A document of another kind
    // puts "<controller> AccessPath data corrupted." into the message window
    // and reads nothing; text that is not XML or a value that is not a
    // number throws K7Exception. Frames that cannot be created are skipped
    // and reported. Modified is false after, in every case.
    void SetFromXmlStream(const QByteArray &xml, const QString &controllerName);

private:
    template <typename T>
    static T *FindIn(const std::vector<std::unique_ptr<T>> &list, int deviceId, const QString *portName);
    void CreateFramesets(TDevice *device);
    // An element of a device whose profile the catalog does not know: kept
    // as the document wrote it and written back so, so that nothing of the
    // device is lost.
    struct TKeptElement {
        int DeviceId = 0;
        QString Text;
    };
    // `source` makes the element's text as the document writes it.
    using TSource = std::function<QString()>;
    void ReadFrameset(const TFramesetRecord &record, const TSource &source, const QString &controllerName);
    void ReadFrames(TFramesetContainer *frameset, const TFramesetRecord &record, const QString &controllerName);
    void ReadNetLocal(const TNetLocalRecord &record, const TSource &source, const QString &controllerName);
    bool KeepsDevice(int deviceId) const;
    void DropKept(int deviceId);

    IAccessPathHost *FHost;
    std::vector<std::unique_ptr<TFramesetContainer>> FList;
    std::vector<std::unique_ptr<INetLocalPort>> FNetLocalList;
    std::vector<TKeptElement> FKeptFramesets;
    std::vector<TKeptElement> FKeptNetLocals;
    bool FModified = false;
};
