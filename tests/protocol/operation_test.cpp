#include "protocol/CDeviceOperation.h"

#include "CoreAppEnvironment.h"
#include "EngineProbes.h"
#include "HandWire.h"
#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "protocol/UFormUDP.h"
#include "protocol/UFormUDPProbe.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>
#include <QTimer>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>

// The device operations, once for both of their users: the wizard's pages (the rules as they
// stand) and the command-line tool (its fresh login for a read-back). The real engine runs
// without sockets, so nothing is sent anywhere; a scripted access point reads each request
// from the engine's trace and answers it through the engine's own receive path on the next
// turn of the event loop. Page times are shortened by the page time scale.

using namespace engineprobes;
using namespace handwire;

namespace {

// Page times a hundredth: the WPS limit 1.8 s, a setting's silence 0.32 s.
class AppEnvironment : public CoreAppEnvironment {
public:
    void SetUp() override
    {
        CoreAppEnvironment::SetUp();
        SetPageTimeScale(0.01);
    }
    void TearDown() override
    {
        SetPageTimeScale(1);
        CoreAppEnvironment::TearDown();
    }
};
const auto *const appEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

const Mac OwnMac {0x02, 0x00, 0x00, 0x00, 0x00, 0x0A};
const Mac DeviceMac {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x01};
const char *const Password = "secret";

using Kind = CDeviceOperation::Kind;
using Outcome = CDeviceOperation::Outcome;

// The driver of both users in one: it hands the engine's messages to the operation.
class Driver : public QObject {
public:
    bool event(QEvent *e) override
    {
        const UMEvent *um = UMEvent::From(e);
        if (!um)
            return QObject::event(e);
        if (operation)
            operation->HandleMessage(um->msg, um->wParam, um->lParam);
        return true;
    }
    CDeviceOperation *operation = nullptr;
};

struct Case {
    const char *what;
    Kind kind;
    bool cli; // the command-line tool's options: a fresh login for a lost read-back
    const char *setup; // "logged-out", or empty (logged in)
    // Answers in order, per request: "Request=result", "-" silence, "!" after the result: the
    // device then ends the login. WPS answers carry the statuses that follow ("WPSPBC=1:3,34").
    const char *plan;
    const char *requests; // what the engine was asked, in order
    Outcome outcome;
    const char *why;
};

const Case Cases[] = {
    {"login and read", Kind::Login, false, "logged-out", "", "Login GetConfig", Outcome::Done, ""},
    {"login refused", Kind::Login, true, "logged-out", "Login=0", "Login", Outcome::Refused,
     "the device refused the login"},
    {"login unanswered", Kind::Login, false, "logged-out", "Login=-", "Login", Outcome::NoAnswer,
     "no answer to the login: wrong password or device gone"},
    {"configuration unanswered after the login", Kind::Login, false, "logged-out", "GetConfig=-",
     "Login GetConfig", Outcome::NoAnswer, "no answer to the configuration request"},

    {"setting accepted, read back", Kind::IpSetting, false, "", "", "IPSetting GetConfig",
     Outcome::Done, ""},
    {"setting refused: no retry", Kind::IpSetting, true, "", "IPSetting=0", "IPSetting",
     Outcome::Refused, "the device refused the IP setting"},
    {"one silence: logout, login, once more", Kind::WlSetting, false, "", "WlSetting=-",
     "WlSetting Logout Login WlSetting GetConfig", Outcome::Done, ""},
    {"two silences", Kind::IpSetting, false, "", "IPSetting=- IPSetting=-",
     "IPSetting Logout Login IPSetting", Outcome::NoAnswer, "no answer to the IP setting"},
    {"login lost before: a login first", Kind::IpSetting, false, "logged-out", "",
     "Login IPSetting GetConfig", Outcome::Done, ""},
    {"login lost before, then silence: the re-login is spent", Kind::WlSetting, true, "logged-out",
     "WlSetting=-", "Login WlSetting", Outcome::NoAnswer, "no answer to the wireless setting"},
    {"fresh login refused", Kind::IpSetting, false, "logged-out", "Login=0", "Login",
     Outcome::Refused, "the device refused the login"},
    {"read-back unanswered (wizard)", Kind::IpSetting, false, "", "GetConfig=-",
     "IPSetting GetConfig", Outcome::NoAnswer,
     "the device accepted the setting; reading it back failed"},
    {"read-back unanswered (tool): a fresh login, once more", Kind::IpSetting, true, "",
     "GetConfig=-", "IPSetting GetConfig Logout Login GetConfig", Outcome::Done, ""},
    {"login ended during the pause (wizard): read all the same", Kind::WlSetting, false, "",
     "WlSetting=1!", "WlSetting GetConfig", Outcome::Done, ""},
    {"login ended during the pause (tool): a login first", Kind::WlSetting, true, "",
     "WlSetting=1!", "WlSetting Login GetConfig", Outcome::Done, ""},

    {"WPS configured", Kind::Wps, false, "", "WPSPBC=1:3,257,34", "WPSPBC GetConfig", Outcome::Done,
     ""},
    {"WPS refused", Kind::Wps, true, "", "WPSPBC=0", "WPSPBC", Outcome::Refused,
     "the device refused to start WPS"},
    {"WPS failure status", Kind::Wps, false, "", "WPSPBC=1:3,2", "WPSPBC", Outcome::Refused,
     "WPS failed"},
    {"WPS idle without a start", Kind::Wps, true, "", "WPSPBC=1:1", "WPSPBC", Outcome::Refused,
     "WPS went idle without completing"},
    {"WPS idle after no push-button client was found", Kind::Wps, true, "", "WPSPBC=1:3,258,1",
     "WPSPBC", Outcome::Refused, "WPS went idle after a failure"},
    {"WPS idle after a password mismatch", Kind::Wps, false, "", "WPSPBC=1:3,262,1", "WPSPBC",
     Outcome::Refused, "WPS went idle after a failure"},
    {"WPS one silence", Kind::Wps, false, "", "WPSPBC=- WPSPBC=1:3,34",
     "WPSPBC Logout Login WPSPBC GetConfig", Outcome::Done, ""},
    {"WPS nothing deciding within the limit", Kind::Wps, true, "", "WPSPBC=1:3,10", "WPSPBC",
     Outcome::NoAnswer, "WPS did not complete within three minutes"},
    {"WPS read-back unanswered: no fresh login, also for the tool", Kind::Wps, true, "",
     "WPSPBC=1:34 GetConfig=-", "WPSPBC GetConfig", Outcome::NoAnswer,
     "no answer when reading the configuration back"},

    {"read-back after a fresh login", Kind::ReadBack, true, "logged-out", "", "Login GetConfig",
     Outcome::Done, ""},
    {"logout confirmed", Kind::Logout, true, "", "", "Logout", Outcome::Done, ""},
    {"logout unanswered twice", Kind::Logout, true, "", "Logout=- Logout=-", "Logout Logout",
     Outcome::NoAnswer, "no answer to the logout"},
    {"logout without a login", Kind::Logout, true, "logged-out", "", "", Outcome::Done, ""},
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.what;
}

// How long the engine was given for each request of each kind, in unscaled milliseconds.
int Promised(Kind kind, const QString &request)
{
    if (request == QLatin1String("Login")) {
        if (kind == Kind::Login)
            return 2000;
        return kind == Kind::Wps ? 2000 : 5000;
    }
    if (request == QLatin1String("GetConfig")) {
        if (kind == Kind::Login)
            return 2000;
        return kind == Kind::Wps ? 5000 : 15000;
    }
    if (request == QLatin1String("IPSetting"))
        return 32000;
    if (request == QLatin1String("WlSetting"))
        return 90000;
    if (request == QLatin1String("WPSPBC"))
        return 10000;
    return request == QLatin1String("Logout") ? 2000 : -1;
}

// The pauses before a read-back, pinned from both sides: the pause set is the promised one
// within a margin either way, and the read-back never comes before it ran out. The numbers are
// the promised ones, unscaled.
struct PauseCase {
    const char *what;
    Kind kind;
    const char *plan;
    int pause; // ms from the device's deciding answer to the read-back
};

template<class Param> class OperationFixture : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        settings.password = QString::fromLatin1(Password);
        settings.selectedDevice.mac = DeviceMac;
        engine = std::make_unique<TFormUDP>(TestEnv(settings, &driver, [] {
            AdapterInfo adapter;
            adapter.name = QStringLiteral("test0");
            adapter.mac = OwnMac;
            adapter.addresses = {{QStringLiteral("192.0.2.10"), QStringLiteral("255.255.255.0")}};
            return std::vector<AdapterInfo> {adapter};
        }));
        driver.operation = &operation;
        clock.start();
        SetDebugObserver([this](const QByteArray &text) { Trace(QString::fromLatin1(text)); });
    }
    void TearDown() override { SetDebugObserver({}); }

    void Plan(const QString &plan)
    {
        for (const QString &token : plan.split(u' ', Qt::SkipEmptyParts)) {
            const QStringList parts = token.split(u'=');
            planned[parts[0]] << parts[1];
        }
    }
    void Feed(uint8_t opcode, const Bytes &payload)
    {
        Bytes datagram = Datagram(DeviceMac, opcode, payload, Password);
        TFormUDPProbe::ProcRecvData(*engine, datagram.data(), int(datagram.size()), nullptr, 5432,
                                    QStringLiteral("192.0.2.20"));
    }
    void Status(uint32_t s)
    {
        Feed(6, Tlv(0x96, {uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)}));
    }
    void LogIn()
    {
        engine->SendLogin(2000);
        Feed(1, Tlv(0x91, {1}));
        QCoreApplication::sendPostedEvents(); // the reply reaches nobody waiting
        ASSERT_TRUE(engine->IsLoggedIn());
        requests.clear();
        waited.clear();
    }

    void Trace(const QString &text)
    {
        static const QRegularExpression send(QStringLiteral("^TFormUDP::Send(\\w+)\\(\\)$"));
        const QRegularExpressionMatch m = send.match(text);
        if (!m.hasMatch())
            return;
        requests << m.captured(1);
        // A read-back after a pause: how long the pause was set for, and how long it was since
        // the device's last answer (the setting's reply, or the WPS status that decided).
        if (m.captured(1) == QLatin1String("GetConfig") && pauses.isEmpty()) {
            const QTimer *pause = operation.findChild<QTimer *>(QStringLiteral("pause"));
            pauses << (pause ? pause->interval() : -1);
            sinceAnswer = clock.elapsed() - lastAnswerAt;
        }
        QMetaObject::invokeMethod(
            &driver, [this, r = m.captured(1)] { Answer(r); }, Qt::QueuedConnection);
    }
    void Answer(const QString &r)
    {
        waited << engine->TimerWait->interval();
        const auto answered = qScopeGuard([this] { lastAnswerAt = clock.elapsed(); });
        QString answer = planned[r].isEmpty() ? QStringLiteral("1") : planned[r].takeFirst();
        if (answer == QLatin1String("-") || (r == QLatin1String("Logout") && !answersLogout))
            return; // silent; a logout without a wait (before a re-login) is never answered
        QStringList statuses;
        if (const qsizetype colon = answer.indexOf(u':'); colon >= 0) {
            statuses = answer.mid(colon + 1).split(u',');
            answer.truncate(colon);
        }
        const bool endLogin = answer.endsWith(u'!');
        const uint8_t result = uint8_t(answer.remove(u'!').toInt());
        if (r == QLatin1String("Login"))
            Feed(1, Tlv(0x91, {result}));
        else if (r == QLatin1String("Logout"))
            Feed(2, Tlv(0x91, {result}));
        else if (r == QLatin1String("GetConfig"))
            Feed(3, Tlv(0x50, Text("read")));
        else
            Feed(4, Tlv(0x91, {result}));
        if (endLogin)
            Feed(6, Tlv(0x95, {0}));
        for (const QString &s : statuses)
            Status(s.toUInt());
    }

    // Starts the operation and waits, at most a minute, for its report; reported counts the
    // reports, also any that came later.
    void RunOperation(Kind kind, const CDeviceOperation::Options &options)
    {
        reported = 0;
        QEventLoop loop;
        waiting = &loop;
        operation.Start(*engine, kind, options, [this](const CDeviceOperation::Result &) {
            ++reported;
            if (waiting)
                waiting->quit();
        });
        if (reported == 0) {
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        waiting = nullptr;
    }

    CGlobalVar settings;
    Driver driver;
    std::unique_ptr<TFormUDP> engine;
    CDeviceOperation operation;
    int reported = 0;
    QEventLoop *waiting = nullptr;
    QMap<QString, QStringList> planned;
    QStringList requests;
    QList<int> waited; // read on the turn after each request (a logout without a wait: none)
    bool answersLogout = false;
    QElapsedTimer clock;
    qint64 lastAnswerAt = 0;
    QList<int> pauses; // the pause set before the first read-back
    qint64 sinceAnswer = -1; // from the last answer before that read-back to the read-back
};
using Operation = OperationFixture<Case>;
using OperationPauses = OperationFixture<PauseCase>;

