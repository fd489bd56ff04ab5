// The WPS page inside the real wizard window, against the real protocol engine. The engine has
// no sockets, so nothing leaves the process: a scripted access point watches what the engine
// was asked (its trace of each request and the datagram as built), answers through the
// engine's own datagram handling with datagrams written out by hand, and reports WPS status
// events at the moments the script chooses. The clock of the "Idle" rule is a fake tick
// source; the page's waits are shortened by the page time scale.

#include "WizardTestKit.h"

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/TickClock.h"
#include "app/utility.h"
#include "controls/UTrifaceBtn.h"
#include "protocol/CIPHelp.h"
#include "protocol/UFormUDP.h"
#include "protocol/UFormUDPProbe.h"
#include "tests/protocol/EngineProbes.h"
#include "tests/protocol/HandWire.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"
#include "wizard/UFormProgress.h"
#include "wizard/pages/UFrameLicense.h"
#include "wizard/pages/UFrameSetWlMethod.h"
#include "wizard/pages/UFrameWPSMethod.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace wiztest;
using namespace handwire;
using namespace Qt::StringLiterals;

namespace {

const Mac OwnMac {0x02, 0x00, 0x00, 0x00, 0x00, 0x0A};
const Mac DeviceMac {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x01};
const char *const Password = "secret";
constexpr double TimeScale = 0.01; // the 180 s limit becomes 1.8 s, the pauses 100 and 250 ms

// The access point. Each request the engine sends is answered on the next turn of the event
// loop, after the engine has started waiting for it: by plan (a result, or silence) or with
// success. Around the answer to a WPS request it reports the statuses of a script.
class FakeDevice : public QObject {
public:
    FakeDevice(TFormUDP *e, uint32_t *t) : engine(e), tick(t)
    {
        clock.start();
        SetDebugObserver([this](const QByteArray &text) { Trace(text); });
    }
    ~FakeDevice() override { SetDebugObserver({}); }

    // Plan tokens "Request=result" are used up in order; "-" stays silent. Requests without
    // a planned answer succeed.
    void Plan(const QString &plan)
    {
        for (const QString &token : plan.split(u' ', Qt::SkipEmptyParts)) {
            const QStringList parts = token.split(u'=');
            planned[parts[0]] << (parts[1] == QLatin1String("-") ? -1 : parts[1].toInt());
        }
    }
    // Script tokens, one per turn of the event loop: a status number is reported, "+ms"
    // moves the clock on, "?" delivers an event of another type than a WPS status. After the
    // reply, "S@T" reports status S when T ms of page time have passed since the reply.
    QStringList beforeReply, afterReply;

    void LogIn()
    {
        engine->SendLogin(PageTime(Timeouts::Login));
        QTRY_VERIFY(engine->IsLoggedIn());
        QCoreApplication::sendPostedEvents(); // the login reply reaches nobody waiting
        Forget();
    }
    // TLVTYPE_OTHER_CONNECTTIMEOUT: the device has ended the login.
    void EndLogin() { Feed(6, Tlv(0x95, {0})); }
    void Status(uint32_t s)
    {
        statusTimes[s] = clock.elapsed();
        Feed(6, Tlv(0x96, {uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)}));
    }
    void Forget()
    {
        waited.clear();
        requests.clear();
        requestTimes.clear();
        sent.clear();
        log.clear();
        statusTimes.clear();
    }
    qint64 RequestTime(const QString &request) const
    {
        const qsizetype i = requests.lastIndexOf(request);
        return i < 0 ? -1 : requestTimes[i];
    }

