// The copying side of the clipboard test between two running workbenches:
// copies every rung of the example program to the system clipboard as if
// saved in the project file given, writes "copied" on its standard output
// and stays alive as the clipboard's owner until it is ended (or 20 s pass).
//
//   k7clipboardowner PROJECT-FILE

#include "ladder/editing/LadderEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/pou/POULadder.h"
#include "project/project/Project.h"
#include "support/ExampleLadder.h"

#include <QGuiApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: k7clipboardowner PROJECT-FILE\n");
        return 2;
    }
    K7Test::TExampleLadder example;
    example.Project->FileName = QString::fromLocal8Bit(argv[1]);
    TPOULadder &pou = *example.Program;
    TLadderEditor editor{pou};
    TLadderEditing edit{editor};
    edit.RungRange().Select(pou.Rungs.Items(0), pou.Rungs.Items(pou.Rungs.Count() - 1));
    edit.ClipboardCopy();
    std::printf("copied\n");
    std::fflush(stdout);
    QTimer::singleShot(20000, &application, &QCoreApplication::quit);
    return application.exec();
}