TEST_P(Operation, Runs)
{
    const Case &c = GetParam();
    if (QLatin1String(c.setup) != QLatin1String("logged-out"))
        LogIn();
    Plan(QString::fromLatin1(c.plan));
    answersLogout = c.kind == Kind::Logout;
    CDeviceOperation::Options options;
    options.reLoginForReadBack = c.cli;
    options.freshLogin = c.kind == Kind::ReadBack;
    std::vector<uint32_t> statuses;
    options.wpsStatus = [&](uint32_t s) { statuses.push_back(s); };
    RunOperation(c.kind, options);
    QCoreApplication::sendPostedEvents(); // anything still queued changes nothing
    ASSERT_EQ(reported, 1);
    const CDeviceOperation::Result &r = operation.LastResult();
    EXPECT_EQ(requests.join(u' ').toStdString(), c.requests);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.why.toStdString(), c.why);
    const bool accepted = std::string(c.why).starts_with("the device accepted the setting");
    const char *key = c.outcome == Outcome::Done ? ""
        : c.kind == Kind::Login                  ? "ER_LOGIN"
        : c.kind == Kind::Logout                 ? ""
        : accepted                               ? "ER_NoReadBack"
                                                 : "ER_CONNECT";
    EXPECT_EQ(r.messageKey.toStdString(), key);
    EXPECT_FALSE(operation.Running());
    EXPECT_FALSE(operation.TimerTimerout->isActive());
    // Each request was given its promised time (a logout before a re-login is not waited
    // for: the login's wait is the one that runs by then).
    for (qsizetype i = 0; i < requests.size() && i < waited.size(); ++i) {
        if (requests[i] != QLatin1String("Logout") || c.kind == Kind::Logout) {
            EXPECT_EQ(waited[i], PageTime(Promised(c.kind, requests[i])))
                << requests[i].toStdString();
        }
    }
    if (c.kind == Kind::Wps && c.outcome == Outcome::Done) {
        EXPECT_EQ(statuses.back(), 34u);
    }
    if (c.outcome == Outcome::Done && requests.contains(QStringLiteral("GetConfig"))) {
        EXPECT_STREQ(settings.currentConfig.wl.ssid, "read");
    }
}