    QStringList requests; // "Login", "Logout", "WPSPBC", "WPSPIN", "GetConfig", in order
    QMap<QString, QList<int>> waited; // how long the engine waited for each request (ms)
    QList<qint64> requestTimes;
    std::vector<Bytes> sent; // each request as the engine built it, before enciphering
    QStringList log; // every log text
    QMap<uint32_t, qint64> statusTimes;
    qint64 wpsAccepted = -1; // when the WPS request was answered with success
    QElapsedTimer clock;

private:
    void Trace(const QByteArray &text)
    {
        log << QString::fromLatin1(text);
        static const QRegularExpression send(QStringLiteral("^TFormUDP::Send(\\w+)\\(\\)$"));
        const QRegularExpressionMatch m = send.match(QString::fromLatin1(text));
        if (m.hasMatch()) {
            request = m.captured(1);
        } else if (text.startsWith("[Tx] size=")) {
            txLeft = text.mid(10).toInt();
            tx.clear();
        } else if (txLeft > 0) {
            const Bytes line = Hex(text.toStdString());
            tx = tx + line;
            txLeft -= int(line.size());
            if (txLeft <= 0) {
                requests << request;
                requestTimes << clock.elapsed();
                sent.push_back(tx);
                QMetaObject::invokeMethod(
                    this, [this, r = request] { Answer(r); }, Qt::QueuedConnection);
            }
        }
    }
    void Feed(uint8_t opcode, const Bytes &payload)
    {
        Bytes datagram = Datagram(DeviceMac, opcode, payload, Password);
        TFormUDPProbe::ProcRecvData(*engine, datagram.data(), int(datagram.size()), nullptr, 5432,
                                    QStringLiteral("127.0.0.2"));
    }
    void Answer(const QString &r)
    {
        // The engine has started its wait for this request by now.
        waited[r] << engine->TimerWait->interval();
        int result = 1;
        if (!planned.value(r).isEmpty())
            result = planned[r].takeFirst();
        if (result < 0 || r == QLatin1String("Logout"))
            return; // silent; a logout is never waited for
        if (r == QLatin1String("Login")) {
            Feed(1, Tlv(0x91, {uint8_t(result)}));
        } else if (r == QLatin1String("GetConfig")) {
            Feed(3, Tlv(0x50, Text("wps-net")));
        } else {
            for (const QString &step : beforeReply)
                Step(step);
            Feed(4, Tlv(0x91, {uint8_t(result)}));
            if (result != 0)
                wpsAccepted = clock.elapsed();
            // "S@T": status S reported T ms (page time) after the reply; the rest in turns.
            QStringList turns;
            for (const QString &step : afterReply) {
                const qsizetype at = step.indexOf(u'@');
                if (at < 0) {
                    turns << step;
                    continue;
                }
                const uint32_t status = step.left(at).toUInt();
                QTimer::singleShot(PageTime(step.mid(at + 1).toInt()), Qt::PreciseTimer, this,
                                   [this, status] { Status(status); });
            }
            Then(turns);
        }
    }
    // The rest of a script on the next turn: the page has handled what came before.
    void Then(const QStringList &steps)
    {
        if (!steps.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, steps] { Run(steps); }, Qt::QueuedConnection);
    }
    void Run(QStringList steps)
    {
        Step(steps.takeFirst());
        Then(steps);
    }
    void Step(const QString &step)
    {
        if (step.startsWith(u'+'))
            *tick += step.mid(1).toUInt();
        else if (step == QLatin1String("?"))
            PostMessage(MainWindow(), UM_UDP_EVENT, 151, 7); // the engine never posts these
        else
            Status(step.toUInt());
    }

    TFormUDP *engine;
    uint32_t *tick;
    QMap<QString, QList<int>> planned;
    QString request;
    int txLeft = 0;
    Bytes tx;
};

} // namespace

class WpsPageTest : public QObject, public WizardFixture {
    Q_OBJECT

private:
    QString Current() const { return CurrentPage(*wizard); }
    TFrameWPSMethod *Page() const { return wizard->FrameWPSMethod1; }
    // The WPS page, entered forward from the wireless method page.
    void EnterPage()
    {
        wizard->FrameLicense1->ChkAccept->setChecked(true);
        QVERIFY(wizard->ShowPage(wizard->FrameSetWlMethod1, DIR_FORWARD, 0));
        QVERIFY(wizard->ShowPage(Page(), DIR_FORWARD, 0));
        QCOMPARE(Current(), QStringLiteral("FrameWPSMethod1"));
    }
    // Clicks Next; the run behind the wait window is over when the click returns.
    void RunWps()
    {
        ClickButton(Page()->BtnNext);
        QVERIFY(!Page()->Running());
        QVERIFY(!Page()->TimerTimerout->isActive());
    }
    // After a run: the success page, or ER_CONNECT and no move.
    void ExpectOutcome(bool success)
    {
        if (success) {
            QTRY_COMPARE(Current(), QStringLiteral("FrameSuccess1"));
            QCOMPARE(dialogs.Texts(), QStringList());
            QCOMPARE(QString::fromUtf8(GlobalVar.currentConfig.wl.ssid), QStringLiteral("wps-net"));
        } else {
            QCOMPARE(dialogs.Texts(), QStringList({u"Unable to connect to the device."_s}));
            QCOMPARE(dialogs.shown[0].kind, MsgKind::Error);
            DrainPosted();
            QCOMPARE(Current(), QStringLiteral("FrameWPSMethod1"));
        }
    }

