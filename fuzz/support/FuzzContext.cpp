#include "support/FuzzContext.h"

#include "app/CoreWiring.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/KeptLibraries.h"
#include "model/library/LibraryReader.h"
#include "model/library/SystemLibraries.h"
#include "model/xml/ReadAhead.h"
#include "project/controller/Controller.h"
#include "project/project/ExampleProject.h"
#include "project/project/Project.h"

#include <QCoreApplication>
#include <cstdlib>

namespace K7Fuzz {

namespace {

// The application object lives as long as the process.
QCoreApplication &Application()
{
    static int argc = 1;
    static char name[] = "k7fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// Contact %MX1 drives coil %MX2.
void AddRung(TPOULadder &program)
{
    TRung *rung = program.Rungs.Add();
    auto *contact = static_cast<TLadderContact *>(rung->LadderBlocks.Add(lbsContact));
    contact->Variable = QStringLiteral("%MX1");
    contact->ContactStyle = csOpenContact;
    auto *coil = static_cast<TLadderCoil *>(rung->LadderBlocks.Add(lbsCoil));
    coil->Variable = QStringLiteral("%MX2");
    coil->CoilStyle = csCoil;
    contact->FRightToBlock = coil;
    coil->FLeftFromBlock = contact;
}

} // namespace

TContext &TContext::Get()
{
    static TContext *context = new TContext; // never freed: inputs run until exit
    return *context;
}

TContext::TContext()
{
    if (qEnvironmentVariableIsEmpty("K7SOFT_PROGRAM_DIR"))
        qputenv("K7SOFT_PROGRAM_DIR", K7_PROGRAM_DIR_BUILD);
    qputenv("K7SOFT_DOCUMENTS", FDir.path().toUtf8());
    qputenv("LC_ALL", "C");
    Application();
    Reset();
    SetDialogs(&FDialogs);
    WireCore();
    // Each opening frees the libraries and loads them again: they stay
    // loaded for the whole run, their documents parsed once.
    TLibraryReader::KeepDocuments(true);
    KeepSystemLibraries(true);
    // Worker threads per input cost more than the parsing they share, and
    // make a run depend on the machine's load.
    ReadAheadWorkers::SetMax(0);
    FHardware = CreateGlobalHardware(QStringLiteral(K7_PROGRAM_DIR_BUILD "/catalog/brun.abs"));
    // The opening finds the controllers' families in the current catalog.
    SetGlobalHardware(FHardware.get());
    LoadSystemLibraries(QStringLiteral("K7M"));
}

void TContext::Reset()
{
    // A new log: clearing one keeps the room its entries took.
    FLog = std::make_unique<TLogManager>(&FSink);
    SetLogManager(FLog.get());
    FSink.Messages = QStringList();
    FSink.Build = QStringList();
    FDialogs.Shown = decltype(FDialogs.Shown)();
}

void TContext::AnswerPasswordOnce()
{
    if (FDialogs.PendingAnswers() == 0)
        FDialogs.AnswerPassword(ProjectPassword());
}

std::unique_ptr<TProject> TContext::NewExampleProject()
{
    auto project = std::make_unique<TProject>();
    BuildExampleProject(*project, *FHardware);
    project->Folder = FDir.path();
    return project;
}

std::unique_ptr<TProject> TContext::NewSmallProject(bool functionBlock)
{
    auto project = std::make_unique<TProject>();
    project->Folder = FDir.path();
    TController *controller = project->AddController(FHardware->Families.Find(QStringLiteral("K7M")));
    controller->AddDefaultItems();
    AddRung(*dynamic_cast<TPOULadder *>(controller->App()->GetItem(0)));
    if (functionBlock)
        controller->App()->AddPOU(kinFunctionBlock, lagLadder, false);
    return project;
}

TIECDataType *Type(const char *name)
{
    TContext::Get();
    return IECDataTypes().Find(QLatin1String(name));
}

const QStringList &ElementaryTypeNames()
{
    static const QStringList names{
        QStringLiteral("BOOL"),          QStringLiteral("INT"),   QStringLiteral("UINT"),        QStringLiteral("WORD"),
        QStringLiteral("DINT"),          QStringLiteral("UDINT"), QStringLiteral("DWORD"),       QStringLiteral("BYTE"),
        QStringLiteral("REAL"),          QStringLiteral("TIME"),  QStringLiteral("TIME_OF_DAY"), QStringLiteral("DATE"),
        QStringLiteral("DATE_AND_TIME"), QStringLiteral("STRING")};
    return names;
}

} // namespace K7Fuzz