INSTANTIATE_TEST_SUITE_P(BothUsers, Operation, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             std::string name = info.param.what;
                             for (char &ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return std::to_string(info.index) + '_' + name;
                         });

const PauseCase PauseCases[] = {
    {"IP setting accepted", Kind::IpSetting, "", 3000},
    {"wireless setting accepted", Kind::WlSetting, "", 3000},
    {"WPS configured", Kind::Wps, "WPSPBC=1:3,34", 10000},
    {"WPS idle soon after the start", Kind::Wps, "WPSPBC=1:3,1", 25000},
};

void PrintTo(const PauseCase &c, std::ostream *os)
{
    *os << c.what;
}

TEST_P(OperationPauses, BeforeTheReadBack)
{
    const PauseCase &c = GetParam();
    LogIn();
    Plan(QString::fromLatin1(c.plan));
    clock.start();
    CDeviceOperation::Options options;
    options.reLoginForReadBack = true;
    RunOperation(c.kind, options);
    ASSERT_EQ(reported, 1);
    EXPECT_EQ(operation.LastResult().outcome, Outcome::Done);
    ASSERT_EQ(pauses.size(), 1);
    // The margin: a twentieth of the pause, either way.
    const int margin = c.pause / 20;
    EXPECT_GE(pauses[0], PageTime(c.pause - margin)) << "the pause is too short";
    EXPECT_LE(pauses[0], PageTime(c.pause + margin)) << "the pause is too long";
    EXPECT_GE(sinceAnswer, pauses[0]) << "read back before the pause ran out";
    if (c.kind == Kind::Wps) {
        // The limit that ran from the request's acceptance: three minutes, no more, no less.
        EXPECT_GE(operation.TimerTimerout->interval(), PageTime(180000 - 9000));
        EXPECT_LE(operation.TimerTimerout->interval(), PageTime(180000 + 9000));
    }
}

INSTANTIATE_TEST_SUITE_P(BothUsers, OperationPauses, ::testing::ValuesIn(PauseCases),
                         [](const ::testing::TestParamInfo<PauseCase> &info) {
                             std::string name = info.param.what;
                             for (char &ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return std::to_string(info.index) + '_' + name;
                         });

// A setting sent for a run that goes on elsewhere while the device applies it ends once the
// device accepted it: no pause, no read-back.
class OperationAlone : public Operation { };

TEST_F(OperationAlone, EndsWhenAccepted)
{
    LogIn();
    CDeviceOperation::Options options;
    options.stopWhenAccepted = true;
    options.requestTimeout = 35000; // the DHCP switch's
    bool ended = false;
    QEventLoop loop;
    operation.Start(*engine, Kind::IpSetting, options, [&](const CDeviceOperation::Result &r) {
        ended = r.outcome == Outcome::Done && r.settingAccepted;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(ended);
    EXPECT_EQ(requests.join(u' '), QStringLiteral("IPSetting"));
    EXPECT_EQ(waited, QList<int> {PageTime(35000)});
}

} // namespace