    uint32_t tick = 0;
    std::unique_ptr<TFormAutorun> launcher;
    std::unique_ptr<TFormMain> wizard;
    std::unique_ptr<TFormUDP> engine;
    std::unique_ptr<FakeDevice> device;

private Q_SLOTS:
    void initTestCase()
    {
        InstallFakes();
        disc.Write(QStringLiteral("license.rtf"), SampleRtf());
        SetPageTimeScale(TimeScale);
        TFormProgress::SetTimerIntervalOverride(10);
        SetTickSource([this] { return tick; });
    }
    void cleanupTestCase()
    {
        SetTickSource({});
        TFormProgress::SetTimerIntervalOverride(0);
        SetPageTimeScale(1);
        RemoveFakes();
    }

    void init()
    {
        // With a licence to show, the wizard stays on its first page until it is moved.
        disc.Load("[Product]\nLicense=license.rtf\n");
        ResetFakes();
        GlobalVar.NonWorking = false;
        GlobalVar.password = QString::fromLatin1(Password);
        GlobalVar.selectedDevice = DeviceEntry {};
        GlobalVar.selectedDevice.mac = DeviceMac;
        GlobalVar.currentConfig = DeviceConfig {};
        GlobalVar.pendingConfig = DeviceConfig {};
        GlobalVar.WpsMethod = -1;
        // The machine has been up for 50 s: an "Idle" measured from a start tick of 0 would
        // pass the 100 s rule.
        tick = 50000;
        launcher = std::make_unique<TFormAutorun>();
        wizard = std::make_unique<TFormMain>();
        // The engine's one adapter gives it its own MAC; its messages go to the launcher, which
        // hands them to the wizard.
        engine = std::make_unique<TFormUDP>(engineprobes::TestEnv(GlobalVar, launcher.get(), [] {
            AdapterInfo adapter;
            adapter.name = adapter.description = QStringLiteral("lo-test");
            adapter.mac = OwnMac;
            adapter.addresses = {{QStringLiteral("127.0.0.2"), QStringLiteral("255.0.0.0")}};
            return std::vector<AdapterInfo> {adapter};
        }));
        FormUDP = engine.get();
        device = std::make_unique<FakeDevice>(engine.get(), &tick);
        wizard->show();
        QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
        QTRY_COMPARE(Current(), QStringLiteral("FrameLicense1"));
        EnterPage();
    }
    void cleanup()
    {
        device.reset();
        engine.reset();
        wizard.reset();
        launcher.reset();
    }

