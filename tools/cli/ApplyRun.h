#pragma once

#include "tools/cli/AppliedKeys.h"
#include "tools/cli/ApplyPlan.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCliSession;
class CGlobalVar;

// What became of one access point in a fleet run.
struct ApplyDeviceReport {
    enum class Result { Pending, Configured, Unchanged, Failed, NotFound, DryRun };

    ApplyTarget target;
    DeviceEntry entry {}; // as discovery found it
    Result result = Result::Pending;
    QString error;
    QStringList written; // "ip", "wireless", "wps": what the device accepted in this run
    QStringList wouldSend; // a dry run: what it would have sent
    bool haveConfig = false;
    DeviceConfig shown; // the last configuration the device reported
    bool shownBeforeSetting = false; // a setting was accepted after shown was read

    bool AsPlanned() const
    {
        return result == Result::Configured || result == Result::Unchanged
            || result == Result::DryRun;
    }
};

// Runs a checked plan over the devices found, one request outstanding at a time. A device is
// visited to log in, read its configuration and send its next setting; once the device
// accepted it, the login ends and the device is left alone for the settle pause while other
// devices get their visits. When its pause is over it is visited again: a fresh login reads the
// setting back and sends the next one, if any. A device whose configuration shows the plan
// already is only read. A failing device is reported and the run goes on with the others.
class CApplyRun {
public:
    struct Options {
        bool dryRun = false;
        bool force = false; // send the settings even when the device shows them already
        bool steps = false; // a progress line per device and step, not only per device done
        QString keysFile; // the record of keys set (CAppliedKeys::DefaultPath() when empty)
    };
    // progress gets one line per device done (with options.steps, one per device and step)
    // as it happens, and every warning.
    CApplyRun(CCliSession &session, const Options &options,
              std::function<void(const QString &)> progress);

    // targets and the devices found, as ResolveApplyPlan made them.
    void Run(const std::vector<ApplyTarget> &targets, const std::vector<DeviceEntry> &found);

    const std::vector<ApplyDeviceReport> &Reports() const { return reports; }
    bool AllAsPlanned() const;
    int DoneCount() const { return done; }

    // A row per device, sorted by outcome (failures last, above the count), then the count.
    QStringList SummaryTable() const;
    QJsonObject JsonReport() const;

private:
    enum class Step { Ip, Wireless, Wps };
    struct Job {
        std::vector<Step> steps;
        size_t next = 0; // the next step to look at
        bool awaitingReadBack = false; // steps[next - 1] was accepted and waits to be read
        int64_t due = 0; // when its read-back is due (ms of the run's clock)
        // The device's own settings object: its password, entry and configurations, handed
        // to the engine for each visit.
        std::shared_ptr<CGlobalVar> settings;
    };

    void Visit(size_t index);
    void Finish(size_t index, ApplyDeviceReport::Result result, const QString &error = QString());
    // Ends the login to the device visited; a device that does not confirm holds back every
    // further setting of the run.
    void EndVisit(size_t index);
    // A step's line (shown with options.steps only) and a line always shown.
    void Say(size_t index, const QString &text) const;
    void Tell(size_t index, const QString &text) const;
    int64_t Now() const;

    CCliSession &session;
    Options options;
    CAppliedKeys keys;
    std::function<void(const QString &)> progress;
    std::vector<ApplyDeviceReport> reports;
    std::vector<Job> jobs;
    QString heldBack; // why no further setting is sent, once a device kept its login
    int done = 0;
    QElapsedTimer clock; // the run's monotonic clock
};

QString ApplyResultText(ApplyDeviceReport::Result result);
// What the summary says of a device beside its result.
QString ApplyDetailText(const ApplyDeviceReport &report);
