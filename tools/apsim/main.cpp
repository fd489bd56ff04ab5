// qrx-apsim: simulated access points for the wizard, the command-line tool and the tests.
#include "app/Version.h"
#include "tools/apsim/ApOptions.h"
#include "tools/apsim/ApSimulator.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    ApSimOptions options;
    QString error;
    if (!ParseApSimArgs(args, options, error)) {
        if (error == QStringLiteral("--version")) {
            std::printf("qrx-apsim %s\n", ProgramVersion());
            return 0;
        }
        const bool help = error == QStringLiteral("help");
        if (!help)
            std::fprintf(stderr, "qrx-apsim: %s\n", qPrintable(error));
        std::fputs(qPrintable(ApSimUsage()), help ? stdout : stderr);
        return help ? 0 : 2;
    }

    CApSimulator simulator(std::move(options));
    if (!simulator.Start(error)) {
        std::fprintf(stderr, "qrx-apsim: %s\n", qPrintable(error));
        return 1;
    }
    // It runs until a signal ends it; nothing is kept that would need a clean exit.
    std::printf("%s\n", qPrintable(simulator.ReadyLine()));
    std::fflush(stdout);
    return app.exec();
}