    // Controls: names for screen readers from the (replaceable) captions, the PIN edit named
    // by its label, the tab order, digits only; a forward entry selects the push button.
    void controls()
    {
        disc.Load("[TFrameWPSMethod]\nRBtnPIN=PIN entry\nLbDevPIN=Client PIN:\n");
        Page()->Init();
        QCOMPARE(Page()->RBtnPIN->accessibleName(), QStringLiteral("PIN entry"));
        QCOMPARE(Page()->RBtnPBC->accessibleName(), QStringLiteral("Push Button Method"));
        QCOMPARE(Page()->GBoxWPSMethod->accessibleName(), QStringLiteral("Wi-Fi Protected Setup"));
        QCOMPARE(Page()->BtnNext->accessibleName(), QStringLiteral("Next"));
        QCOMPARE(QAccessible::queryAccessibleInterface(Page()->EdtPIN)->text(QAccessible::Name),
                 QStringLiteral("Client PIN:"));

        // The options come first, then the PIN and the buttons. Tab reaches the options at the
        // one that holds the focus (the checked one, on arrival); the arrows move within them.
        QList<QWidget *> chain;
        for (QWidget *w = Page()->RBtnPIN; chain.size() < 6; w = w->nextInFocusChain()) {
            if (w == Page()->RBtnPIN || w == Page()->RBtnPBC || w->focusPolicy() & Qt::TabFocus)
                chain << w;
        }
        QCOMPARE(chain,
                 (QList<QWidget *> {Page()->RBtnPIN, Page()->RBtnPBC, Page()->EdtPIN,
                                    Page()->BtnNext, Page()->BtnBack, Page()->BtnExit}));

        QVERIFY(Page()->RBtnPBC->isChecked());
        QVERIFY(!Page()->EdtPIN->isEnabled());
        ClickIndicator(Page()->RBtnPIN);
        QVERIFY(Page()->EdtPIN->isEnabled());
        QTest::keyClicks(Page()->EdtPIN, QStringLiteral("12ab34567890"));
        QCOMPARE(Page()->EdtPIN->text(), QStringLiteral("12345678"));
        ClickIndicator(Page()->RBtnPBC);
        QVERIFY(!Page()->EdtPIN->isEnabled());
        ClickIndicator(Page()->RBtnPIN);

        // Back and forward again: the push button method, the PIN kept.
        ClickButton(Page()->BtnBack);
        QTRY_COMPARE(Current(), QStringLiteral("FrameSetWlMethod1"));
        QVERIFY(wizard->ShowPage(Page(), DIR_FORWARD, 0));
        QVERIFY(Page()->RBtnPBC->isChecked());
        QVERIFY(!Page()->EdtPIN->isEnabled());
        QCOMPARE(Page()->EdtPIN->text(), QStringLiteral("12345678"));

        QCOMPARE(Page()->TimerTimerout->timerType(), Qt::PreciseTimer);
        QVERIFY(Page()->TimerTimerout->isSingleShot());
        QVERIFY(!Page()->TimerTimerout->isActive());
    }

