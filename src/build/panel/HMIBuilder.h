#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class TBinWriter;
class TBuildResult;
class TController;
class TDevice;
class THMI;
class THMIFieldRecords;
class THMIScreen;
class THMIWidget;

// Writes the operator panel's whole configuration as `<ctrl>.hmi.bin`
// among the build's outputs: a header with the display type, language and
// alarm settings, the passwords, the K and F key tables and every screen
// with its field records and its fixed text. Numbers are little-endian,
// offsets 16-bit from the start of the file, screens are numbered by their
// place in the list and 0xFFFF stands for none. A panel that enables
// recipes switches the build's recipe function on. One builder serves one
// build.
class THMIBuilder {
public:
    // Where the header, passwords and key tables lie.
    static constexpr int PasswordOffsets = 26;
    static constexpr int Passwords = 42;
    static constexpr int PasswordSize = 16;
    static constexpr int KeyKTable = 170;
    static constexpr int KeyFTable = 192;
    // A file's offsets are 16 bits wide.
    static constexpr int MaxFileSize = 0xFFFF;

    explicit THMIBuilder(TBuildResult &result);
    ~THMIBuilder();
    THMIBuilder(const THMIBuilder &) = delete;
    THMIBuilder &operator=(const THMIBuilder &) = delete;

    // Writes the panel binary when the controller has a panel device; true
    // when this builder logged no error. Without a panel nothing is
    // written and `Size` stays 0.
    bool Build(TController *controller);
    const QString &FileName() const { return FFileName; }
    int Size() const { return FSize; }
    int ErrorCount() const { return FErrorCount; }

    static QString FileNameOf(const TController &controller);
    // The controller's first operator panel; without one, when the family
    // does not keep its panel apart, its first CPU with a panel.
    static TDevice *PanelDevice(const TController &controller);
    // 0 for two rows; else 2 for 40 columns (3 with F-key navigation);
    // else 1.
    static int DisplayType(int rows, int columns, bool fNavigation);
    // The rows x columns cells of a screen's lines (those past the last
    // row left out), blanks run-length encoded: a run of n >= 2 blanks is
    // 0x02 n, at most 255 a run.
    static QByteArray EncodeScreenText(const QStringList &lines, int rows, int columns);

    void BuildHMIConfig(THMI &panel, const TDevice &device, TBinWriter &out);
    void BuildScreens(THMI &panel, TBinWriter &out);
    void BuildScreen(THMI &panel, THMIScreen &screen, int &textOffset, int &parameterOffset, uint32_t &controlWord,
                     TBinWriter &out);
    void BuildScreenText(const THMIScreen &screen, TBinWriter &out);
    void BuildWidget(THMIWidget &field, TBinWriter &out);
    void LogError(const QString &message);

private:
    void BuildPasswords(const THMI &panel, TBinWriter &out);
    void ValidatePassword(const QString &password, int index);
    void BuildKeyTables(const THMI &panel, const TDevice &device, TBinWriter &out);
    void BuildAlarms(const THMI &panel, TBinWriter &out);
    // The screen's own key targets that the panel's navigation uses.
    QList<uint32_t> ScreenKeyTargets(const THMI &panel, const THMIScreen &screen) const;
    void Save(const QByteArray &bytes);

    TBuildResult &FResult;
    TController *FController = nullptr;
    QString FFileName;
    const THMIScreen *FBuildingScreen = nullptr;
    std::unique_ptr<THMIFieldRecords> FFields;
    int FRows = 4;
    int FColumns = 20;
    bool FNavigation = false;
    int FDisplayType = 1;
    int FErrorCount = 0;
    int FSize = 0;
};
