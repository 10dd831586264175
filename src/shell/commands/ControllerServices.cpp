#include "shell/commands/ControllerServices.h"

#include "build/driver/Builder.h"
#include "build/driver/FileSystemBuilder.h"
#include "build/image/BinModifiers.h"
#include "build/image/ImageAssembler.h"
#include "build/result/BuildResult.h"
#include "comm/online/Download.h"
#include "model/log/LogManager.h"
#include "model/services/MessageDlg.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// The whole build, then the image files `<controller>.bin` and
// `<controller>.image.bin`; a failure writing the image is logged and
// ends the build. Going online, a controller whose CPU sits on the bus of a
// one-slot chassis gets the build's deferred patches, so that the image is
// the one a download sends. The project records the checksum of the image
// it made: none while the build runs or after one that failed.
bool BuildController(TController &controller, bool goingOnline)
{
    controller.SetProjectCRC(0);
    TBuilder builder;
    if (!builder.Build(&controller))
        return false;
    try {
        TImageAssembler(builder).SaveImage();
        TBuildResult &result = builder.Result();
        if (goingOnline && !result.BinModifiers().empty() && TDownload(controller).HasHardware1SlotWithBus())
            result.SetImageChecksum(ApplyBinModifiers(controller, result));
    } catch (const K7Exception &error) {
        if (LogManager())
            LogManager()->Add(controller.Name(), error.Message(), 0, nullptr, esError);
        return false;
    }
    controller.TakeImageChecksum(builder.Result().ImageChecksum());
    return true;
}

bool CompilePou(TController &controller, TPOU &pou)
{
    TBuilder builder;
    return builder.Build(&controller, &pou);
}

// No download window yet: the status lines go to the Messages list only.
class TMessagesDownloadHost : public IDownloadHost {
public:
    void ShowStatus(const QString &) override {}
    bool ContinueWithOlderFirmware() override
    {
        return TranslatedMessageDlg(
                   _("There is a newer firmware version that should be burned in PLC. Continue anyway?"),
                   TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes;
    }
};

bool DownloadWithoutWindow(TController &controller, bool online)
{
    TMessagesDownloadHost host;
    return DownloadController(controller, host, online);
}

TControllerServices Installed()
{
    TControllerServices services;
    services.Build = BuildController;
    services.Compile = CompilePou;
    services.Download = DownloadWithoutWindow;
    return services;
}

} // namespace

bool DownloadController(TController &controller, IDownloadHost &host, bool online)
{
    if (LogManager())
        LogManager()->SetLogMode(lmMessage);
    TDownload download(controller);
    // An online change sends the image alone.
    download.ProgramDownloadType = online ? pdtOnline : pdtOffline;
    if (!online) {
        download.Slaves = TDownload::ModuleSlaves(controller);
        for (TSlaveConfiguration &slave : TDownload::NetworkSlaves(controller))
            download.Slaves.push_back(std::move(slave));
        download.Files = TFileSystemBuilder::ReadTable(controller);
    }
    return download.Execute(&host);
}

TControllerServices &ControllerServices()
{
    static TControllerServices services = Installed();
    return services;
}

void ResetControllerServices()
{
    ControllerServices() = Installed();
}