    // One push button run each: what the device answers and reports, which requests went out,
    // how the run ends and what the log says.
    void runs_data()
    {
        QTest::addColumn<QString>("setup"); // "logged-out", "lost-login", "nonworking"
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("requests");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("pause"); // before the read-back, unscaled ms
        QTest::addColumn<QStringList>("logged");
        const QString configured = QStringLiteral("TFrameWPSMethod::RecvWPSStatus 34=Configured");

        QTest::newRow("start, configured") //
            << ""
            << ""
            << ""
            << "3 257 +5000 34 2"
            << "WPSPBC GetConfig" << true << 10000
            << QStringList {u"TFrameWPSMethod::RecvWPSStatus 3=Start WSC Process"_s,
                            u"TFrameWPSMethod::RecvWPSStatus 257=PBC:TOO MANY AP"_s, configured,
                            // during the pause
                            u"TFrameWPSMethod::WndProc ignore UM_UDP_EVENT 150, 2"_s};
        QTest::newRow("idle 90 s after the start")
            << ""
            << ""
            << ""
            << "3 +90000 1"
            << "WPSPBC GetConfig" << true << 25000
            << QStringList {u"TFrameWPSMethod::RecvWPSStatus 1=Idle"_s};
        QTest::newRow("idle exactly 100 s after the start")
            << ""
            << ""
            << ""
            << "3 +100000 1"
            << "WPSPBC GetConfig" << true << 25000
            << QStringList {u"TFrameWPSMethod::RecvWPSStatus 1=Idle"_s};
        QTest::newRow("idle 100.001 s after the start")
            << ""
            << ""
            << ""
            << "3 +100001 1"
            << "WPSPBC" << false << 0 << QStringList {u"TFrameWPSMethod::RecvWPSStatus 1=Idle"_s};
        QTest::newRow("idle 101 s after the start")
            << ""
            << ""
            << ""
            << "3 +101000 1"
            << "WPSPBC" << false << 0 << QStringList {u"TFrameWPSMethod::RecvWPSStatus 1=Idle"_s};
        QTest::newRow("idle without a start")
            << ""
            << ""
            << ""
            << "1"
            << "WPSPBC" << false << 0 << QStringList {u"TFrameWPSMethod::RecvWPSStatus 1=Idle"_s};
        QTest::newRow("wsc failure")
            << ""
            << ""
            << ""
            << "3 2"
            << "WPSPBC" << false << 0
            << QStringList {u"TFrameWPSMethod::RecvWPSStatus 2=WSC Fail(Ignore this if "
                            u"Intel/Marvell registrar used)"_s};
        QTest::newRow("nothing deciding within the limit")
            << ""
            << ""
            << ""
            << "3 257 ? 10"
            << "WPSPBC" << false << 0
            << QStringList {u"TFrameWPSMethod::RecvWPSStatus 257=PBC:TOO MANY AP"_s,
                            u"TFrameWPSMethod::WndProc UM_UDP_EVENT, 151, 7"_s,
                            u"TFrameWPSMethod::RecvWPSStatus 10=Send M1"_s,
                            u"TFrameWPSMethod::TimerTimeroutTimer"_s};
        // The limit runs from the device's acceptance: a "Start" at half of it does not start
        // it again (a limit started there would end at 150 %), so the run fails before the
        // "Configured" at 135 %.
        QTest::newRow("limit from the acceptance, whatever follows")
            << ""
            << ""
            << ""
            << "3@90000 34@243000"
            << "WPSPBC" << false << 0
            << QStringList {u"TFrameWPSMethod::RecvWPSStatus 3=Start WSC Process"_s,
                            u"TFrameWPSMethod::TimerTimeroutTimer"_s};
        // The start before the reply does not count: "Idle" 50 s later has none to go by.
        QTest::newRow("status before the reply")
            << ""
            << ""
            << "3"
            << "+50000 1"
            << "WPSPBC" << false << 0
            << QStringList {u"TFrameWPSMethod::WndProc ignore UM_UDP_EVENT 150, 3"_s,
                            u"TFrameWPSMethod::RecvWPSStatus 1=Idle"_s};
        QTest::newRow("refused") << ""
                                 << "WPSPBC=0"
                                 << ""
                                 << "3 34"
                                 << "WPSPBC" << false << 0 << QStringList();
        QTest::newRow("refused, NonWorking") << "nonworking"
                                             << "WPSPBC=0"
                                             << ""
                                             << ""
                                             << "WPSPBC" << false << 0 << QStringList();
        QTest::newRow("one silence")
            << ""
            << "WPSPBC=-"
            << ""
            << "3 34"
            << "WPSPBC Logout Login WPSPBC GetConfig" << true << 10000 << QStringList {configured};
        QTest::newRow("two silences")
            << ""
            << "WPSPBC=- WPSPBC=-"
            << ""
            << ""
            << "WPSPBC Logout Login WPSPBC" << false << 0 << QStringList();
        QTest::newRow("login ended before Next")
            << "lost-login"
            << ""
            << ""
            << "3 34"
            << "Login WPSPBC GetConfig" << true << 10000 << QStringList {configured};
        QTest::newRow("never logged in, login refused") << "logged-out"
                                                        << "Login=0"
                                                        << ""
                                                        << ""
                                                        << "Login" << false << 0 << QStringList();
        QTest::newRow("login ended, then silence") << "lost-login"
                                                   << "WPSPBC=-"
                                                   << ""
                                                   << ""
                                                   << "Login WPSPBC" << false << 0 << QStringList();
        QTest::newRow("read-back unanswered")
            << ""
            << "GetConfig=-"
            << ""
            << "3 34"
            << "WPSPBC GetConfig" << false << 0 << QStringList {configured};
    }
    void runs()
    {
        QFETCH(QString, setup);
        QFETCH(QString, plan);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, requests);
        QFETCH(bool, success);
        QFETCH(int, pause);
        QFETCH(QStringList, logged);
        if (setup != QLatin1String("logged-out"))
            device->LogIn();
        if (setup == QLatin1String("lost-login")) {
            device->EndLogin();
            QVERIFY(!engine->IsLoggedIn());
        }
        GlobalVar.NonWorking = setup == QLatin1String("nonworking");
        device->Plan(plan);
        device->beforeReply = before.split(u' ', Qt::SkipEmptyParts);
        device->afterReply = after.split(u' ', Qt::SkipEmptyParts);

