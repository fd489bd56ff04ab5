#pragma once

// Shared by the tests that run on the virtual LAN of scripts/vlan: waiting on a condition
// while the event loop runs, and a program (a simulator, a listener) in one LAN's namespace.
// QRX_VLAN_RUN must name scripts/vlan-run.

#include <QEventLoop>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <string>
#include <vector>

// Runs the event loop until the condition holds, looking at it every few milliseconds; false
// when the time ran out. (QTest::qWaitFor pauses between its looks, which would starve the
// sockets under a flood.)
template<typename Condition> bool WaitUntil(Condition condition, int timeoutMs = 15000)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer look, deadline;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    look.start(2);
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    loop.exec();
    return condition();
}

// A program in a LAN's namespace (a simulator or a capture listener), ended with the test.
class LanProcess {
public:
    LanProcess(int lan, const QString &program, const QStringList &args)
    {
        process.setProgram(QStringLiteral(QRX_VLAN_RUN));
        process.setArguments(QStringList {QString::number(lan), program} + args);
        QObject::connect(&process, &QProcess::readyReadStandardOutput,
                         [this] { out += process.readAllStandardOutput().toStdString(); });
        QObject::connect(&process, &QProcess::readyReadStandardError,
                         [this] { err += process.readAllStandardError().toStdString(); });
        process.start();
    }
    ~LanProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }
    // True once the simulator printed its "ready" line, within the scripts' one deadline
    // (scripts/lib/apsim.sh); false when it ended first or took longer.
    bool WaitReady()
    {
        const bool ready = WaitUntil(
            [this] {
                return (out.rfind("ready", 0) == 0 && out.find('\n') != std::string::npos)
                    || process.state() == QProcess::NotRunning;
            },
            QRX_APSIM_DEADLINE * 1000);
        return ready && process.state() == QProcess::Running;
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        size_t start = 0, end;
        while ((end = out.find('\n', start)) != std::string::npos) {
            lines.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    std::string out, err;

private:
    QProcess process;
};
