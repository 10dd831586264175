#include <QCoreApplication>
#include <cstdio>

// The controller simulator: grows with the communication subsystem.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "k7sim: no image given\n");
    return 2;
}