        RunWps();
        const qint64 ended = device->clock.elapsed();
        QCOMPARE(device->requests.join(u' '), requests);
        QCOMPARE(GlobalVar.WpsMethod, 1);
        // How long each request was given: the WPS request 10 s, the page's fresh login 2 s,
        // the read-back 5 s.
        const QMap<QString, int> promised {{QStringLiteral("WPSPBC"), PageTime(10000)},
                                           {QStringLiteral("Login"), PageTime(2000)},
                                           {QStringLiteral("GetConfig"), PageTime(5000)}};
        for (auto it = promised.begin(); it != promised.end(); ++it) {
            for (int waited : device->waited.value(it.key()))
                QCOMPARE(waited, it.value());
        }
        for (const QString &line : logged)
            QVERIFY2(device->log.contains(line), qPrintable(line));
        if (pause > 0) {
            // The device was given its pause before the configuration was read.
            const uint32_t decided = device->afterReply.contains(QStringLiteral("34")) ? 34 : 1;
            QVERIFY(device->RequestTime(QStringLiteral("GetConfig")) - device->statusTimes[decided]
                    >= PageTime(pause));
        }
        if (logged.contains(QStringLiteral("TFrameWPSMethod::TimerTimeroutTimer")))
            QVERIFY(ended - device->wpsAccepted >= PageTime(180000));
        else
            QVERIFY(!device->log.contains(QStringLiteral("TFrameWPSMethod::TimerTimeroutTimer")));

