#pragma once

#include "hardware/accesspath/AccessPathTypes.h"

#include <QLatin1StringView>
#include <QString>
#include <span>

class TXmlRecord;
class TXmlWriter;

class TFramesetContainer;

// One frame that a master port sends to or reads from a remote station.
// The kind follows the frameset's protocol.
class TAccessPathFrame {
public:
    explicit TAccessPathFrame(TFramesetContainer *parent) : FParent(parent) {}
    virtual ~TAccessPathFrame() = default;
    TAccessPathFrame(const TAccessPathFrame &) = delete;
    TAccessPathFrame &operator=(const TAccessPathFrame &) = delete;

    TFramesetContainer *Parent() const { return FParent; }

    // The controller variable the frame reads into or sends from.
    QString LocalVariable;
    // Cyclic period in ms.
    int RefreshTime = 0;
    // A BOOL variable that triggers the frame.
    QString RefreshEventVariable;
    TRealDtCommMode RealCommMode = rdtIntel;

    // The protocol whose frames this kind makes.
    virtual TAccessPathProtocol Style() const = 0;
    // Writes the frame as a "frame" element.
    virtual void GetAsXmlStream(TXmlWriter &writer) const = 0;
    // Reads the children this kind knows from a "frame" element's record
    // (read with FieldNames); missing or empty ones keep their values. A
    // value that is not a number throws K7Exception.
    virtual void SetFromXmlStream(const TXmlRecord &frame) = 0;
    // The children of a "frame" element, of every kind.
    static std::span<const QLatin1StringView> FieldNames();
    // Renames the frame's variables equal to `oldName` (case-insensitively)
    // to `newName`, already upper-cased; true when one changed.
    virtual bool ReplaceVariable(const QString &oldName, const QString &newName);

    // "Frame " and the 1-based position in the frameset.
    QString ToString() const;

protected:
    // Opens the "frame" element with its "style" child: the owning
    // frameset's protocol.
    void StartFrameElement(TXmlWriter &writer) const;
    static bool Rename(QString &variable, const QString &oldName, const QString &newName);

private:
    TFramesetContainer *FParent;
};

// A frame of the controller protocol.
class TAccessPathFrameLnk05 : public TAccessPathFrame {
public:
    using TAccessPathFrame::TAccessPathFrame;

    int VariableQty = 1;   // bytes exchanged
    int RemoteAddress = 0; // 0..FFFF
    int RemoteNetId = 1;
    TAccessPathDirection AccessPathDirection = apdReceive;

    TAccessPathProtocol Style() const override { return appLnk05; }
    void GetAsXmlStream(TXmlWriter &writer) const override;
    void SetFromXmlStream(const TXmlRecord &frame) override;
};

// A Modbus frame.
class TAccessPathFrameModbus : public TAccessPathFrame {
public:
    using TAccessPathFrame::TAccessPathFrame;

    int VariableQty = 1; // coils or values
    int RemoteAddress = 0;
    int RemoteNetId = 1;        // slave address
    uint8_t ModbusFunction = 0; // 0..127, 0: none chosen
    // The base the remote address is shown and entered in (decimal counts from 1).
    TNumericBase BaseTyped = nubDecimal;

    TAccessPathProtocol Style() const override { return appModbus; }
    void GetAsXmlStream(TXmlWriter &writer) const override;
    void SetFromXmlStream(const TXmlRecord &frame) override;
};

// A PROFIBUS-DP frame.
class TAccessPathFrameProfibusDP : public TAccessPathFrame {
public:
    using TAccessPathFrame::TAccessPathFrame;

    int BytesQty = 2;
    // How the property inspector shows BytesQty; the binaries ignore it.
    bool SelectedByWords = false;
    TProfibusDirection Direction = pdIn;

    TAccessPathProtocol Style() const override { return appProfibusDP; }
    void GetAsXmlStream(TXmlWriter &writer) const override;
    void SetFromXmlStream(const TXmlRecord &frame) override;
    // Only the local variable.
    bool ReplaceVariable(const QString &oldName, const QString &newName) override;
};
