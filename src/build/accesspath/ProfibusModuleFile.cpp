/*
 * Builds the file of a PROFIBUS-DP port on top of TSectionedFile. Build writes the sections in
 * file order, padding up to each fixed offset, then the status record, the frame records of an
 * active master and the variable map. The checks are mixed in with the writing and end in Refuse;
 * the code behind them uses the checked pointers and so relies on Refuse not returning.
 */
#include "build/accesspath/ProfibusModuleFile.h"

#include "build/accesspath/AccessPathPort.h"
#include "build/accesspath/FrameChecks.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "project/controller/Controller.h"

namespace {

constexpr uint16_t ProfibusNone = 0xFFFF;
constexpr int MaxDirectionBytes = 244;
// Counts bytes, in the same record field where a frame has its BytesQty: 6 stands for three UINTs,
// hence the division by 2 in Build.
constexpr uint16_t StatusWords = 6;

// The status record and one record per direction of every frame.
uint16_t RecordCount(const TAccessPathPort &port)
{
    if (!port.IsActiveMaster())
        return ProfibusNone;
    const TFramesetContainer &f = *port.Frameset();
    // Starts at 1 for the status record and must match what Build and WriteFrames write: three
    // frames, one of them InOut, give 1 + 1 + 1 + 2 = 5.
    int count = 1;
    for (int i = 0; i < f.Count(); ++i) {
        const auto *frame = dynamic_cast<const TAccessPathFrameProfibusDP *>(f.GetItem(i));
        count += frame && frame->Direction == pdInOut ? 2 : 1;
    }
    return uint16_t(count);
}

} // namespace

TProfibusModuleFile::TProfibusModuleFile(TController &controller, const TDevice &device)
    : FController(controller), FDevice(device), FFile(controller)
{
}

QByteArray TProfibusModuleFile::Build()
{
    const TAccessPathPort port = FramedPorts(FController, FDevice, 1).front();
    FFile.WriteHeader(false);
    if (port.IsActiveMaster() && port.FrameCount() == 0)
        Refuse("Access Path %s port %s has no frame configured", {port.Model(), port.Name()});
    // The port record has just these three words; the rest of its area stays 0xFF.
    FFile.W16(ProfibusNone);
    FFile.W16(RecordCount(port));
    FFile.W16(uint32_t(port.SettingInteger(".netId", 127)));
    FFile.FillTo(TSectionedFile::MemoryMapAt);
    FFile.WriteMemoryMap();
    FFile.FillTo(TSectionedFile::IOMapAt);
    FFile.WriteIOMap();
    FFile.FillTo(TSectionedFile::RecordsAt);
    // Taken before the status record is written, so the offset points at that record, the first
    // one counted by RecordCount. For other ports the field keeps None, though the status record
    // still follows.
    if (port.IsActiveMaster())
        FFile.SetField(TSectionedFile::Port1RecordsField, uint32_t(FFile.Size()));
    TIECReference *status = port.Variable(port.Frameset()->ProfibusVar1);
    if (!status || status->ElementaryDataType() != edtUint)
        Refuse("Initial Status Variable for Access Path %s port %s must be a UINT variable",
               {port.Model(), port.Name()});
    // The status fills the variable and the two UINTs after it: looking
    // them up counts them as used, as the first one is.
    QList<TIECReference *> following;
    FController.GlobalDB()->GetListOfSequences(status, StatusWords / 2 - 1, false, following);
    FFile.WriteRecord(
        {ProfibusNone, ProfibusNone, uint16_t(status->IOAddress() & 0xFFFF), ProfibusNone, 0, StatusWords});
    if (port.IsActiveMaster())
        WriteFrames(port);
    // Has to come after the last record, as it also fills in what earlier records left open, and
    // before Finish, which takes the length and checksum.
    FFile.WriteVariableMap();
    return FFile.Finish();
}

void TProfibusModuleFile::WriteFrames(const TAccessPathPort &port)
{
    const TFramesetContainer &f = *port.Frameset();
    int inputs = 0;
    int outputs = 0;
    for (int i = 0; i < f.Count(); ++i) {
        const TFramePlace place{i + 1, port.Model(), port.Name()};
        const auto &frame = FrameOfKind<TAccessPathFrameProfibusDP>(f.GetItem(i), place);
        const TIECReference *local = port.Variable(frame.LocalVariable);
        if (!local || !local->DataType())
            Refuse("Couldn't find variable %s for frame %d for %s.%s",
                   {frame.LocalVariable, place.Number, place.Model, place.Port});
        // Only whole variables can be exchanged: with a 4-byte variable 12 bytes pass and 10 are
        // refused.
        if (frame.BytesQty % TypeSize(local) != 0)
            Refuse("Bytes quantity %s for frame %d for %s.%s is not multiple of its variable size",
                   {frame.LocalVariable, place.Number, place.Model, place.Port});
        const uint16_t modcom = frame.RealCommMode == rdtModcom ? 1 : 0;
        // An InOut frame calls this twice, giving two records with the same address and size that
        // differ only in the direction word, and its bytes count towards both sums.
        auto record = [&](uint16_t direction) {
            FFile.WriteRecord({ProfibusNone, ProfibusNone, LocalAddress(local, false), ProfibusNone, direction,
                               uint16_t(frame.BytesQty), modcom});
        };
        if (frame.Direction != pdOut) {
            record(0);
            inputs += frame.BytesQty;
        }
        if (frame.Direction != pdIn) {
            record(1);
            outputs += frame.BytesQty;
        }
    }
    // The limits apply to the sums over all frames, so they are checked after the loop. An InOut
    // frame of 100 bytes and an In frame of 144 give 244 bytes of input, which still passes, and
    // 100 of output.
    if (inputs > MaxDirectionBytes)
        Refuse("Access Path %s port %s has more than 244 bytes of input", {port.Model(), port.Name()});
    if (outputs > MaxDirectionBytes)
        Refuse("Access Path %s port %s has more than 244 bytes of output", {port.Model(), port.Name()});
}