        if (setup == QLatin1String("nonworking")) {
            QCOMPARE(dialogs.Texts(), QStringList({u"Unable to connect to the device."_s}));
            QTRY_COMPARE(Current(), QStringLiteral("FrameSuccess1"));
        } else {
            ExpectOutcome(success);
        }
        // Whatever the device still reports after the run changes nothing.
        device->Status(WPS_CONFIGURED);
        DrainPosted();
        QCOMPARE(device->requests.join(u' '), requests);
    }

    // An "Idle" goes by the start of its own attempt: a new request forgets the start that an
    // earlier, failed attempt saw, however recent.
    void idleAfterFailedAttempt()
    {
        device->LogIn();
        device->afterReply = {QStringLiteral("3"), QStringLiteral("2")};
        RunWps();
        ExpectOutcome(false);
        ResetFakes();
        tick += 1000;
        device->afterReply = {QStringLiteral("1")};
        RunWps();
        QCOMPARE(device->requests.join(u' '), QStringLiteral("WPSPBC WPSPBC"));
        ExpectOutcome(false);
        // The device did report a good run the same way: "Start", then "Idle" soon after.
        ResetFakes();
        device->afterReply = {QStringLiteral("3"), QStringLiteral("+1000"), QStringLiteral("1")};
        RunWps();
        ExpectOutcome(true);
    }

    // Every attempt has its own one fresh login: an attempt that spent it on a silence does
    // not leave the next attempt without one.
    void eachAttemptHasItsOwnReLogin()
    {
        device->LogIn();
        device->Plan(QStringLiteral("WPSPBC=- WPSPBC=- WPSPBC=-"));
        device->afterReply = {QStringLiteral("3"), QStringLiteral("34")};
        RunWps();
        QCOMPARE(device->requests.join(u' '), QStringLiteral("WPSPBC Logout Login WPSPBC"));
        ExpectOutcome(false);
        ResetFakes();
        device->Forget();
        RunWps();
        QCOMPARE(device->requests.join(u' '),
                 QStringLiteral("WPSPBC Logout Login WPSPBC GetConfig"));
        ExpectOutcome(true);
    }

    // The PIN method: the PIN's rules, and what goes on the wire.
    void pins_data()
    {
        QTest::addColumn<bool>("pinMethod");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("payload"); // the request's TLVs as hex; empty: refused
        QTest::newRow("empty") << true << ""
                               << "";
        QTest::newRow("seven digits") << true << "1234567"
                                      << "";
        QTest::newRow("bad checksum") << true << "12345678"
                                      << "";
        QTest::newRow("four digits, bad checksum") << true << "1234"
                                                   << "";
        QTest::newRow("eight digits") << true << "12345670"
                                      << "6C 08 31 32 33 34 35 36 37 30";
        QTest::newRow("four digits") << true << "1236"
                                     << "6C 08 30 30 30 30 31 32 33 36";
        QTest::newRow("push button, PIN ignored") << false << "1234567"
                                                  << "6B 00";
    }
    // While the device waits for the client, the page and the wait window say what to do
    // there, and the wait window counts down the three minutes (1.8 s at this test's scale:
    // "2 s left"), its bar filling.
    void waitWindowSaysWhatToDo_data()
    {
        QTest::addColumn<bool>("pin");
        QTest::addColumn<QString>("instruction");
        QTest::newRow("push button") << false
                                     << u"Now press the WPS button on the client device (on the "
                                        "adapter, or in its software)."_s;
        QTest::newRow("PIN") << true
                             << u"Now start the PIN method on the client device: its PIN "
                                "12345670 is the one entered here."_s;
    }
    void waitWindowSaysWhatToDo()
    {
        QFETCH(bool, pin);
        QFETCH(QString, instruction);
        device->LogIn();
        device->afterReply = {QStringLiteral("3")}; // started, then nothing until the limit
        if (pin) {
            ClickIndicator(Page()->RBtnPIN);
            Page()->EdtPIN->setText(QStringLiteral("12345670"));
        }
        const QString before = Page()->LbWPSMethodMsg->text();
        QStringList onPage, described;
        QSet<QString> labels;
        QList<int> limitValues;
        QTimer sampler;
        sampler.setInterval(5);
        connect(&sampler, &QTimer::timeout, this, [&] {
            auto *wait = qobject_cast<TFormProgress *>(QApplication::activeModalWidget());
            if (!wait)
                return;
            onPage << Page()->LbWPSMethodMsg->text();
            described << wait->accessibleDescription();
            labels << wait->LbWait->text();
            if (wait->LbWait->text() == QLatin1String("Please wait... 2 s left"))
                limitValues << wait->ProgressBar1->value();
        });
        sampler.start();
        RunWps();
        sampler.stop();
        QVERIFY(!onPage.isEmpty());
        QCOMPARE(QSet<QString>(onPage.begin(), onPage.end()), QSet<QString> {instruction});
        QCOMPARE(QSet<QString>(described.begin(), described.end()), QSet<QString> {instruction});
        QVERIFY2(labels.contains(u"Please wait... 2 s left"_s),
                 qPrintable(QStringList(labels.begin(), labels.end()).join(u'|')));
        QVERIFY(limitValues.size() >= 2);
        QVERIFY(std::is_sorted(limitValues.begin(), limitValues.end()));
        QVERIFY(limitValues.last() > limitValues.first());
        QVERIFY(limitValues.first() < 50); // the share of the limit that has passed
        QCOMPARE(Page()->LbWPSMethodMsg->text(), before);
        ExpectOutcome(false);
    }

    void pins()
    {
        QFETCH(bool, pinMethod);
        QFETCH(QString, pin);
        QFETCH(QString, payload);
        device->LogIn();
        device->afterReply = {QStringLiteral("3"), QStringLiteral("34")};
        GlobalVar.pendingConfig.wl.enrolleePin = 777;
        ClickIndicator(Page()->RBtnPIN);
        Page()->EdtPIN->setText(pin);
        if (!pinMethod)
            ClickIndicator(Page()->RBtnPBC);
        ClickButton(Page()->BtnNext);

        if (payload.isEmpty()) {
            QCOMPARE(dialogs.Texts(), QStringList({u"Invalid PIN Code"_s}));
            QCOMPARE(device->requests, QStringList());
            QCOMPARE(GlobalVar.WpsMethod, -1);
            QCOMPARE(GlobalVar.pendingConfig.wl.enrolleePin, 777u);
            DrainPosted();
            QCOMPARE(Current(), QStringLiteral("FrameWPSMethod1"));
            return;
        }
        QCOMPARE(device->requests.value(0),
                 pinMethod ? QStringLiteral("WPSPIN") : QStringLiteral("WPSPBC"));
        QCOMPARE(GlobalVar.WpsMethod, pinMethod ? 0 : 1);
        if (pinMethod)
            QCOMPARE(GlobalVar.pendingConfig.wl.enrolleePin, pin.toUInt());
        // SetConfig (opcode 4) from our own MAC, the payload as the format lays it out.
        const Bytes tlvs = Hex(payload.toStdString());
        QVERIFY(device->sent.at(0) == Datagram(OwnMac, 4, tlvs, "", true));
        ExpectOutcome(true);
    }
};

QTEST_MAIN(WpsPageTest)
#include "wps_page_test.moc"
