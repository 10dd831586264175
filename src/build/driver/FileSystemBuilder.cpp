/*
 * Lays out the files a controller keeps in its flash and encodes the table that describes them; it
 * also decodes such a table back from disk. The binary form holds a status, an address and a size
 * but no file name, so reading derives the name from the status and the controller. Table and
 * ReadTable share the header and entry sizes below, and a change to the layout has to be made in
 * both.
 */
#include "build/driver/FileSystemBuilder.h"

#include "build/driver/BinWriter.h"
#include "build/result/BuildResult.h"
#include "model/opc/OPC.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int HeaderSize = 12;
constexpr int EntrySize = 20;
constexpr quint32 ProjectSourceStatus = 0;
constexpr quint32 OPCTagsStatus = 1;

// Rounds up to the next multiple of 4096: 1 gives 4096, 4096 stays and 4097 gives 8192. The sum is
// done in 64 bits, so adding 4095 cannot wrap.
quint32 RoundUpTo4096(quint64 value)
{
    return quint32((value + 4095) / 4096 * 4096);
}

// A kept source, when set, wins over the project's file name. The result is empty when there is
// neither that nor a project.
QString ProjectFileOf(const TController &controller)
{
    if (!controller.KeptSource().isEmpty())
        return controller.KeptSource();
    const TProject *project = controller.Project();
    return project ? project->FileName : QString();
}

QString FileOfStatus(const TController &controller, quint32 status)
{
    if (status == ProjectSourceStatus)
        return ProjectFileOf(controller);
    if (status == OPCTagsStatus)
        return controller.OPCFileName();
    return QString();
}

} // namespace

void TFileSystemBuilder::Build(const TController &controller, quint32 dataAddress, const TBuildOutputs &outputs)
{
    FList.clear();
    // The first file starts exactly at `dataAddress`, which is not rounded; only later positions
    // are. From 0x10000, a file of 5000 bytes puts the next one at 0x12000.
    quint64 position = dataAddress;
    const auto add = [&](quint32 status, const QString &file) {
        TRemoteFileDescriptor descriptor;
        descriptor.status = status;
        descriptor.dataAddress = quint32(position);
        const QByteArray *made = outputs.Find(file);
        descriptor.dataSize = quint32(made ? made->size() : QFileInfo(file).size());
        descriptor.fileName = file;
        FList.push_back(descriptor);
        position = RoundUpTo4096(position + descriptor.dataSize);
    };
    if (controller.KeepPrjInDevice())
        add(ProjectSourceStatus, ProjectFileOf(controller));
    if (controller.OPC() && controller.OPC()->ExportToDevice())
        add(OPCTagsStatus, controller.OPCFileName());
    FTable = Table(FList);
}

// Writes a 12-byte header, with the entry count at offset 8, then 20 bytes per file: status at 0,
// address at 4 and size at 8, the rest being fixed filler.
QByteArray TFileSystemBuilder::Table(const std::vector<TRemoteFileDescriptor> &files)
{
    TBinWriter out;
    out.W32(0);
    out.W16(122);
    out.W16(1);
    out.W16(uint32_t(files.size()));
    out.W16(0xFFFF);
    for (const TRemoteFileDescriptor &file : files) {
        out.W16(file.status & 0xFFFF);
        out.W16(0xFFFF);
        out.W32(file.dataAddress);
        out.W32(file.dataSize);
        out.W32(0xFFFFFFFF);
        out.W16(0);
        out.W16(0xFFFF);
    }
    return out.Data();
}

std::vector<TRemoteFileDescriptor> TFileSystemBuilder::ReadTable(const TController &controller)
{
    std::vector<TRemoteFileDescriptor> files;
    QFile file(controller.FSTableFileName());
    if (!file.open(QIODevice::ReadOnly))
        return files;
    const QByteArray table = file.readAll();
    if (table.size() < HeaderSize)
        return files;
    const int count = ReadW16(table, 8);
    // Checks the stored count against the real length before any entry is read: two entries need
    // 12 + 2 * 20 = 52 bytes. Extra bytes at the end are accepted.
    if (table.size() < HeaderSize + qint64(count) * EntrySize)
        return files;
    for (int i = 0; i < count; ++i) {
        const int at = HeaderSize + i * EntrySize;
        TRemoteFileDescriptor descriptor;
        descriptor.status = ReadW16(table, at);
        descriptor.dataAddress = ReadW32(table, at + 4);
        descriptor.dataSize = ReadW32(table, at + 8);
        descriptor.fileName = FileOfStatus(controller, descriptor.status);
        if (!descriptor.fileName.isEmpty())
            files.push_back(descriptor);
    }
    return files;
}
